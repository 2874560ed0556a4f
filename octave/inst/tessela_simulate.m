%TESSELA_SIMULATE  A trajectory of a PWA system under a sequence of inputs.
%
%   X = tessela_simulate(P, x0, U)
%   [X, regions] = tessela_simulate(P, x0, U)
%
%   Starts at the state x0 and applies the inputs U(:, 1), U(:, 2), ... one step each, as
%   tessela_step does. X holds the states as columns, X(:, 1) = x0 and X(:, k+1) the state
%   after input k; regions(k) is the region used in step k. A state and input that no region
%   holds is an error (identifier tessela:noRegion) naming the step and the point.
%
%   Arguments:
%     P     the PWA record returned by tessela (or read by tessela_read)
%     x0    the initial state, P.nx numbers
%     U     the inputs: a P.nu-by-N matrix, one column per step (a row or a column of N
%           numbers when P.nu is 1; zeros(0, N) for N steps of a system without input)
%
%   Example:
%       P = tessela(S, 10, 1);
%       X = tessela_simulate(P, [3; -2], 0.5 * ones(1, 20));
%       plot(X(1, :), X(2, :), 'o-');
%
%   See also: tessela, tessela_step.
function [X, regions] = tessela_simulate(P, x0, U)
  if nargin < 3
    print_usage();
  end
  check_pwa(P, 'tessela_simulate');
  if P.nu == 1 && isvector(U)
    U = U(:)';
  end
  if ~(isnumeric(U) || islogical(U)) || ~isreal(U) || ndims(U) > 2 || rows(U) ~= P.nu
    error('tessela:badInput', 'tessela_simulate: U must have P.nu = %d rows, one column per step', P.nu);
  end
  x = point_args(P, x0, zeros(P.nu, 1), 'tessela_simulate');
  steps = columns(U);
  X = zeros(P.nx, steps + 1);
  X(:, 1) = x;
  regions = zeros(1, steps);
  for k = 1:steps
    try
      [X(:, k + 1), regions(k)] = tessela_step(P, X(:, k), U(:, k));
    catch err
      if strcmp(err.identifier, 'tessela:noRegion')
        error('tessela:noRegion', 'tessela_simulate: step %d: no region of P holds the point %s', ...
              k, point_text(X(:, k), U(:, k)));
      end
      rethrow(err);
    end
  end
end
