%TESSELA_FIND  The regions of a PWA system that hold a point.
%
%   i = tessela_find(P, x, u)
%   i = tessela_find(P, x, u, tol)
%
%   Returns the indices (a row, in increasing order) of the regions of P, as tessela returns
%   it, that hold the point (x, u): P.Hx{i} x + P.Hu{i} u <= P.K{i}. A point on a facet
%   shared by two regions lies in both; a point in no region gives [] (tessela leaves thin
%   slabs of width 1e-6 along region facets uncovered, and the box outside the bounds).
%
%   Arguments:
%     P     the PWA record returned by tessela (or read by tessela_read)
%     x     the state, P.nx numbers (real components first, then the binary ones)
%     u     the input, P.nu numbers; may be left out when P.nu is 0
%     tol   how far a row may be violated, relative to the row's largest coefficient
%           (at least 1): default 1e-9
%
%   Example:
%       P = tessela(S, 10, 1);
%       i = tessela_find(P, [3; -2], 0.5)     % e.g. 1
%
%   See also: tessela, tessela_step, tessela_plot.
function i = tessela_find(P, x, u, tol)
  if nargin < 2
    print_usage();
  end
  check_pwa(P, 'tessela_find');
  if nargin < 3
    u = [];
  end
  if nargin < 4
    tol = 1e-9;
  elseif ~(isnumeric(tol) && isscalar(tol) && isreal(tol) && tol >= 0)
    error('tessela:badTolerance', 'tessela_find: tol must be one number of at least 0');
  end
  [x, u] = point_args(P, x, u, 'tessela_find');
  holds = false(1, P.n);
  for r = 1:P.n
    H = [P.Hx{r} P.Hu{r}];
    slack = tol * max(1, max(abs(H), [], 2));
    holds(r) = all(H * [x; u] - P.K{r}(:) <= slack);
  end
  i = find(holds);
end
