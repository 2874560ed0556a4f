function test_hysdel()
% tessela_hysdel: the record of a model file converts over its declared box and its MLD steps
% agree with the PWA system; parameters come from a struct; faults point into the text.
  examples = getenv('TESSELA_EXAMPLES');
  S = tessela_hysdel(fullfile(examples, 'thermostat.hys'));
  assert(S.nx == 2 && S.nxb == 1 && S.nd == 3 && isequal(S.xl', [10 0]) && isequal(S.xu', [30 1]));
  assert(isequal(S.names.x, {'T', 'on'}) && strcmp(S.name, 'thermostat'));
  evalc('P = tessela(S, [], [], struct(''box'', ''model''));');
  assert(P.n == 4);
  X = tessela_mld_simulate(S, [21; 1], zeros(0, 30));
  Xp = tessela_simulate(P, [21; 1], zeros(0, 30));
  assert(max(abs(X(:) - Xp(:))) < 1e-9);

  assert(isequal(tessela_read(fullfile(examples, 'thermostat.hys')), tessela_hysdel(fullfile(examples, 'thermostat.hys'))));
  S = tessela_hysdel(fullfile(examples, 'tank_chain.hys'), struct('N', 5, 'k', 0.2));
  assert(S.nx == 5 && S.nd == 5);
  text = 'SYSTEM s { INTERFACE { STATE { REAL x [0, 1]; } PARAMETER { REAL a; } } IMPLEMENTATION { CONTINUOUS { x = a * x; } } }';
  S = tessela_hysdel(text, struct('a', 0.5), 1e-3);
  assert(S.A == 0.5 && S.eps == 1e-3);
  err = expect_error(@() tessela_hysdel(text), '');
  head = 'tessela_hysdel: <text>:1:107: the parameter ''a'' has no value';
  assert(strncmp(err.message, head, numel(head)) && strcmp(err.identifier, 'tessela:badInput'), err.message);
  err = expect_error(@() tessela_hysdel(text, 3), '');
  assert(strncmp(err.message, 'tessela_hysdel: The parameters must be a struct', 47), err.message);
end
