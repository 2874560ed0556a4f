function test_merge_option()
% The field merge of the options record: "optimal" never leaves more regions than the default,
% "none" keeps the exploration's regions, an unknown method is refused by name, and a search
% cut short by mergenodes warns with the identifier tessela:merge.
  S = example_model('tank_valve');
  evalc('greedy = tessela(S, [10; 1], [1; 1]);');
  evalc('optimal = tessela(S, [10; 1], [1; 1], struct(''merge'', ''optimal''));');
  text = evalc('none = tessela(S, [10; 1], [1; 1], struct(''merge'', ''none''));');
  assert(optimal.n <= greedy.n, 'optimal %d, greedy %d', optimal.n, greedy.n);
  assert(none.n >= greedy.n);
  assert(~isempty(strfind(text, sprintf('Merging (none): %d regions before, %d after', none.n, none.n))), text);
  err = expect_error(@() quietly(@() tessela(S, [10; 1], [1; 1], struct('merge', 'best'))), '');
  assert(~isempty(strfind(err.message, 'options.merge must be')), err.message);
  lastwarn('');
  evalc('tessela(S, [10; 1], [1; 1], struct(''merge'', ''optimal'', ''mergenodes'', 1));');
  [msg, id] = lastwarn();
  assert(strcmp(id, 'tessela:merge'), 'lastwarn "%s" (%s)', msg, id);
end
