function test_globals()
% The seven globals exist after a call in a workspace that never had them (DEBUG_ON as an
% empty matrix) and hold the call's values: the box, the counters, init reset to false.
  clear global;
  S = example_model('two_mode_rotation');
  text = evalc('tessela(S, [1; 2], 3);');
  names = {'CRAi', 'CRBi', 'DEBUG_ON', 'LPiter', 'MILPiter', 'REGiter', 'init'};
  assert(all(ismember(names, who('global'))), 'globals after the call: %s', strjoin(who('global')', ' '));
  global CRAi CRBi DEBUG_ON LPiter MILPiter REGiter init
  assert(isequal(CRAi, [eye(3); -eye(3)]));
  assert(isequal(CRBi, [1; 2; 3; 1; 2; 3]));
  assert(isequal(DEBUG_ON, []));
  assert(islogical(init) && ~init);
  assert(MILPiter == REGiter && MILPiter >= 2 && LPiter > 0);
  tested = regexp(text, 'MILP solved: (\d+)', 'tokens', 'once');
  assert(str2double(tested{1}) == MILPiter);

  % Values the user writes between calls are the starting values of the next call.
  MILPiter = 1000;  REGiter = 500;
  evalc('tessela(S, 10, 1);');
  assert(MILPiter < 1000 && MILPiter == REGiter, 'the counters were not restarted');
end
