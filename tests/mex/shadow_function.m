function restore = shadow_function(name, body)
% SHADOW_FUNCTION  Puts a function `name` with the given body (lines of Octave code, inputs
% varargin, output out) first on the path; the returned object removes it when cleared.
  warning('off', 'Octave:shadowed-function', 'local');
  dir = tempname();
  mkdir(dir);
  fid = fopen(fullfile(dir, [name '.m']), 'w');
  fprintf(fid, 'function out = %s(varargin)\n%s\nend\n', name, body);
  fclose(fid);
  addpath(dir);
  restore = onCleanup(@() remove_dir(dir));
end

function remove_dir(dir)
  rmpath(dir);
  confirm_recursive_rmdir(false, 'local');
  rmdir(dir, 's');
end
