function S = u_switch_model()
% U_SWITCH_MODEL  x(k+1) = 0.5 x + [0; 1] u + [1; 0] d with d = [x1 + 10 u >= 12] (big-M rows,
% |x| <= 10, |u| <= 1): two regions with different dynamics, whose border x1 = 12 - 10 u lies
% outside the box in the slice u = 0, so that slice of x1 and x2 shows one region only.
  S.nx = 2;  S.nxr = 2;  S.nxb = 0;  S.nu = 1;  S.nur = 1;  S.nub = 0;
  S.nd = 1;  S.nz = 0;  S.ne = 2;
  S.A = 0.5 * eye(2);  S.B1 = [0; 1];  S.B2 = [1; 0];  S.B3 = zeros(2, 0);
  % d = 0 implies x1 + 10 u - 12 <= 0:  x1 + 10 u - 12 <= 8 d
  % d = 1 implies x1 + 10 u - 12 >= 0:  12 - x1 - 10 u <= 32 (1 - d)
  S.E1 = [-10; 10];
  S.E2 = [-8; 32];
  S.E3 = zeros(2, 0);
  S.E4 = [-1 0; 1 0];
  S.E5 = [12; 20];
end
