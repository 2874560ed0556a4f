function test_check()
% tessela_check gives the tool's report and verdict: the same text as `tessela check` on the
% same files, a failure for a region with wrong dynamics, the box note before the report.
  S = example_model('tank_valve');
  evalc('P = tessela(S, [10; 1], [1; 1]);');
  r = tessela_check(S, P);
  assert(r.passed && r.status == 0 && strcmp(r.verdict, 'passed'));
  assert(strcmp(strtrim(evalc('tessela_check(S, P)')), strtrim(r.text)), 'printed without an output');
  tool = getenv('TESSELA_TOOL');
  if ~isempty(tool)
    file = [tempname() '.json'];
    cleanup = onCleanup(@() delete(file));
    tessela_write(file, struct('P', P));
    [status, out] = system(sprintf('"%s" check "%s/tank_valve.json" "%s" --samples 200 --seed 4', ...
                                   tool, getenv('TESSELA_EXAMPLES'), file));
    mine = tessela_check(S, P, struct('samples', 200, 'seed', 4));
    assert(status == 0 && strcmp(out, mine.text), 'the tool says\n%s\nthe package\n%s', out, mine.text);
  end

  bad = P;
  bad.f{1}(1) = bad.f{1}(1) + 0.5;
  r = tessela_check(S, bad);
  assert(~r.passed && r.status == 1 && strcmp(r.verdict, 'FAILED (wrong dynamics)'), r.verdict);

  % Without bound rows the box is 10000, and the note says so before the report.
  evalc('Q = tessela(S, [10; 1], [1; 1], struct(''bounds'', 0));');
  text = evalc('tessela_check(S, Q, struct(''samples'', 50))');
  assert(strncmp(text, 'Note: the regions carry no bound rows', 37), text);
  assert(~isempty(strfind(text, 'Result: FAILED (too few points judged')), text);
  text = evalc('tessela_check(S, Q, struct(''samples'', 50, ''xmax'', [10; 1]))');
  note = 'Note: the regions carry no bound rows; using the default bound of 10000 on u (give umax)';
  assert(strncmp(text, note, numel(note)), text);
  % With an output nothing is printed, and the report's text holds the note first.
  r = [];
  printed = evalc('r = tessela_check(S, Q, struct(''samples'', 50, ''xmax'', [10; 1]));');
  assert(isempty(printed), printed);
  assert(strcmp(r.text, text), 'returned\n%s\nprinted\n%s', r.text, text);

  % A bound not given is the one of the bound rows: the same draw as with neither given.
  whole = tessela_check(S, P, struct('samples', 200));
  for given = {struct('samples', 200, 'xmax', [10; 1]), struct('samples', 200, 'umax', 1)}
    r = tessela_check(S, P, given{1});
    assert(strcmp(r.text, whole.text), 'with %s:\n%s', strjoin(fieldnames(given{1})', ', '), r.text);
  end

  expect_error(@() tessela_check(S, P, 5), ...
               'tessela_check: settings must be a record, e.g. struct(''samples'', 2000)');
  expect_error(@() tessela_check(S, P, struct('samples', 'many')), ...
               'tessela_check: samples must be one finite number.');
end
