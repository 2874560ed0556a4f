function test_host_functions()
% The functions the library reaches through the host: isfield, etime and clock by name (a
% user's own version on the path is the one called), rand from the host's own generator,
% and lpsolve and miqp3_naf from the library itself, whatever the path holds.
  S = example_model('two_mode_rotation');
  global isfield_calls
  isfield_calls = {};
  restore = shadow_function('isfield', ...
    ['global isfield_calls; isfield_calls{end+1} = varargin{2}; ' ...
     'out = builtin(''isfield'', varargin{:});']);
  evalc('P = tessela(S, 10, 1);');
  clear restore;
  assert(isequal(isfield_calls, {'solver', 'verbose', 'bounds', 'tighteps'}), ...
         'isfield calls: %s', strjoin(isfield_calls, ' '));

  no_solvers = {shadow_function('lpsolve', 'error(''no lpsolve on the path'');'), ...
                shadow_function('miqp3_naf', 'error(''no miqp3_naf on the path'');')};
  evalc('again = tessela(S, 10, 1);');
  clear no_solvers;
  assert(isequal(again, P));

  rand('state', 5);
  expected = rand(2, 3);
  rand('state', 5);
  assert(isequal(edge_probe('rand', 2, 3), expected), 'rand is not the host''s generator');
  assert(~isequal(edge_probe('rand', 2, 3), expected), 'the host''s generator did not advance');

  t = edge_probe('call', 'clock', 1);
  assert(isequal(size(t{1}), [1 6]) && abs(etime(clock(), t{1})) < 60);
  out = edge_probe('call', 'isfield', 1, struct('a', 1), 'a');
  assert(isequal(out, {true}));
  out = edge_probe('call', 'size', 2, zeros(2, 5));
  assert(isequal(out, {2, 5}));

  err = expect_error(@() edge_probe('call', 'no_such_function_tessela', 1), '');
  assert(~isempty(strfind(err.message, 'no_such_function_tessela')), 'message "%s"', err.message);
end
