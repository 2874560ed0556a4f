function test_help()
% help tessela (from tessela.m beside the MEX file) states the call, the options with their
% defaults, and an example that runs as written.
  text = evalc('help tessela');
  for phrase = {'P = tessela(S, xmax, umax, options)', 'solver    "matlab"', ...
                'verbose   0', 'bounds    1', 'tighteps  1e-6', 'Example', 'DEBUG_ON'}
    assert(~isempty(strfind(text, phrase{1})), 'help lacks "%s":\n%s', phrase{1}, text);
  end
  lines = strsplit(text, "\n");
  first = find(strncmp(strtrim(lines), 'Example', 7), 1);
  code = strjoin(lines(first+1:end), "\n");
  code = code(1:strfind(code, 'tessela is a MEX file') - 1);
  evalc(code);
  assert(exist('P', 'var') == 1 && P.n == 2, 'the example of the help text gives no 2-region P');
end
