%TESSELA_PLOT  Draw a slice of the partition of a PWA system.
%
%   h = tessela_plot(P)
%   h = tessela_plot(P, name, value, ...)
%
%   Draws the regions of P, as tessela returns it, into the current axes: the regions that
%   meet the slice in an area, coloured so that two regions of different dynamics that share
%   an edge differ (regions whose A, B, f, AL, BL, fL agree within a relative 1e-9 have one
%   dynamics and one colour; the same greedy colouring as the tool's SVG), each with its
%   region number where the number fits inside it, a legend of at most 20 of the dynamics
%   drawn, and a title that names the plane, the slice and how many regions it shows. The
%   slice is the plane of two
%   coordinates of z = [x; u], the others held at fixed values, as in the command-line
%   tool's plot. A binary coordinate on an axis is drawn at its two values only: each region
%   appears as a band at 0 and/or at 1. Returns the patch handles: one patch per colour,
%   holding (as Faces and Vertices) the polygons of every region of that colour. When P
%   names its variables (P.names.x and P.names.u, as tessela_read gives them for a result of
%   a model compiled from HYSDEL text), the axes and the title are labelled with these names.
%
%   Options (name, value):
%     'axes'   the two coordinates on the horizontal and vertical axis: 1-based indices into
%              z ([1 3]) or names ({'x1', 'u1'} or 'x1,u1', or the model's names, below).
%              Default: the first two real coordinates (binary ones only when fewer than two
%              are real). Three real
%              coordinates ([1 2 3] or 'x1,x2,x3') give a 3-D view: each region's solid in the
%              slice, a translucent patch with one face per facet, in 3-D axes.
%     'at'     the values of the other coordinates, in the order of z (binary ones 0 or 1),
%              used as given. Default: the slice through 0 or through the Chebyshev centre
%              of a region (binary values rounded) that meets the most regions, the first of
%              equals, as the command-line tool chooses it.
%     'xmax', 'umax'  the box to draw; default: the box of the bound rows that tessela
%              appends to every region, or 10000 when there are none (with a warning).
%
%   Example:
%       P = tessela(S, 10, 1);
%       h = tessela_plot(P);                  % x1 against x2 at u1 = 0 (or a better u1)
%       tessela_plot(P, 'axes', 'x1,u1', 'at', 2);
%       tessela_plot(P, 'axes', 'x1,x2,u1');  % a 3-D view (needs nx + nu >= 3)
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
  axis_names = model_names(P, names);
  ax = plot_axes(opts.axes, names, binary, axis_names);
  others = setdiff(1:N, ax);
  if isempty(opts.at)
    at = zeros(1, N);
    if ~isempty(others)
      at = package_entry('tessela_plot', false, '__plot_slice__', P, ax, lo, hi);
    end
  else
    at = given_at(opts.at, others, names, binary);
  end
  if numel(ax) == 3
    h = draw_solids(P, ax, others, at, lo, hi, axis_names);
    return;
  end
  pieces = slice_pieces(P, ax, at, binary, lo, hi);
  classes = dynamics_classes(P);
  [xlim_, ylim_] = axis_limits(ax, lo, hi, binary);
  colours = colour_classes(classes, pieces, diff(xlim_), diff(ylim_));
  rgb = palette_rgb(max([colours 0]) + 1);

  held = ishold();
  hold on;
  % One patch object per colour, holding the polygons of every region of that colour (a
  % graphics object per region would cost seconds for a thousand regions).
  h = zeros(0, 1);
  piece_colour = arrayfun(@(k) colours(classes(pieces(k).region)), 1:numel(pieces));
  for c = unique(piece_colour)
    sel = find(piece_colour == c);
    counts = arrayfun(@(k) numel(pieces(k).x), sel);
    faces = NaN(numel(sel), max(counts));
    first = cumsum([0 counts(1:end-1)]);
    for j = 1:numel(sel)
      faces(j, 1:counts(j)) = first(j) + (1:counts(j));
    end
    vertices = [vertcat(pieces(sel).x) vertcat(pieces(sel).y)];
    h(end+1, 1) = patch('Faces', faces, 'Vertices', vertices, 'FaceColor', rgb(c + 1, :), ...
                        'EdgeColor', [0.2 0.2 0.2]);
  end
  axis([xlim_ ylim_]);
  drawn = unique([pieces.region]);
  shown = unique(classes(drawn), 'stable');
  if ~isempty(shown)
    % At most 20 entries (fewer where the figure is too low for them), then "and N more
    % dynamics", each on a patch of no area.
    most = max(3, min(20, floor((get(gcf, 'position')(4) - 60) / 15)));
    listed = shown(1:min(end, most + (numel(shown) == most + 1)));
    labels = arrayfun(@(c) dynamics_label(c, classes, drawn), listed, 'UniformOutput', false);
    corner = [xlim_(1) ylim_(1)];
    proxy = @(colour, edge) patch(corner([1 1 1]), corner([2 2 2]), colour, 'EdgeColor', edge);
    handles = arrayfun(@(c) proxy(rgb(colours(c) + 1, :), [0.2 0.2 0.2]), listed);
    if numel(listed) < numel(shown)
      handles(end+1) = proxy([1 1 1], [1 1 1]);
      labels{end+1} = sprintf('and %d more dynamics', numel(shown) - numel(listed));
    end
    set(legend(handles, labels{:}, 'Location', 'eastoutside'), 'FontSize', 7);
  end
  draw_labels(pieces, xlim_, ylim_);   % in the axes the legend left
  if ~held
    hold off;
  end
  xlabel(axis_names{ax(1)}, 'Interpreter', 'none');
  if numel(ax) > 1
    ylabel(axis_names{ax(2)}, 'Interpreter', 'none');
  end
  set_title(title_lines(axis_names, ax, others, at, numel(drawn), P.n));
end

% The title lines; gnuplot's titles hold one line: there, the lines joined, in a smaller font
% where the line would not fit the figure.
function set_title(lines)
  font = 9;
  if strcmp(graphics_toolkit(), 'gnuplot')
    lines = strjoin(lines, '; ');
    units = get(gca, 'units');
    set(gca, 'units', 'pixels');
    box = get(gca, 'position');
    set(gca, 'units', units);
    centre = box(1) + box(3) / 2;
    width = 2 * min(centre, get(gcf, 'position')(3) - centre);   % the title is centred on the axes
    font = max(5, min(font, floor(width / (1.25 * numel(lines)))));
  end
  title(lines, 'FontSize', font, 'Interpreter', 'none');
end

% The names of the coordinates that the model gave (P.names.x, P.names.u, as tessela_read
% reads them from a result file of a compiled model), else x1 ... u1 ...
function labels = model_names(P, names)
  labels = names;
  if isfield(P, 'names') && isstruct(P.names) && isfield(P.names, 'x') && isfield(P.names, 'u') ...
     && iscellstr(P.names.x) && iscellstr(P.names.u) ...
     && numel(P.names.x) == P.nx && numel(P.names.u) == P.nu
    labels = [P.names.x(:)' P.names.u(:)'];
  end
end

% The 3-D view: each region's solid in the slice (faces and vertices from the library), one
% translucent patch of triangles per dynamics (gnuplot fills triangles only in 3-D), the
% facets' edges as one line, a legend of at most 20 dynamics and the title of a plot.
function h = draw_solids(P, ax, others, at, lo, hi, names)
  r = package_entry('tessela_plot', false, '__plot_solids__', P, ax, at, lo, hi);
  classes = dynamics_classes(P);
  drawn = r.region;
  shown = unique(classes(drawn), 'stable');
  rgb = palette_rgb(max([classes 0]));
  held = ishold();
  hold on;
  h = zeros(0, 1);
  edges = zeros(0, 3);
  for c = shown
    triangles = zeros(0, 3);
    vertices = zeros(0, 3);
    for k = find(classes(drawn) == c)
      V = r.vertices{k};
      for f = 1:rows(r.faces{k})
        F = r.faces{k}(f, :);
        F = F(~isnan(F));
        triangles = [triangles; rows(vertices) + [repmat(F(1), numel(F) - 2, 1) F(2:end-1)' F(3:end)']];
        edges = [edges; V(F([1:end 1]), :); NaN(1, 3)];
      end
      vertices = [vertices; V];
    end
    h(end+1, 1) = patch('Faces', triangles, 'Vertices', vertices, 'FaceColor', rgb(c, :), ...
                        'FaceAlpha', 0.35, 'EdgeColor', 'none');
  end
  if ~isempty(edges)
    line(edges(:, 1), edges(:, 2), edges(:, 3), 'Color', [0.2 0.2 0.2], 'LineWidth', 0.5);
  end
  if ~held
    hold off;
  end
  view(3);
  axis([lo(ax(1)) hi(ax(1)) lo(ax(2)) hi(ax(2)) lo(ax(3)) hi(ax(3))]);
  xlabel(names{ax(1)}, 'Interpreter', 'none');
  ylabel(names{ax(2)}, 'Interpreter', 'none');
  zlabel(names{ax(3)}, 'Interpreter', 'none');
  if ~isempty(shown)
    % At most 20 entries, then "and N more dynamics" on a patch of no area.
    listed = 1:min(numel(shown), 20 + (numel(shown) == 21));
    labels = arrayfun(@(c) dynamics_label(c, classes, drawn), shown(listed), 'UniformOutput', false);
    handles = h(listed);
    if numel(listed) < numel(shown)
      handles(end+1) = patch(lo(ax(1)) * [1 1 1], lo(ax(2)) * [1 1 1], lo(ax(3)) * [1 1 1], [1 1 1], ...
                             'EdgeColor', [1 1 1]);
      labels{end+1} = sprintf('and %d more dynamics', numel(shown) - numel(listed));
    end
    set(legend(handles, labels{:}, 'Location', 'eastoutside'), 'FontSize', 7);
  end
  set_title(title_lines(names, ax, others, at, numel(drawn), P.n));
end

% The plane, the values that fix the slice (wrapped at 95 characters) and how many regions it
% shows: the lines of the tool's SVG title.
function lines = title_lines(names, ax, others, at, drawn, n)
  parts = arrayfun(@(k) sprintf('%s = %g', names{k}, at(k)), others, 'UniformOutput', false);
  lines = {sprintf('PWA regions over (%s)', strjoin(names(ax), ', '))};
  wrapped = {};
  for k = 1:numel(parts)
    part = parts{k};
    if k == 1
      part = ['at ' part];
    end
    if ~isempty(wrapped) && numel(wrapped{end}) + 2 + numel(part) <= 95
      wrapped{end} = [wrapped{end} ', ' part];
    else
      wrapped{end+1} = part;
    end
  end
  plural = 's';
  if n == 1
    plural = '';
  end
  lines = [lines wrapped {sprintf('%d of %d region%s in this slice', drawn, n, plural)}];
end

% The region numbers, each only where its text fits inside its polygon (so that none overlaps
% another), judged in pixels of the current axes.
function draw_labels(pieces, xl, yl)
  units = get(gca, 'units');
  set(gca, 'units', 'pixels');
  box = get(gca, 'position');
  set(gca, 'units', units);
  scale = [box(3) / diff(xl), box(4) / diff(yl)];
  for k = 1:numel(pieces)
    poly = [pieces(k).x(:) * scale(1), pieces(k).y(:) * scale(2)];
    centre = mean(poly, 1);
    label = sprintf('%d', pieces(k).region);
    if label_fits(poly, centre, 4.5 * numel(label) + 2, 7)
      text(centre(1) / scale(1), centre(2) / scale(2), label, ...
           'HorizontalAlignment', 'center', 'VerticalAlignment', 'middle', 'FontSize', 8);
    end
  end
end

function fits = label_fits(poly, c, half_w, half_h)
  next = [2:rows(poly) 1];
  sign_ = sign(sum(poly(:, 1) .* poly(next, 2) - poly(next, 1) .* poly(:, 2)));
  corners = [c(1) - half_w, c(2) - half_h; c(1) + half_w, c(2) - half_h;
             c(1) + half_w, c(2) + half_h; c(1) - half_w, c(2) + half_h];
  e = poly(next, :) - poly;
  fits = true;
  for j = 1:4
    cross = e(:, 1) .* (corners(j, 2) - poly(:, 2)) - e(:, 2) .* (corners(j, 1) - poly(:, 1));
    fits = fits && all(sign_ * cross >= 0);
  end
end

% The colour index of every dynamics class, as the tool's SVG gives it: classes in order, each
% takes the least index that no class it shares an edge with (in the slice) already has.
function colour = colour_classes(classes, pieces, span_p, span_q)
  n = max([classes 0]);
  colour = zeros(1, n);
  if isempty(pieces)
    return;
  end
  tol = 1e-3;
  m = numel(pieces);
  b = zeros(m, 4);
  for k = 1:m
    b(k, :) = [min(pieces(k).x) / span_p, max(pieces(k).x) / span_p, ...
               min(pieces(k).y) / span_q, max(pieces(k).y) / span_q];
  end
  meet = b(:, 1) <= b(:, 2)' + tol & b(:, 1)' <= b(:, 2) + tol & ...
         b(:, 3) <= b(:, 4)' + tol & b(:, 3)' <= b(:, 4) + tol;
  pc = classes([pieces.region]);
  meet = triu(meet & pc(:) ~= pc(:)', 1);
  touch = false(n, n);
  [i, j] = find(meet);
  for k = 1:numel(i)
    ci = pc(i(k));  cj = pc(j(k));
    if ~touch(ci, cj) && share_edge(pieces(i(k)), pieces(j(k)), span_p, span_q, tol)
      touch(ci, cj) = true;
      touch(cj, ci) = true;
    end
  end
  colour(:) = -1;
  for c = 1:n
    taken = colour(touch(c, :) & colour >= 0);
    k = 0;
    while any(taken == k)
      k = k + 1;
    end
    colour(c) = k;
  end
end

% Whether two convex polygons share a piece of an edge longer than tol, within tol across it,
% with the plotted rectangle scaled to the unit square.
function yes = share_edge(a, b, span_p, span_q, tol)
  A = [a.x(:) / span_p, a.y(:) / span_q];
  B = [b.x(:) / span_p, b.y(:) / span_q];
  D = A([2:end 1], :) - A;                 % the edges of a, one per row
  len = hypot(D(:, 1), D(:, 2));
  U = D ./ max(len, realmin);
  B1 = B([2:end 1], :);                    % edge j of b runs from B(j, :) to B1(j, :)
  % Rows: edges of a; columns: edges of b.
  across = @(V) abs((V(:, 1)' - A(:, 1)) .* U(:, 2) - (V(:, 2)' - A(:, 2)) .* U(:, 1));
  along = @(V) (V(:, 1)' - A(:, 1)) .* U(:, 1) + (V(:, 2)' - A(:, 2)) .* U(:, 2);
  s0 = along(B);  s1 = along(B1);
  overlap = min(len, max(s0, s1)) - max(0, min(s0, s1));
  yes = any(any(len > tol & across(B) <= tol & across(B1) <= tol & overlap > tol));
end

% The colours of the indices 0 ... n-1 as RGB rows: the twelve of the tool's palette, then
% hues spread by the golden angle (HSL with saturation 0.6 and lightness 0.75).
function rgb = palette_rgb(n)
  hex = {'8dd3c7', 'ffffb3', 'bebada', 'fb8072', '80b1d3', 'fdb462', ...
         'b3de69', 'fccde5', 'd9d9d9', 'bc80bd', 'ccebc5', 'ffed6f'};
  rgb = zeros(max(n, 1), 3);
  for k = 0:rows(rgb) - 1
    if k < numel(hex)
      rgb(k + 1, :) = hex2dec(reshape(hex{k + 1}, 2, 3)')' / 255;
    else
      h = mod(k * 137, 360) / 60;  s = 0.6;  l = 0.75;
      C = (1 - abs(2 * l - 1)) * s;
      X = C * (1 - abs(mod(h, 2) - 1));
      sectors = [C X 0; X C 0; 0 C X; 0 X C; X 0 C; C 0 X];
      rgb(k + 1, :) = sectors(floor(h) + 1, :) + l - C / 2;
    end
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

function ax = plot_axes(given, names, binary, labels)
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
        hit = find(strcmp(labels, given{k}), 1);
      end
      if isempty(hit)
        error('tessela:plotOption', 'tessela_plot: ''%s'' is not a coordinate (%s)', given{k}, ...
              strjoin(names, ', '));
      end
      ax(k) = hit;
    end
  else
    ax = given(:)';
  end
  counts = min(2, N);
  if N >= 3
    counts = [2 3];
  end
  if ~any(numel(ax) == counts) || any(ax < 1 | ax > N | ax ~= fix(ax)) || numel(unique(ax)) ~= numel(ax)
    error('tessela:plotOption', 'tessela_plot: axes must name %s different coordinates of 1 to %d', ...
          strjoin(arrayfun(@num2str, counts, 'UniformOutput', false), ' or '), N);
  end
  if numel(ax) == 3 && any(binary(ax))
    error('tessela:plotOption', 'tessela_plot: a 3-D view needs three real coordinates; %s is binary', ...
          names{ax(find(binary(ax), 1))});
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

% The polygons of the regions in the slice: one per region, or per band of a binary axis.
function pieces = slice_pieces(P, ax, at, binary, lo, hi)
  pieces = struct('region', {}, 'x', {}, 'y', {});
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
    H = [P.Hx{r} P.Hu{r}];
    K = P.K{r}(:);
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
        end
      end
    end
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
    if all(s <= tol)
      continue;                            % the row cuts nothing off
    end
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
