%TESSELA_SUMMARY  What a PWA system or an MLD model holds, in a few lines.
%
%   tessela_summary(P)
%   text = tessela_summary(P)
%   tessela_summary(S)
%
%   Variables are called by the names the record carries (P.names or S.names of a model
%   compiled from HYSDEL text, or of a result of one read by tessela_read), else x1 ... u1 ...
%
%   For a PWA system P (as tessela returns it, or tessela_read reads it): the regions, the
%   distinct dynamics (A, B, f, AL, BL, fL equal within a relative 1e-9), the modes, the
%   variables (which are binary), the box of the bound rows, the rows per region, and the
%   largest and the smallest region by the Chebyshev radius of their real coordinates (the
%   binary ones held at the region's first mode; one LP each, by glpk). For an MLD record S:
%   its sizes and which variables are binary. The text is that of the tool's `tessela info`.
%   Without an output it is printed.
%
%   Example:
%       P = tessela(S, 10, 1, struct('quiet', 1));
%       tessela_summary(P)
%
%   See also: tessela, tessela_plot.
function text = tessela_summary(R)
  if nargin < 1
    print_usage();
  end
  if isstruct(R) && isfield(R, 'E1')
    text = sprintf('MLD model: nd = %d binary and nz = %d real auxiliary variables, ne = %d inequality %s\n%s', ...
                   R.nd, R.nz, R.ne, plural(R.ne, 'row'), sizes(R));
  else
    check_pwa(R, 'tessela_summary');
    text = pwa_summary(R);
  end
  if nargout == 0
    printf('%s', text);
    clear text;
  end
end

function text = pwa_summary(P)
  modes = zeros(0, numel(P.logic{1}(:, 1)));
  for r = 1:P.n
    modes = [modes; P.logic{r}'];
  end
  text = sprintf('PWA system: %d %s, %d distinct dynamics, %d %s\n%s', P.n, plural(P.n, 'region'), ...
                 max([dynamics_classes(P) 0]), rows(unique(modes, 'rows')), ...
                 plural(rows(unique(modes, 'rows')), 'mode'), sizes(P));
  [ok, lo, hi] = bound_rows_box(P);
  if ok
    names = variable_names(P);
    items = arrayfun(@(k) sprintf(' %s in [%g, %g]', names{k}, lo(k), hi(k)), 1:numel(names), ...
                     'UniformOutput', false);
    text = [text sprintf('  box:%s\n', strjoin(items, ','))];
  else
    text = [text sprintf('  box: unknown (the regions carry no bound rows)\n')];
  end
  if P.n == 0
    return;
  end
  counts = cellfun(@numel, P.K);
  radius = arrayfun(@(r) real_radius(P, r), 1:P.n);
  [largest, i] = max(radius);
  [smallest, j] = min(radius);
  text = [text sprintf('  rows per region: %d to %d (mean %.1f)\n', min(counts), max(counts), mean(counts)) ...
          sprintf('  largest region: %d (Chebyshev radius %.4g); smallest: %d (Chebyshev radius %.4g)\n', ...
                  i, largest, j, smallest)];
end

% The Chebyshev radius of region r in its real coordinates, the binary ones at its first mode.
function rad = real_radius(P, r)
  real_ = [1:P.nxr, P.nx + (1:P.nur)];
  binary = [P.nxr + 1:P.nx, P.nx + P.nur + (1:P.nub)];
  H = [P.Hx{r} P.Hu{r}];
  K = P.K{r}(:);
  logic = P.logic{r};
  if ~isempty(binary) && rows(logic) >= numel(binary) && columns(logic) > 0
    K = K - H(:, binary) * logic(1:numel(binary), 1);
  end
  H = H(:, real_);
  rad = 0;
  if isempty(real_)
    return;
  end
  n = numel(real_);
  A = [H sqrt(sum(H .^ 2, 2))];
  [x, rad, status] = glpk([zeros(n, 1); 1], A, K, [-Inf(n, 1); 0], [], repmat('U', 1, rows(A)), ...
                          repmat('C', 1, n + 1), -1, struct('msglev', 0));
  if status ~= 0
    rad = NaN;
  end
end

function s = sizes(R)
  names = variable_names(R);
  s = sprintf('  state x: nx = %d (%s); input u: nu = %d (%s)\n', R.nx, kinds(names(1:R.nx), R.nxr, R.nxb), ...
              R.nu, kinds(names(R.nx+1:end), R.nur, R.nub));
end

% The names of x, then u: those the record carries (R.names.x, R.names.u, as a compiled model
% or a result of one has them), else x1 ... u1 ...
function names = variable_names(R)
  names = [arrayfun(@(k) sprintf('x%d', k), 1:R.nx, 'UniformOutput', false) ...
           arrayfun(@(k) sprintf('u%d', k), 1:R.nu, 'UniformOutput', false)];
  if isfield(R, 'names') && isstruct(R.names) && isfield(R.names, 'x') && isfield(R.names, 'u') ...
     && iscellstr(R.names.x) && iscellstr(R.names.u) ...
     && numel(R.names.x) == R.nx && numel(R.names.u) == R.nu
    names = [R.names.x(:)' R.names.u(:)'];
  end
end

% "x1 ... x3 real, x4 binary": the variables of one kind, named.
function s = kinds(names, nreal, nbinary)
  parts = {};
  if nreal > 0
    parts{end+1} = [span(names, 1, nreal) ' real'];
  end
  if nbinary > 0
    parts{end+1} = [span(names, nreal + 1, nreal + nbinary) ' binary'];
  end
  s = strjoin(parts, ', ');
  if isempty(s)
    s = 'none';
  end
end

function s = span(names, from, to)
  if from == to
    s = names{from};
  elseif from + 1 == to
    s = sprintf('%s, %s', names{from}, names{to});
  else
    s = sprintf('%s ... %s', names{from}, names{to});
  end
end

function s = plural(n, word)
  s = word;
  if n ~= 1
    s = [word 's'];
  end
end
