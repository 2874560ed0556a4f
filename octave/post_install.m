function post_install(desc)
% POST_INSTALL  Run by pkg install: puts the help text tessela.m beside tessela.mex (in the
% architecture folder), where Octave looks for the help of a MEX file.
  found = dir(fullfile(desc.archprefix, '*', 'tessela.mex'));
  if isempty(found)
    error('tessela: post_install: tessela.mex was not installed under %s', desc.archprefix);
  end
  [ok, msg] = copyfile(fullfile(desc.dir, 'tessela.m'), found(1).folder);
  if ~ok
    error('tessela: post_install: %s', msg);
  end
end
