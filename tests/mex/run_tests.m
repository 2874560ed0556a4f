function run_tests(varargin)
% RUN_TESTS  Runs the named Octave tests of tessela.mex (all test_*.m when none is named),
% printing a PASS or FAIL line for each; fails when any test failed.
  names = varargin;
  if isempty(names)
    files = dir(fullfile(fileparts(mfilename('fullpath')), 'test_*.m'));
    names = cellfun(@(f) f(1:end-2), {files.name}, 'UniformOutput', false);
  end
  more off;
  failed = {};
  for k = 1:numel(names)
    try
      feval(names{k});
      printf('PASS %s\n', names{k});
    catch err
      printf('FAIL %s: %s\n', names{k}, err.message);
      for s = err.stack(:)'
        printf('    at %s line %d\n', s.name, s.line);
      end
      failed{end+1} = names{k};
    end
  end
  if ~isempty(failed)
    error('run_tests:failed', '%d of %d tests failed: %s', numel(failed), numel(names), ...
          strjoin(failed, ', '));
  end
end
