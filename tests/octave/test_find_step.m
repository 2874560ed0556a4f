function test_find_step()
% tessela_find, tessela_step and tessela_simulate on the two-mode rotation: the region that
% holds a point, both regions within a tolerance, none outside the box; each step is the
% model's own next state; a point in no region is an error that names it (and the step).
  S = example_model('two_mode_rotation');
  evalc('P = tessela(S, 10, 1);');
  left = tessela_find(P, [-3; 2], 0.5);
  right = tessela_find(P, [3; 2], 0.5);
  assert(numel(left) == 1 && numel(right) == 1 && left ~= right, 'regions %s and %s', ...
         mat2str(left), mat2str(right));
  % The model leaves -1e-4 < x1 < 0 to neither mode; a tolerance lets a point there in both.
  assert(isempty(tessela_find(P, [-5e-5; 2], 0.5)), 'a point between the regions');
  assert(isequal(tessela_find(P, [-5e-5; 2], 0.5, 1e-3), sort([left right])), 'with a tolerance');
  assert(isempty(tessela_find(P, [11; 0], 0)) && isempty(tessela_find(P, [1; 1], 2)));
  assert(isequal(tessela_find(P, [3 2], 0.5), right), 'a row vector x');

  rotation = @(a, x, u) 0.8 * [cos(a) -sin(a); sin(a) cos(a)] * x + [0; 1] * u;
  [next, i] = tessela_step(P, [3; 2], 0.5);
  assert(i == right && norm(next - rotation(pi/3, [3; 2], 0.5)) < 1e-9, 'step from [3; 2]');
  next = tessela_step(P, [-3; 2], -1);
  assert(norm(next - rotation(-pi/3, [-3; 2], -1)) < 1e-9, 'step from [-3; 2]');

  % A point held by two regions steps with the first of them: region 2 moved onto region 1,
  % keeping its own dynamics.
  both = P;
  both.Hx{2} = P.Hx{1};  both.Hu{2} = P.Hu{1};  both.K{2} = P.K{1};
  x = [3; 2];
  if left == 1
    x = [-3; 2];
  end
  assert(isequal(tessela_find(both, x, 0.5), [1 2]), 'regions %s', mat2str(tessela_find(both, x, 0.5)));
  [next, i] = tessela_step(both, x, 0.5);
  assert(i == 1 && norm(next - tessela_step(P, x, 0.5)) < 1e-15, 'stepped with region %d', i);

  % The slack is tol times the row's largest coefficient, but at least tol: with the rows of
  % the right region scaled to a largest coefficient of 0.01, a point that breaks its facet
  % x1 >= 0 by 5e-10 (x1 = -5e-8) is still in it, and one that breaks it by 5e-9 is not.
  small = P;
  H = [P.Hx{right} P.Hu{right}];
  scale = 0.01 ./ max(abs(H), [], 2);
  small.Hx{right} = scale .* P.Hx{right};  small.Hu{right} = scale .* P.Hu{right};
  small.K{right} = scale .* P.K{right}(:);
  assert(isempty(tessela_find(P, [-5e-8; 2], 0.5)), 'the rows as converted');
  assert(isequal(tessela_find(small, [-5e-8; 2], 0.5), right), 'rows of 0.01, within 1e-9');
  assert(isempty(tessela_find(small, [-5e-7; 2], 0.5)), 'rows of 0.01, 5e-9 away');

  U = [0.5 -1 1 0 0.25 -0.5];
  [X, regions] = tessela_simulate(P, [4; -6], U);
  assert(isequal(size(X), [2 7]) && isequal(size(regions), [1 6]) && isequal(X(:, 1), [4; -6]));
  for k = 1:numel(U)
    a = pi/3 * sign(X(1, k));
    assert(norm(X(:, k + 1) - rotation(a, X(:, k), U(k))) < 1e-9, 'step %d of the trajectory', k);
  end
  assert(isequal(tessela_simulate(P, [4; -6], U'), X), 'U as a column');

  err = expect_error(@() tessela_step(P, [12; -2.5], 0), ...
                     'tessela_step: no region of P holds the point x = [12 -2.5], u = [0]');
  assert(strcmp(err.identifier, 'tessela:noRegion'));
  % 0.8 R(pi/3) [9; 9] leaves the box: the second step has no region.
  err = expect_error(@() tessela_simulate(P, [9; 9], [1 1]), '');
  assert(strcmp(err.identifier, 'tessela:noRegion') && strncmp(err.message, ...
         'tessela_simulate: step 2: no region of P holds the point x = [', 55), '"%s"', err.message);

  refused = {
    @() tessela_find(P, [1; 2; 3], 0),     'tessela_find: x must hold P.nx = 2 real numbers, not 3'
    @() tessela_step(P, [1; 2], [1 2]),    'tessela_step: u must hold P.nu = 1 real numbers, not 2'
    @() tessela_find(P, [1; 2i], 0),       'tessela_find: x must hold P.nx = 2 real numbers, not 2 complex numbers'
    @() tessela_find(P, 'ab', 0),          'tessela_find: x must hold P.nx = 2 real numbers, not a char value'
    @() tessela_simulate(P, [1; 2], ones(2, 3)), ...
                                          'tessela_simulate: U must have P.nu = 1 rows, one column per step'
    @() tessela_find(struct('n', 1), 1, 1), 'tessela_find: P has no field A'
    @() tessela_find(P, [1; 2], 0, -1),   'tessela_find: tol must be one number of at least 0'
  };
  for k = 1:rows(refused)
    expect_error(refused{k, 1}, refused{k, 2});
  end
end

