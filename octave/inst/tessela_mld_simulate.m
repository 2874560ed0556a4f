%TESSELA_MLD_SIMULATE  A trajectory of the MLD model itself under a sequence of inputs.
%
%   X = tessela_mld_simulate(S, x0, U)
%   [X, D, Z] = tessela_mld_simulate(S, x0, U)
%   [X, D, Z, problem] = tessela_mld_simulate(S, x0, U)
%
%   Starts at the state x0 and takes one step of the MLD record S per input U(:, k), as
%   tessela_mld_step does. X holds the states as columns, X(:, 1) = x0 and X(:, k+1) the state
%   after input k; D(:, k) and Z(:, k) are the delta and z of step k.
%
%   A step at which the model is infeasible or not well posed ends the call with an error
%   naming the step (identifiers tessela:infeasible, tessela:notWellPosed). With the fourth
%   output there is no error: X, D and Z then hold the steps before that one, and problem
%   says what is wrong ('' when the trajectory ran to its end).
%
%   Arguments:
%     S     the MLD record that tessela converts
%     x0    the initial state, S.nx numbers
%     U     the inputs: an S.nu-by-N matrix, one column per step (a row or a column of N
%           numbers when S.nu is 1; zeros(0, N) for N steps of a model without input)
%
%   Example: the PWA system and its model step alike
%       P = tessela(S, 10, 1);
%       U = 0.5 * ones(1, 50);
%       max(max(abs(tessela_simulate(P, [3; -2], U) - tessela_mld_simulate(S, [3; -2], U))))
%
%   See also: tessela_mld_step, tessela_simulate, tessela_check.
function [X, D, Z, problem] = tessela_mld_simulate(S, x0, U)
  if nargin < 3
    print_usage();
  end
  if isstruct(S) && isfield(S, 'nu') && isequal(S.nu, 1) && isvector(U)
    U = U(:)';
  end
  r = package_entry('tessela_mld_simulate', nargout < 4, '__mld_simulate__', S, double(x0), double(U));
  X = r.X;
  D = r.D;
  Z = r.Z;
  problem = r.message;
end
