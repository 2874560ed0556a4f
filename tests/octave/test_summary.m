function test_summary()
% tessela_summary prints what the tool's `tessela info` prints, for a result and for a model.
  S = example_model('tank_valve');
  evalc('P = tessela(S, [10; 1], [1; 1]);');
  text = tessela_summary(P);
  assert(strncmp(text, sprintf('PWA system: %d regions, ', P.n), 20), text);
  assert(~isempty(strfind(text, 'state x: nx = 2 (x1 real, x2 binary); input u: nu = 2 (u1 real, u2 binary)')));
  assert(~isempty(strfind(evalc('tessela_summary(P)'), text)), 'printed without an output');
  tool = getenv('TESSELA_TOOL');
  if isempty(tool)
    return;
  end
  file = [tempname() '.json'];
  cleanup = onCleanup(@() delete(file));
  tessela_write(file, struct('P', P));
  [status, out] = system(sprintf('"%s" info "%s"', tool, file));
  assert(status == 0 && strcmp(out, [file ': ' text]), 'the tool says\n%s', out);
  dir_ = getenv('TESSELA_EXAMPLES');
  [status, out] = system(sprintf('"%s" info "%s/tank_valve.json"', tool, dir_));
  assert(status == 0 && strcmp(out, sprintf('%s/tank_valve.json: %s', dir_, tessela_summary(S))), out);
end
