function test_examples()
% Every example model converted at the prompt: the record's layout, the region count, the
% report, and the PWA map at sampled points against the published equations of the model.
  cases = {
  % model                xmax     umax    regions modes  true map         switching surface
    'two_mode_rotation', 10,      1,      2,      2,     @rotation_step,  @(x, u) x(1)
    'coulomb_friction',  10,      1,      2,      2,     @friction_step,  @(x, u) x(2)
    'tank_valve',        [10; 1], [1; 1], [],     8,     @tank_step,      @(x, u) x(1) - 1
  };
  fields = {'n'; 'A'; 'B'; 'f'; 'Hx'; 'Hu'; 'K'; 'AL'; 'BL'; 'fL'; 'logic'; ...
            'nx'; 'nxr'; 'nxb'; 'nu'; 'nur'; 'nub'};
  rand('state', 3);
  for c = 1:rows(cases)
    [name, xmax, umax, regions, modes, step, surface] = cases{c, :};
    S = example_model(name);
    text = evalc('P = tessela(S, xmax, umax);');

    assert(isequal(fieldnames(P), fields), '%s: fields of P', name);
    if ~isempty(regions)
      assert(P.n == regions, '%s: %d regions, expected %d', name, P.n, regions);
    end
    for f = {'A', 'B', 'f', 'Hx', 'Hu', 'K', 'AL', 'BL', 'fL', 'logic'}
      assert(iscell(P.(f{1})) && isequal(size(P.(f{1})), [1 P.n]), '%s: P.%s is not 1-by-n', name, f{1});
    end
    % Regions of equal dynamics are joined; their modes stay listed in logic.
    assert(sum(cellfun(@columns, P.logic)) == modes, '%s: modes listed in logic', name);
    assert(isequal([P.nx P.nxr P.nxb P.nu P.nur P.nub], [S.nx S.nxr S.nxb S.nu S.nur S.nub]));

    global MILPiter
    report = regexp(text, ['Number of regions tested and MILP solved: (\d+)\n' ...
                           'Total number of regions: (\d+)\n\n$'], 'tokens', 'once');
    assert(~isempty(report), '%s: no report at the end of\n%s', name, text);
    assert(str2double(report{1}) == MILPiter && str2double(report{2}) == P.n, '%s: report', name);

    check_sampled_points(P, S, xmax, umax, step, surface, name);
  end
end

% Random points of the box, binary components 0 or 1, away from the switching surface: each
% lies in a region whose affine map gives the model's own next state.
function check_sampled_points(P, S, xmax, umax, step, surface, name)
  checked = 0;
  for k = 1:300
    x = (2 * rand(S.nx, 1) - 1) .* xmax;
    u = (2 * rand(S.nu, 1) - 1) .* umax;
    x(S.nxr+1:end) = rand(S.nxb, 1) > 0.5;
    u(S.nur+1:end) = rand(S.nub, 1) > 0.5;
    if abs(surface(x, u)) < 1e-3
      continue;
    end
    i = region_of(P, x, u);
    assert(i > 0, '%s: the point [%s] lies in no region', name, num2str([x; u]'));
    xr = x(1:S.nxr);  ur = u(1:S.nur);
    next = [P.A{i} * xr + P.B{i} * ur + P.f{i}; P.AL{i} * xr + P.BL{i} * ur + P.fL{i}];
    expected = step(x, u);
    assert(norm(next - expected, inf) < 1e-9, '%s: region %d maps [%s] to [%s], not [%s]', ...
           name, i, num2str([x; u]'), num2str(next'), num2str(expected'));
    checked = checked + 1;
  end
  assert(checked > 250, '%s: only %d points checked', name, checked);
end

% x(k+1) = 0.8 R(a) x + [0; 1] u with a = pi/3 for x1 >= 0 and -pi/3 otherwise.
function next = rotation_step(x, u)
  a = pi/3;
  if x(1) < 0
    a = -a;
  end
  next = 0.8 * [cos(a) -sin(a); sin(a) cos(a)] * x + [0; 1] * u;
end

% Sliding mass with Coulomb friction, step 0.1: p+ = p + 0.1 w, w+ = w + 0.1 u - 0.1 sign(w).
function next = friction_step(x, u)
  next = [x(1) + 0.1 * x(2); x(2) + 0.1 * u - 0.1 * sign(x(2))];
end

% Tank with an outlet valve: h+ = h + q - 0.2 h v, v+ = c and (h >= 1).
function next = tank_step(x, u)
  next = [x(1) + u(1) - 0.2 * x(1) * x(2); u(2) && x(1) >= 1];
end
