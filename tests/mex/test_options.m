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
  % A quiet conversion prints nothing, a misspelt field draws a warning tessela:options that
  % names the options, and neither changes the record.
  assert(isempty(evalc('quiet = tessela(S, 10, 1, struct(''quiet'', true));')));
  assert(isequal(quiet, with_rows));
  lastwarn('');
  printed = evalc('misspelt = tessela(S, 10, 1, struct(''verbos'', 1, ''quiet'', 1));');
  [msg, id] = lastwarn();
  assert(strcmp(id, 'tessela:options') && isequal(misspelt, with_rows), 'warning %s', id);
  head = ['warning: ' msg "\n"];
  assert(strncmp(printed, head, numel(head)) && isempty(strfind(printed, 'TESSELA')) && ...
         ~isempty(strfind(msg, 'options.verbos ')) && ...
         ~isempty(strfind(msg, 'solver, verbose, bounds, tighteps, quiet, merge, mergenodes, mergetime, threads, gaps, gapwidth, box, maxregions and timelimit')), ...
         'printed "%s"', printed);
  % A budget stops the exploration with the warning tessela:incomplete; the record's last field
  % unexplored holds the pieces left, as a rest-region list.
  lastwarn('');
  evalc('part = tessela(S, 10, 1, struct(''maxregions'', 1));');
  [msg, id] = lastwarn();
  names = fieldnames(part);
  assert(strcmp(id, 'tessela:incomplete') && part.n == 1 && strcmp(names{end}, 'unexplored'), msg);
  assert(isstruct(part.unexplored) && isequal(fieldnames(part.unexplored), {'A'; 'b'}) && ...
         numel(part.unexplored) >= 1);
  % A thread count of any size is capped at the machine's limit, with a warning tessela:threads.
  for threads = [1e7 2147483647 1e9]
    lastwarn('');
    evalc('many = tessela(S, 10, 1, struct(''threads'', threads));');
    [msg, id] = lastwarn();
    assert(strcmp(id, 'tessela:threads') && isequal(many, with_rows), 'threads %g: %s', threads, msg);
    assert(strncmp(msg, sprintf('options.threads is %.15g, more than the ', threads), 30), msg);
  end
  % A verbose conversion prints the facet lines, each ending in a carriage return.
  text = evalc('tessela(S, 10, 1, struct(''verbose'', 1));');
  assert(~isempty(strfind(text, sprintf('Examining facet 1...\r'))), 'no facet line in\n%s', text);
end
