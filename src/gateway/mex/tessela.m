%TESSELA  Convert an MLD hybrid system into an equivalent piecewise affine system.
%
%   P = tessela(S)
%   P = tessela(S, xmax)
%   P = tessela(S, xmax, umax)
%   P = tessela(S, xmax, umax, options)
%
%   Converts the discrete-time hybrid system S in mixed logical dynamical (MLD) form
%
%       x(k+1) = A x(k) + B1 u(k) + B2 d(k) + B3 z(k)
%       E2 d(k) + E3 z(k) <= E1 u(k) + E4 x(k) + E5
%
%   (d binary, z real auxiliary variables) into a piecewise affine (PWA) system P that
%   covers the box |x| <= xmax, |u| <= umax region by region. The state and the input hold
%   their real components first: x = [xr; xb], u = [ur; ub].
%
%   Arguments:
%     S        record with the fields nx, nxr, nxb, nu, nur, nub, nd, nz, ne (counts) and
%              A, B1, B2, B3, E1, E2, E3, E4, E5 (real double matrices; a matrix with no
%              columns keeps its row count, e.g. B3 = zeros(nx, 0) when nz = 0).
%     xmax     bound on the states: a number for every state, or a vector of nx entries.
%              Absent or [] gives 10000 with the warning "No bounds on x specified".
%     umax     bound on the inputs, likewise (nu entries); absent or [] gives 10000 with
%              the warning "No bounds on u specified" (issued before the one on x).
%     options  record; missing fields take their defaults:
%                solver    "matlab"  "matlab" or "nag"; the LPs and MILPs are solved by
%                                    the library's own GLPK code either way
%                verbose   0         1 prints a line per examined facet
%                bounds    1         1 appends the box bounds as rows to every region
%                                    (binary components bounded to [-0.1, 1.1])
%                tighteps  1e-6      tolerance with which the merging compares the
%                                    dynamics of two regions
%                merge     "greedy"  "greedy" joins pairs whose union is convex, pass
%                                    after pass; "optimal" finds the fewest disjoint
%                                    convex regions per dynamics; "none" keeps the
%                                    exploration's regions
%                mergenodes 100000   node budget of the "optimal" search
%                mergetime 60        its time budget in seconds; a search cut short
%                                    warns (tessela:merge) and keeps its best merge
%                quiet     0         1 prints nothing (no banner, no progress lines,
%                                    no report); warnings and errors stay
%                threads   cores     threads of the exploration; 1 examines the regions
%                                    one after another. The result is the same for any
%                                    count; more than 4 per core are capped there, with
%                                    the warning tessela:threads
%                maxregions Inf      budgets of the exploration: regions found,
%                timelimit Inf       seconds. When one stops it, the regions found are
%                                    merged as usual, the warning tessela:incomplete
%                                    says how many pieces were left, and P.unexplored
%                                    holds them (a record array with fields A and b)
%              verbose, bounds and quiet must be one number or logical value (bounds may
%              also be [], which appends no rows), tighteps a number of at least 0 and
%              threads a positive whole number; a field that is no option draws the
%              warning tessela:options.
%
%   Result: P, a record with the fields n, A, B, f, Hx, Hu, K, AL, BL, fL, logic, nx, nxr,
%   nxb, nu, nur, nub. Region i (1 <= i <= P.n) is the polyhedron
%       P.Hx{i} x + P.Hu{i} u <= P.K{i}
%   on which
%       xr(k+1) = P.A{i} xr + P.B{i} ur + P.f{i},   xb(k+1) = P.AL{i} xr + P.BL{i} ur + P.fL{i},
%   and P.logic{i} holds the modes [xb; ub; d] that share the region (one per column).
%
%   Globals: after a call the global variables CRAi, CRBi (the box), MILPiter (MILPs
%   solved), REGiter (regions examined), LPiter and init hold the values of the call, also
%   when it failed; set "global DEBUG_ON; DEBUG_ON = 1" to make the library check its inputs.
%   The warnings on the bounds (absent, or zero or negative) carry the identifier
%   tessela:bounds ("warning off tessela:bounds").
%
%   Example: the two-mode system x(k+1) = 0.8 R(+-pi/3) x(k) + [0; 1] u(k), split by x1 >= 0
%
%       a = pi/3;  R = @(t) [cos(t) -sin(t); sin(t) cos(t)];
%       A1 = 0.8*R(a);  A2 = 0.8*R(-a);  M = 14;  e = 1e-4;
%       S.nx = 2; S.nxr = 2; S.nxb = 0; S.nu = 1; S.nur = 1; S.nub = 0;
%       S.nd = 1; S.nz = 2; S.ne = 10;
%       S.A = A2;  S.B1 = [0; 1];  S.B2 = [0; 0];  S.B3 = eye(2);
%       D = A1 - A2;
%       S.E1 = zeros(10, 1);
%       S.E2 = [10; -(10+e); -M; -M; M; M; -M; -M; M; M];
%       S.E3 = [0 0; 0 0; 1 0; -1 0; 1 0; -1 0; 0 1; 0 -1; 0 1; 0 -1];
%       S.E4 = [1 0; -1 0; 0 0; 0 0; D(1,:); -D(1,:); 0 0; 0 0; D(2,:); -D(2,:)];
%       S.E5 = [10; -e; 0; 0; M; M; 0; 0; M; M];
%       P = tessela(S, 10, 1);           % P.n is 2, one region for each half plane
%
%   tessela is a MEX file; this file holds only its help text.
