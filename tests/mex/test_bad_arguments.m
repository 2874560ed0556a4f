function test_bad_arguments()
% Values the library cannot take get a clear error naming the argument, never a crash; the
% host goes on working afterwards.
  S = example_model('two_mode_rotation');
  not_double = 'tessela: the argument %s must be a real double matrix, not %s.';
  cases = {
    with_field(S, 'A', sparse(S.A)),        sprintf(not_double, 'S.A', 'a sparse matrix')
    with_field(S, 'B1', S.B1 * 1i),         sprintf(not_double, 'S.B1', 'a complex matrix')
    with_field(S, 'nx', int32(2)),          sprintf(not_double, 'S.nx', 'an int32 matrix')
    with_field(S, 'E5', single(S.E5)),      sprintf(not_double, 'S.E5', 'a single matrix')
    with_field(S, 'E1', zeros(10, 1, 2)),   sprintf(not_double, 'S.E1', 'a 10-by-1-by-2 array')
    [S S],                                  ''
    'S',                                    ''
    with_field(S, 'nu', []),                ''
  };
  for k = 1:rows(cases)
    expect_error(@() quietly(@() tessela(cases{k, 1}, 10, 1)), cases{k, 2});
  end
  expect_error(@() tessela(S, uint8(10), 1), sprintf(not_double, 'xmax', 'a uint8 matrix'));
  expect_error(@() tessela(S, 10, 1, struct('solver', @sin)), ...
               ['tessela: the argument options.solver must be a double or logical matrix, ' ...
                'a text, a record or a cell, not a value of class function_handle.']);
  expect_error(@() tessela(S, 10, 1, struct('x', {{1, sparse(1)}})), ...
               sprintf(not_double, 'options.x{2}', 'a sparse matrix'));
  T = [S S];
  T(2).A = sparse(S.A);
  expect_error(@() tessela(T, 10, 1), sprintf(not_double, 'S(2).A', 'a sparse matrix'));
  evalc('P = tessela(S, 10, 1);');
  assert(P.n == 2);
end

function S = with_field(S, name, value)
  S.(name) = value;
end
