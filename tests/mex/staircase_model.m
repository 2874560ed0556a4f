function S = staircase_model(n, xmax)
% STAIRCASE_MODEL  A one-state MLD model with n thresholds t_k spread evenly over
% (-xmax, xmax): x(k+1) = 0.5 x + 0.5 u + 0.1 sum_k d_k, d_k = [x >= t_k] written with big-M
% rows. Its PWA form has n + 1 regions, the strips between the thresholds.
  t = -xmax + 2 * xmax * (1:n)' / (n + 1);
  S.nx = 1;  S.nxr = 1;  S.nxb = 0;  S.nu = 1;  S.nur = 1;  S.nub = 0;
  S.nd = n;  S.nz = 0;  S.ne = 2 * n;
  S.A = 0.5;  S.B1 = 0.5;  S.B2 = 0.1 * ones(1, n);  S.B3 = zeros(1, 0);
  % d_k = 0 implies x <= t_k:  x - t_k <= (xmax - t_k) d_k
  % d_k = 1 implies x >= t_k:  t_k - x <= (xmax + t_k) (1 - d_k)
  S.E1 = zeros(2 * n, 1);
  S.E2 = [-diag(xmax - t); diag(xmax + t)];
  S.E3 = zeros(2 * n, 0);
  S.E4 = [-ones(n, 1); ones(n, 1)];
  S.E5 = [t; xmax * ones(n, 1)];
end
