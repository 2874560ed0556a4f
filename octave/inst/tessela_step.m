%TESSELA_STEP  The next state of a PWA system.
%
%   xnext = tessela_step(P, x, u)
%   [xnext, i] = tessela_step(P, x, u)
%
%   Applies the affine dynamics of the region of P that holds the point (x, u), the first
%   one when the point lies on a facet shared by several (tessela_find gives them all):
%       xr(k+1) = P.A{i} xr + P.B{i} ur + P.f{i},  xb(k+1) = P.AL{i} xr + P.BL{i} ur + P.fL{i}
%   where xr and ur are the real components of x and u. xnext = [xr(k+1); xb(k+1)], and i is
%   the region used. A point that no region holds is an error (identifier tessela:noRegion)
%   that names the point.
%
%   Arguments:
%     P     the PWA record returned by tessela (or read by tessela_read)
%     x     the state, P.nx numbers
%     u     the input, P.nu numbers; may be left out when P.nu is 0
%
%   Example:
%       P = tessela(S, 10, 1);
%       xnext = tessela_step(P, [3; -2], 0.5)
%
%   See also: tessela, tessela_find, tessela_simulate.
function [xnext, i] = tessela_step(P, x, u)
  if nargin < 2
    print_usage();
  end
  check_pwa(P, 'tessela_step');
  if nargin < 3
    u = [];
  end
  [x, u] = point_args(P, x, u, 'tessela_step');
  i = tessela_find(P, x, u);
  if isempty(i)
    error('tessela:noRegion', 'tessela_step: no region of P holds the point %s', point_text(x, u));
  end
  i = i(1);
  xr = x(1:P.nxr);
  ur = u(1:P.nur);
  xnext = [P.A{i} * xr + P.B{i} * ur + P.f{i}(:); P.AL{i} * xr + P.BL{i} * ur + P.fL{i}(:)];
end
