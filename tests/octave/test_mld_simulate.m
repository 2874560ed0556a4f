function test_mld_simulate()
% tessela_mld_simulate against tessela_simulate: on every example (the tank has a binary
% state and a binary input) the model and its PWA system take the same 50 steps under
% random inputs; a point where the model is infeasible or allows two next states is named.
  names = {'two_mode_rotation', 'coulomb_friction', 'tank_valve'};
  rand('seed', 7);
  for k = 1:numel(names)
    S = example_model(names{k});
    xmax = [10 * ones(S.nxr, 1); ones(S.nxb, 1)];
    evalc('P = tessela(S, xmax, ones(S.nu, 1));');
    U = [2 * rand(S.nur, 50) - 1; round(rand(S.nub, 50))];
    x0 = [3; zeros(S.nx - 1, 1)];
    [X, D, Z] = tessela_mld_simulate(S, x0, U);
    assert(isequal(size(X), [S.nx 51]) && isequal(size(D), [S.nd 50]) && isequal(size(Z), [S.nz 50]));
    Xp = tessela_simulate(P, x0, U);
    assert(max(abs(X(:) - Xp(:))) < 1e-9, '%s: the model and the PWA system differ', names{k});
    [xnext, delta, z] = tessela_mld_step(S, X(:, 7), U(:, 7));
    assert(norm(xnext - X(:, 8)) < 1e-12 && isequal(delta, D(:, 7)) && norm(z - Z(:, 7)) < 1e-9);
  end

  % x(k+1) = x + u with the row x <= 1: the third step starts at 1.2.
  S = struct('nx', 1, 'nxr', 1, 'nxb', 0, 'nu', 1, 'nur', 1, 'nub', 0, 'nd', 0, 'nz', 0, ...
             'ne', 1, 'A', 1, 'B1', 1, 'B2', zeros(1, 0), 'B3', zeros(1, 0), 'E1', 0, ...
             'E2', zeros(1, 0), 'E3', zeros(1, 0), 'E4', -1, 'E5', 1);
  err = expect_error(@() tessela_mld_simulate(S, 0, [0.6 0.6 0.6]), ['tessela_mld_simulate: ' ...
        'step 3: the MLD has no feasible (delta, z) at x = [1.2], u = [0.6]']);
  assert(strcmp(err.identifier, 'tessela:infeasible'));
  [X, D, Z, problem] = tessela_mld_simulate(S, 0, [0.6 0.6 0.6]);
  assert(columns(X) == 3 && abs(X(3) - 1.2) < 1e-12 && strncmp(problem, 'step 3: ', 8));
  [xnext, ~, ~, problem] = tessela_mld_step(S, 2, 0);
  assert(isempty(xnext) && strcmp(problem, 'the MLD has no feasible (delta, z) at x = [2], u = [0]'));

  % x(k+1) = delta with nothing that fixes delta: two next states.
  S.nd = 1;  S.B2 = 1;  S.E2 = 0;  S.B1 = 0;  S.E4 = 0;
  err = expect_error(@() tessela_mld_step(S, 0, 0), '');
  assert(strcmp(err.identifier, 'tessela:notWellPosed') && ~isempty(strfind(err.message, ...
         'not well posed at x = [0], u = [0]: x(k+1) can be ')), err.message);

  refused = {
    @() tessela_mld_step(S, [1 2], 0),       'tessela_mld_step: x must hold nx = 1 number, not 2.'
    @() tessela_mld_simulate(S, 0, ones(2, 3)), ...
                                             'tessela_mld_simulate: U must have nu = 1 row, one column per step, not 2.'
    @() tessela_mld_step(struct('nx', 1), 0, 0), ''
  };
  for k = 1:rows(refused)
    err = expect_error(refused{k, 1}, refused{k, 2});
    assert(strcmp(err.identifier, 'tessela:badInput'), err.identifier);
  end
end
