function [ok, lo, hi] = bound_rows_box(P)
% BOUND_ROWS_BOX  The box of the rows [I 0; -I 0; 0 I; 0 -I] that tessela appends to every region.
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
