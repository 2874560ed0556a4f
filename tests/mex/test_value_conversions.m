function test_value_conversions()
% Values through the MEX edge and back unchanged: numbers, logicals, texts, records (field
% order kept), record arrays and cells, nested; values it cannot hold are refused by name.
  r.b = 1;  r.a = 'x';  r.c = {1, 'two', [true false]};
  values = {
    [1 2; 3 4], zeros(0, 3), [], -Inf, NaN, ...
    true, logical([1 0; 0 1]), 'text', ...
    r, struct('A', {1, [2 3], 'x'}), struct('e', {}), ...
    {1, 'a'; [], {2}}, cell(1, 0), struct('inner', struct('deep', {{1, struct('z', 3)}}))
  };
  for k = 1:numel(values)
    v = values{k};
    back = edge_probe('roundtrip', v);
    assert(isequaln(back, v) && strcmp(class(back), class(v)) && isequal(size(back), size(v)), ...
           'value %d changed: %s', k, disp(back));
    if isstruct(v)
      assert(isequal(fieldnames(back), fieldnames(v)), 'value %d: field order', k);
    end
  end

  not_double = 'tessela: the argument %s must be a real double matrix, not %s.';
  refused = {
    sparse([1 0; 0 1]),        sprintf(not_double, 'v', 'a sparse matrix')
    sparse(true),              sprintf(not_double, 'v', 'a sparse matrix')
    [1+2i 3],                  sprintf(not_double, 'v', 'a complex matrix')
    int8(1),                   sprintf(not_double, 'v', 'an int8 matrix')
    uint16([1 2]),             sprintf(not_double, 'v', 'a uint16 matrix')
    single(1),                 sprintf(not_double, 'v', 'a single matrix')
    ones(2, 2, 2),             sprintf(not_double, 'v', 'a 2-by-2-by-2 array')
    ['ab'; 'cd'],              'tessela: the argument v must be a text of one row, not a 2-by-2 char array.'
    {1, {int32(2)}},           sprintf(not_double, 'v{2}{1}', 'an int32 matrix')
    struct('a', {1, single(2)}), sprintf(not_double, 'v(2).a', 'a single matrix')
    @sin,                      ['tessela: the argument v must be a double or logical matrix, a text, ' ...
                                'a record or a cell, not a value of class function_handle.']
  };
  for k = 1:rows(refused)
    expect_error(@() edge_probe('roundtrip', refused{k, 1}), refused{k, 2});
  end

  % Globals: one never defined is created empty; an exported one is read back.
  clear global tessela_test_global;
  assert(isequal(edge_probe('global', 'tessela_test_global'), []));
  assert(ismember('tessela_test_global', who('global')));
  edge_probe('export', 'tessela_test_global', r);
  global tessela_test_global
  assert(isequal(tessela_test_global, r));
  assert(isequal(edge_probe('global', 'tessela_test_global'), r));
end
