function test_globals_after_failure()
% A call that fails still exports what it set: failing before the exploration (an option it
% refuses) leaves the new box and init; failing after it (etime, a host function, raising an
% error) leaves the counters the exploration advanced. The host works on afterwards.
  S = example_model('two_mode_rotation');
  global CRAi CRBi MILPiter REGiter init
  MILPiter = 99;
  expect_error(@() quietly(@() tessela(S, 3, 2, struct('solver', 'cplex'))), ...
               'The solver "cplex" has no mode search; options.solver must be "matlab" or "nag".');
  assert(isequal(CRBi, [3; 3; 2; 3; 3; 2]) && isequal(CRAi, [eye(3); -eye(3)]));
  assert(islogical(init) && init && MILPiter == 99);

  restore = shadow_function('etime', 'error(''clock:broken'', ''the clock is broken'');');
  err = expect_error(@() quietly(@() tessela(S, 4, 1)), '');
  clear restore;
  assert(strcmp(err.identifier, 'tessela:error') && ~isempty(strfind(err.message, 'etime')), ...
         'error "%s" (%s)', err.message, err.identifier);
  assert(isequal(CRBi, [4; 4; 1; 4; 4; 1]));
  assert(MILPiter ~= 99 && MILPiter == REGiter && ~init, 'counters after the failure');

  evalc('P = tessela(S, 10, 1);');
  assert(P.n == 2);
end
