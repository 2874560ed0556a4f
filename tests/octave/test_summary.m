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

  % A compiled model's names, in the tool's result file and in the model itself.
  hys = fullfile(dir_, 'tank_overflow.hys');
  named = [tempname() '.json'];
  cleanup_named = onCleanup(@() delete(named));
  assert(system(sprintf('"%s" convert "%s" --box model -q -o "%s" > /dev/null', tool, hys, named)) == 0);
  [status, out] = system(sprintf('"%s" info "%s"', tool, named));
  assert(status == 0 && strcmp(out, [named ': ' tessela_summary(tessela_read(named))]), 'the tool says\n%s', out);
  assert(~isempty(strfind(out, 'state x: nx = 1 (h real); input u: nu = 2 (Q real, valve binary)')), out);
  assert(~isempty(strfind(tessela_summary(tessela_hysdel(hys)), '(h real); input u: nu = 2 (Q real, valve binary)')));
end
