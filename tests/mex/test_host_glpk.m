function test_host_glpk()
% Octave's own glpk and tessela side by side: glpk before the first conversion, glpk between
% conversions (it frees its GLPK environment after each call), and glpk inside a conversion,
% from a user's isfield and etime that call it (etime runs between the exploration and the
% merging). Every record is the first one, unchanged.
  glpk_call();
  S = staircase_model(24, 10);
  evalc('P = tessela(S, 10, 1);');
  assert(P.n == 25, '%d regions, expected 25', P.n);

  for k = 1:500
    glpk_call();
    evalc('Q = tessela(S, 10, 1);');
    assert(isequal(Q, P), 'the record of conversion %d differs from the first', k + 1);
  end

  % The user's functions count their calls, so that one the conversion never reaches fails.
  global host_glpk_calls
  calls_glpk = ['global host_glpk_calls; host_glpk_calls = host_glpk_calls + 1; ' ...
                '[x, fmin, status] = glpk(1, 1, 1, 0, 1, ''U'', ''C'', -1); ' ...
                'assert(status == 0 && x == 1); '];
  users = {
    'isfield', 'out = builtin(''isfield'', varargin{:});'
    'etime',   'out = 86400 * (datenum(varargin{1}) - datenum(varargin{2}));'
  };
  for k = 1:rows(users)
    host_glpk_calls = 0;
    restore = shadow_function(users{k, 1}, [calls_glpk users{k, 2}]);
    evalc('Q = tessela(S, 10, 1);');
    clear restore;
    assert(host_glpk_calls > 0, '%s was not called', users{k, 1});
    assert(isequal(Q, P), 'the record with glpk inside %s differs', users{k, 1});
  end
end

% A small LP through Octave's glpk: max x s.t. x <= 1, 0 <= x.
function glpk_call()
  [x, fmin, status] = glpk(1, 1, 1, 0, 1, 'U', 'C', -1);
  assert(status == 0 && x == 1 && fmin == 1, 'Octave''s glpk: status %d, x = %g', status, x);
end
