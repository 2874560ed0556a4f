function [x, u] = point_args(P, x, u, caller)
% POINT_ARGS  The state x (P.nx entries) and the input u (P.nu entries) of a point as columns;
% u may be left out (or []) when P has no input. Refuses other sizes, naming `caller`.
  if nargin < 3 || (isempty(u) && P.nu == 0)
    u = zeros(0, 1);
  end
  if ~isnumeric(x) && ~islogical(x) || numel(x) ~= P.nx || ~isreal(x)
    error('tessela:badPoint', '%s: x must hold P.nx = %d real numbers, not %d', caller, P.nx, numel(x));
  end
  if ~isnumeric(u) && ~islogical(u) || numel(u) ~= P.nu || ~isreal(u)
    error('tessela:badPoint', '%s: u must hold P.nu = %d real numbers, not %d', caller, P.nu, numel(u));
  end
  x = double(x(:));
  u = double(u(:));
end
