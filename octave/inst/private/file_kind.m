function k = file_kind(mode)
% FILE_KIND  What a file of stat's `mode` is, for messages: "a FIFO (named pipe)" ...
  if S_ISDIR(mode)
    k = 'a directory';
  elseif S_ISCHR(mode)
    k = 'a character device';
  elseif S_ISBLK(mode)
    k = 'a block device';
  elseif S_ISFIFO(mode)
    k = 'a FIFO (named pipe)';
  elseif S_ISSOCK(mode)
    k = 'a socket';
  else
    k = 'not a regular file';
  end
end
