function [x, u] = point_args(P, x, u, caller)
% POINT_ARGS  The state x (P.nx entries) and the input u (P.nu entries) of a point as columns;
% u may be left out (or []) when P has no input. Refuses other values, naming `caller` and
% what the value given is.
  if nargin < 3 || (isempty(u) && P.nu == 0)
    u = zeros(0, 1);
  end
  check_part(x, 'x', 'P.nx', P.nx, caller);
  check_part(u, 'u', 'P.nu', P.nu, caller);
  x = double(x(:));
  u = double(u(:));
end

function check_part(v, name, count, n, caller)
  if ~isnumeric(v) && ~islogical(v)
    what = sprintf('a %s value', class(v));
  elseif numel(v) ~= n
    what = sprintf('%d', numel(v));
  elseif ~isreal(v)
    what = sprintf('%d complex numbers', numel(v));
  else
    return;
  end
  error('tessela:badPoint', '%s: %s must hold %s = %d real numbers, not %s', caller, name, ...
        count, n, what);
end
