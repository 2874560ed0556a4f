%TESSELA_PLOT  Draw a slice of the partition of a PWA system.
%
%   h = tessela_plot(P)
%   h = tessela_plot(P, name, value, ...)
%
%   Draws the regions of P, as tessela returns it, into the current axes: one patch for each
%   region that meets the slice in an area, coloured by its dynamics (regions whose A, B, f,
%   AL, BL, fL agree within a relative 1e-9 share a colour), with its region number, and a
%   legend that lists the dynamics of the regions drawn. The slice is the plane of two
%   coordinates of z = [x; u], the others held at fixed values, as in the command-line
%   tool's plot. A binary coordinate on an axis is drawn at its two values only: each region
%   appears as a band at 0 and/or at 1. Returns the patch handles, one per patch.
%
%   Options (name, value):
%     'axes'   the two coordinates on the horizontal and vertical axis: 1-based indices into
%              z ([1 3]) or names ({'x1', 'u1'} or 'x1,u1'). Default: the first two real
%              coordinates (binary ones only when fewer than two are real).
%     'at'     the values of the other coordinates, in the order of z (binary ones 0 or 1).
%              Default: all 0 when that slice shows more than one region; otherwise the
%              values of a slice that does, searched with glpk (a slice through a point of
%              each region, then one through two regions at once), when there is one.
%     'xmax', 'umax'  the box to draw; default: the box of the bound rows that tessela
%              appends to every region, or 10000 when there are none (with a warning).
%
%   Example:
%       P = tessela(S, 10, 1);
%       h = tessela_plot(P);                  % x1 against x2 at u1 = 0 (or a better u1)
%       tessela_plot(P, 'axes', 'x1,u1', 'at', 2);
%       print -dpng partition.png
%
%   See also: tessela, tessela_find.
function h = tessela_plot(P, varargin)
  if nargin < 1
    print_usage();
  end
  check_pwa(P, 'tessela_plot');
  opts = plot_options(P, varargin);
  N = P.nx + P.nu;
  binary = [false(1, P.nxr) true(1, P.nxb) false(1, P.nur) true(1, P.nub)];
  names = [arrayfun(@(k) sprintf('x%d', k), 1:P.nx, 'UniformOutput', false) ...
           arrayfun(@(k) sprintf('u%d', k), 1:P.nu, 'UniformOutput', false)];
  [lo, hi] = plot_box(P, opts, binary);
  ax = plot_axes(opts.axes, names, binary);
  others = setdiff(1:N, ax);
  if isempty(opts.at)
    at = default_at(P, ax, others, binary, lo, hi);
  else
    at = given_at(opts.at, others, names, binary);
  end
  pieces = slice_pieces(P, ax, at, binary, lo, hi);
  classes = dynamics_classes(P);

  held = ishold();
  hold on;
  h = zeros(0, 1);
  palette = class_colours(max([classes 1]));
  first_of_class = zeros(1, max(classes));
  for k = 1:numel(pieces)
    r = pieces(k).region;
    c = classes(r);
    h(end+1, 1) = patch(pieces(k).x, pieces(k).y, palette(c, :), 'EdgeColor', [0.2 0.2 0.2]);
    if first_of_class(c) == 0
      first_of_class(c) = numel(h);
    end
    text(mean(pieces(k).x), mean(pieces(k).y), sprintf('%d', r), ...
         'HorizontalAlignment', 'center', 'VerticalAlignment', 'middle');
  end
  shown = find(first_of_class);
  if ~isempty(shown)
    % At most eight entries: seven dynamics, then "and N more dynamics" on a patch of no area.
    listed = shown(1:min(end, 7 + (numel(shown) == 8)));
    labels = arrayfun(@(c) dynamics_label(c, classes, unique([pieces.region])), listed, ...
                      'UniformOutput', false);
    handles = h(first_of_class(listed));
    if numel(listed) < numel(shown)
      corner = [pieces(1).x(1) pieces(1).y(1)];
      handles(end+1) = patch(corner([1 1]), corner([2 2]), [1 1 1], 'EdgeColor', [1 1 1]);
      labels{end+1} = sprintf('and %d more dynamics', numel(shown) - numel(listed));
    end
    legend(handles, labels{:}, 'Location', 'eastoutside');
  end
  if ~held
    hold off;
  end
  [xlim_, ylim_] = axis_limits(ax, lo, hi, binary);
  axis([xlim_ ylim_]);
  xlabel(names{ax(1)});
  if numel(ax) > 1
    ylabel(names{ax(2)});
  end
  if ~isempty(others)
    title(strjoin(arrayfun(@(k) sprintf('%s = %g', names{others(k)}, at(others(k))), ...
                           1:numel(others), 'UniformOutput', false), ', '));
  end
end

function opts = plot_options(P, args)
  opts = struct('axes', [], 'at', [], 'xmax', [], 'umax', []);
  if mod(numel(args), 2) ~= 0
    error('tessela:plotOption', 'tessela_plot: options come in pairs of a name and a value');
  end
  for k = 1:2:numel(args)
    name = args{k};
    if ~ischar(name) || ~isfield(opts, lower(name))
      error('tessela:plotOption', ...
            'tessela_plot: unknown option; the options are ''axes'', ''at'', ''xmax'' and ''umax''');
    end
    opts.(lower(name)) = args{k + 1};
  end
  if P.n == 0 && isempty(opts.xmax)
    opts.xmax = 10000;
  end
end

% The box: the bound rows, else xmax/umax (10000 where absent, with a warning).
function [lo, hi] = plot_box(P, opts, binary)
  N = P.nx + P.nu;
  if isempty(opts.xmax) && isempty(opts.umax)
    [ok, lo, hi] = bound_rows_box(P);
    if ok
      return;
    end
    warning('tessela:plotBox', ['tessela_plot: the regions carry no bound rows; drawing the ' ...
                                'box of 10000 (give xmax and umax)']);
  end
  bound = @(v, n, name) repeated(v, n, name);
  hi = [bound(opts.xmax, P.nx, 'xmax'); bound(opts.umax, P.nu, 'umax')]';
  lo = -hi;
  lo(binary) = -0.1;
  hi(binary) = 1.1;
  if N == 0
    lo = zeros(1, 0);
    hi = zeros(1, 0);
  end
end

function v = repeated(v, n, name)
  if isempty(v)
    v = 10000;
  end
  v = v(:);
  if isscalar(v)
    v = repmat(v, n, 1);
  elseif numel(v) ~= n
    error('tessela:plotOption', 'tessela_plot: %s must be one number or %d numbers', name, n);
  end
end

% The box of the rows [I 0; -I 0; 0 I; 0 -I] that tessela appends to every region.
function [ok, lo, hi] = bound_rows_box(P)
  nx = P.nx;  nu = P.nu;  N = nx + nu;
  lo = [];  hi = [];
  ok = P.n > 0;
  E = [eye(nx) zeros(nx, nu); -eye(nx) zeros(nx, nu); zeros(nu, nx) eye(nu); zeros(nu, nx) -eye(nu)];
  for r = 1:P.n
    H = [P.Hx{r} P.Hu{r}];
    ok = ok && rows(H) >= 2 * N && columns(H) == N && isequal(H(end-2*N+1:end, :), E);
  end
  if ok
    K = P.K{1}(end-2*N+1:end);
    hi = [K(1:nx); K(2*nx+1:2*nx+nu)]';
    lo = -[K(nx+1:2*nx); K(2*nx+nu+1:end)]';
  end
end

function ax = plot_axes(given, names, binary)
  N = numel(names);
  if isempty(given)
    order = [find(~binary) find(binary)];
    ax = order(1:min(2, N));
    return;
  end
  if ischar(given)
    given = strtrim(strsplit(given, ','));
  end
  if iscell(given)
    ax = zeros(1, numel(given));
    for k = 1:numel(given)
      hit = find(strcmp(names, given{k}));
      if isempty(hit)
        error('tessela:plotOption', 'tessela_plot: ''%s'' is not a coordinate (%s)', given{k}, ...
              strjoin(names, ', '));
      end
      ax(k) = hit;
    end
  else
    ax = given(:)';
  end
  if numel(ax) ~= min(2, N) || any(ax < 1 | ax > N | ax ~= fix(ax)) || numel(unique(ax)) ~= numel(ax)
    error('tessela:plotOption', 'tessela_plot: axes must name %d different coordinates of 1 to %d', ...
          min(2, N), N);
  end
end

function at = given_at(values, others, names, binary)
  at = zeros(1, numel(names));
  if isempty(others) && ~isempty(values)
    error('tessela:plotOption', 'tessela_plot: at must be left out: both coordinates are on the axes');
  end
  if numel(values) ~= numel(others) || ~isnumeric(values)
    error('tessela:plotOption', 'tessela_plot: at must hold %d values, one for each of %s', ...
          numel(others), strjoin(names(others), ', '));
  end
  at(others) = values(:)';
  bad = others(binary(others) & at(others) ~= 0 & at(others) ~= 1);
  if ~isempty(bad)
    error('tessela:plotOption', 'tessela_plot: %s is binary and must be 0 or 1, not %g', ...
          names{bad(1)}, at(bad(1)));
  end
end

% 0 for the others when that slice shows more than one region; else a slice that does.
function at = default_at(P, ax, others, binary, lo, hi)
  N = numel(binary);
  at = zeros(1, N);
  if isempty(others) || P.n < 2 || drawn_count(P, ax, at, binary, lo, hi) > 1
    return;
  end
  best = at;
  best_count = drawn_count(P, ax, at, binary, lo, hi);
  for r = 1:P.n
    point = slice_point(P, r, [], ax, others, binary, lo, hi);
    if ~isempty(point)
      count = drawn_count(P, ax, point, binary, lo, hi);
      if count > 1
        at = point;
        return;
      elseif count > best_count
        best = point;
        best_count = count;
      end
    end
  end
  pairs = nchoosek(1:P.n, 2);
  for k = 1:min(rows(pairs), 2000)
    point = slice_point(P, pairs(k, 1), pairs(k, 2), ax, others, binary, lo, hi);
    if ~isempty(point) && drawn_count(P, ax, point, binary, lo, hi) > 1
      at = point;
      return;
    end
  end
  at = best;
end

% A point z whose slice shows region r (and region s, when given) with a disc of positive
% radius in the plotted plane; binary coordinates held 0 or 1. [] when there is none.
function z = slice_point(P, r, s, ax, others, binary, lo, hi)
  N = numel(binary);
  regions = [r s];
  m = numel(regions);
  % Variables: the plotted coordinates of each region's point, the shared others, the radius.
  nv = 2 * m + numel(others) + 1;
  A = [];  b = [];
  for k = 1:m
    H = [P.Hx{regions(k)} P.Hu{regions(k)}];
    K = P.K{regions(k)}(:);
    row = zeros(rows(H), nv);
    row(:, 2*k-1:2*k) = H(:, ax(1:min(2, end)));
    row(:, 2*m+1:2*m+numel(others)) = H(:, others);
    row(:, nv) = sqrt(sum(H(:, ax) .^ 2, 2));
    A = [A; row];
    b = [b; K];
  end
  plo = lo(ax);  phi = hi(ax);
  lb = [repmat(plo(:), m, 1); lo(others)'; 0];
  ub = [repmat(phi(:), m, 1); hi(others)'; max(phi - plo)];
  vartype = repmat('C', 1, nv);
  vartype(2*m + find(binary(others))) = 'I';
  lb(2*m + find(binary(others))) = 0;
  ub(2*m + find(binary(others))) = 1;
  c = [zeros(nv - 1, 1); 1];
  [x, fmax, errnum, extra] = glpk(c, A, b, lb, ub, repmat('U', 1, rows(A)), vartype, -1, ...
                                  struct('msglev', 0));
  z = [];
  solved = errnum == 0 && any(extra.status == [2 5]);   % feasible or optimal
  if ~solved || ~(fmax > 1e-9 * max(1, max(phi - plo)))
    return;
  end
  z = zeros(1, N);
  z(ax) = x(1:2);
  z(others) = x(2*m+1:2*m+numel(others));
  z(others(binary(others))) = round(z(others(binary(others))));
end

% How many regions the slice shows, counted up to 2 only (all that the choice needs).
function n = drawn_count(P, ax, at, binary, lo, hi)
  pieces = slice_pieces(P, ax, at, binary, lo, hi, 2);
  n = numel(unique([pieces.region]));
end

% The polygons of the regions in the slice: one per region, or per band of a binary axis;
% with `enough`, it stops once that many regions are found.
function pieces = slice_pieces(P, ax, at, binary, lo, hi, enough)
  if nargin < 7
    enough = Inf;
  end
  pieces = struct('region', {}, 'x', {}, 'y', {});
  found = 0;
  spans = cell(1, 2);
  for k = 1:2
    if k > numel(ax)
      spans{k} = [-0.5 0.5 NaN];            % a one-dimensional z: a band over the one axis
    elseif binary(ax(k))
      spans{k} = [-0.1 0.1 0; 0.9 1.1 1];   % drawn at 0 and at 1, the value held fixed
    else
      spans{k} = [lo(ax(k)) hi(ax(k)) NaN];
    end
  end
  for r = 1:P.n
    if found >= enough
      return;
    end
    H = [P.Hx{r} P.Hu{r}];
    K = P.K{r}(:);
    shown = false;
    for i = 1:rows(spans{1})
      for j = 1:rows(spans{2})
        sp = spans{1}(i, :);  sq = spans{2}(j, :);
        z = at;
        fixed = [~isnan(sp(3)) ~isnan(sq(3))];
        if fixed(1), z(ax(1)) = sp(3); end
        if numel(ax) > 1 && fixed(2), z(ax(2)) = sq(3); end
        free = ax(~fixed(1:numel(ax)));
        rest = setdiff(1:numel(z), free);
        a = zeros(rows(H), 2);
        for k = 1:numel(ax)
          if ~fixed(k)
            a(:, k) = H(:, ax(k));
          end
        end
        rhs = K - H(:, rest) * z(rest)';
        poly = [sp(1) sq(1); sp(2) sq(1); sp(2) sq(2); sp(1) sq(2)];
        poly = clip(poly, a, rhs);
        area = polyarea_(poly);
        if rows(poly) >= 3 && area > 1e-12 * (sp(2) - sp(1)) * (sq(2) - sq(1))
          pieces(end+1) = struct('region', r, 'x', poly(:, 1), 'y', poly(:, 2));
          shown = true;
        end
      end
    end
    found = found + shown;
  end
end

% The part of the convex polygon where a(:, 1) p + a(:, 2) q <= c, row by row.
function poly = clip(poly, a, c)
  for r = 1:rows(a)
    if isempty(poly)
      return;
    end
    scale = abs(c(r)) + max(abs(poly * a(r, :)'));
    tol = 1e-12 * (scale + 1e-300);
    if all(abs(a(r, :)) <= 1e-14 * (1 + abs(c(r))))
      if c(r) < -1e-9 * (1 + abs(c(r)))
        poly = zeros(0, 2);
      end
      continue;
    end
    s = poly * a(r, :)' - c(r);
    next = [2:rows(poly) 1];
    out = zeros(0, 2);
    for k = 1:rows(poly)
      if s(k) <= tol
        out(end+1, :) = poly(k, :);
      end
      n = next(k);
      if (s(k) < -tol && s(n) > tol) || (s(k) > tol && s(n) < -tol)
        t = s(k) / (s(k) - s(n));
        out(end+1, :) = poly(k, :) + t * (poly(n, :) - poly(k, :));
      end
    end
    poly = out;
  end
end

function A = polyarea_(poly)
  if rows(poly) < 3
    A = 0;
    return;
  end
  x = poly(:, 1);  y = poly(:, 2);
  A = abs(sum(x .* y([2:end 1]) - x([2:end 1]) .* y)) / 2;
end

% Regions whose A, B, f, AL, BL, fL agree within a relative 1e-9 share a class, numbered in
% order of first appearance.
function cls = dynamics_classes(P)
  cls = zeros(1, P.n);
  reps = [];
  for r = 1:P.n
    for c = 1:numel(reps)
      if same_dynamics(P, r, reps(c))
        cls(r) = c;
        break;
      end
    end
    if cls(r) == 0
      reps(end+1) = r;
      cls(r) = numel(reps);
    end
  end
end

function same = same_dynamics(P, r, s)
  same = true;
  for f = {'A', 'B', 'f', 'AL', 'BL', 'fL'}
    a = P.(f{1}){r};  b = P.(f{1}){s};
    if ~isequal(size(a), size(b))
      same = false;
    elseif ~isempty(a)
      scale = 1 + max(max(abs(a(:))), max(abs(b(:))));
      same = same && max(abs(a(:) - b(:))) <= 1e-9 * scale;
    end
    if ~same
      return;
    end
  end
end

% Seven well-told colours for up to seven dynamics, else evenly spread hues, lightened.
function palette = class_colours(n)
  if n <= 7
    palette = lines(7);
  else
    palette = 0.25 + 0.75 * hsv(n);
  end
end

function label = dynamics_label(c, classes, drawn)
  members = drawn(classes(drawn) == c);
  listed = arrayfun(@(r) sprintf('%d', r), members(1:min(end, 4)), 'UniformOutput', false);
  label = sprintf('dynamics %d: region', c);
  if numel(members) > 1
    label = [label 's'];
  end
  label = [label ' ' strjoin(listed, ', ')];
  if numel(members) > 4
    label = sprintf('%s and %d more', label, numel(members) - 4);
  end
end

function [xl, yl] = axis_limits(ax, lo, hi, binary)
  lim = zeros(2, 2);
  for k = 1:2
    if k > numel(ax)
      lim(k, :) = [-1 1];
    elseif binary(ax(k))
      lim(k, :) = [-0.5 1.5];
    else
      lim(k, :) = [lo(ax(k)) hi(ax(k))];
    end
  end
  xl = lim(1, :);
  yl = lim(2, :);
end
