function test_options()
% The options record as the user writes it at the prompt: missing fields take their defaults
% through the host's isfield, bounds = 0 leaves the box rows off, and [] means no options.
  S = example_model('two_mode_rotation');
  box_rows = 2 * (S.nx + S.nu);
  evalc('with_rows = tessela(S, 10, 1);');
  evalc('without = tessela(S, 10, 1, struct(''bounds'', 0));');
  evalc('empty = tessela(S, 10, 1, []);');
  assert(with_rows.n == without.n);
  for i = 1:with_rows.n
    assert(rows(with_rows.K{i}) == rows(without.K{i}) + box_rows, 'region %d: box rows', i);
    assert(isequal(with_rows.Hx{i}(1:end-box_rows, :), without.Hx{i}));
  end
  assert(isequal(empty, with_rows));
  % A verbose conversion prints the facet lines, each ending in a carriage return.
  text = evalc('tessela(S, 10, 1, struct(''verbose'', 1));');
  assert(~isempty(strfind(text, sprintf('Examining facet 1...\r'))), 'no facet line in\n%s', text);
end
