function test_globals_after_refusal()
% All seven globals exist after every call, also one whose input the MEX edge refuses (in
% each argument position) and one that finds a global of a type the library cannot hold;
% that global keeps the user's value.
  names = {'CRAi', 'CRBi', 'DEBUG_ON', 'LPiter', 'MILPiter', 'REGiter', 'init'};
  S = example_model('two_mode_rotation');
  refused = {sparse(1), int16(1), single(1), 1i, ones(1, 1, 2), @sin};
  for k = 1:numel(refused)
    v = refused{k};
    calls = {@() tessela(setfield(S, 'A', v), 10, 1), @() tessela(S, v, 1), ...
             @() tessela(S, 10, v), @() tessela(S, 10, 1, struct('tighteps', v))};
    for c = 1:numel(calls)
      clear global;
      err = expect_error(@() quietly(calls{c}), '');
      assert(strcmp(err.identifier, 'tessela:error') && strncmp(err.message, 'tessela: the argument', 21), ...
             'value %d, call %d: "%s"', k, c, err.message);
      assert(all(ismember(names, who('global'))), 'value %d, call %d: globals %s', k, c, ...
             strjoin(who('global')', ' '));
    end
  end

  for g = 1:numel(names)
    clear global;
    eval(sprintf('global %s; %s = int8(3);', names{g}, names{g}));
    expect_error(@() quietly(@() tessela(S, 10, 1)), ...
                 sprintf('tessela: the global %s must be a real double matrix, not an int8 matrix.', ...
                         names{g}));
    assert(all(ismember(names, who('global'))), 'after %s: globals %s', names{g}, ...
           strjoin(who('global')', ' '));
    eval(sprintf('global %s; kept = %s;', names{g}, names{g}));
    assert(isequal(kept, int8(3)) && isa(kept, 'int8'), '%s lost the user''s value', names{g});
  end
  clear global;
end
