%TESSELA_MLD_STEP  One step of the MLD model itself.
%
%   xnext = tessela_mld_step(S, x, u)
%   [xnext, delta, z] = tessela_mld_step(S, x, u)
%   [xnext, delta, z, problem] = tessela_mld_step(S, x, u)
%
%   Solves the inequalities of the MLD record S at the state x and the input u,
%       E2 delta + E3 z <= E1 u + E4 x + E5   (delta binary, z real),
%   by a MILP for a feasible (delta, z), and returns the next state
%       xnext = A x + B1 u + B2 delta + B3 z.
%   It then asks, one MILP pair per component of xnext that delta and z move, for the least
%   and the largest value that component can take: the model is well posed at (x, u) when
%   there is a single next state. The MILPs are GLPK's, inside the MEX file tessela.
%
%   Where the model has no feasible (delta, z) the call fails (identifier
%   tessela:infeasible); where it allows several next states it fails naming two of them
%   (tessela:notWellPosed). With the fourth output it fails in neither case: problem then
%   says what is wrong ('' when nothing is), and xnext, delta, z are [] when the model is
%   infeasible at (x, u).
%
%   Arguments:
%     S     the MLD record that tessela converts (fields nx ... nz, A, B1 ... E5)
%     x     the state, S.nx numbers (binary states 0 or 1)
%     u     the input, S.nu numbers (binary inputs 0 or 1); may be left out when S.nu is 0
%
%   Example:
%       [xnext, delta] = tessela_mld_step(S, [3; -2], 0.5)
%
%   See also: tessela_mld_simulate, tessela_step, tessela_check.
function [xnext, delta, z, problem] = tessela_mld_step(S, x, u)
  if nargin < 2
    print_usage();
  end
  if nargin < 3
    u = zeros(0, 1);
  end
  r = package_entry('tessela_mld_step', nargout < 4, '__mld_step__', S, double(x), double(u));
  xnext = r.next;
  delta = r.delta;
  z = r.z;
  problem = r.message;
end
