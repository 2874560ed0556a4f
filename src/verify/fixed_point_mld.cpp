/*
 * Solves the MLD for given x and u: one program with zero cost finds a feasible w, then two per
 * next-state component find its lowest and highest value. They all share the matrices built in the
 * constructor; only the cost and right-hand side change.
 */
#include "verify/fixed_point_mld.h"

#include <cmath>

namespace tessela {

FixedPointMld::FixedPointMld(Context& ctx, const MldSystem& S, const std::string& solver)
    : ctx_(ctx), S_(S), solver_(solver) {
  const Index n = S.nd + S.nz;
  W_.resize(S.ne, n);
  W_ << S.E2, S.E3;
  H_ = Matrix::Zero(n, n);
  for (Index k = 1; k <= S.nd; ++k) ivar_.push_back(k);
}

FixedPointMld::Solution FixedPointMld::solve(const Vector& x, const Vector& u, double tol) {
  Solution s;
  const Vector rhs = S_.E1 * u + S_.E4 * x + S_.E5;
  const Vector fixedPart = S_.A * x + S_.B1 * u;
  const Index n = S_.nd + S_.nz;
  Vector w = Vector::Zero(n);
  if (n == 0) {
    // Without unknowns the constraints read 0 <= rhs, which needs no solver.
    if ((rhs.array() < -tol).any()) return s;
  } else {
    const std::optional<Vector> found = minimise(Vector::Zero(n), rhs);
    if (!found) return s;
    w = *found;
  }
  s.feasible = true;
  // Solvers return integers only to a tolerance, such as 0.9999999; rounding lets callers compare
  // the logic vector exactly.
  Vector delta = roundHalfAway(w.head(S_.nd));
  s.logic.resize(S_.nxb + S_.nub + S_.nd);
  s.logic << x.tail(S_.nxb), u.tail(S_.nub), delta;
  s.lo = s.hi = fixedPart;
  // Without delta and z nothing else moves the next state (and a row of a matrix with no
  // columns must not be taken).
  for (Index k = 0; k < S_.nx && n > 0; ++k) {
    Vector c(n);
    c << S_.B2.row(k).transpose(), S_.B3.row(k).transpose();
    if ((c.array() == 0).all()) continue;
    const std::optional<Vector> wmin = minimise(c, rhs);
    const std::optional<Vector> wmax = minimise(-c, rhs);
    // The component keeps its fixed part in lo and hi, so these are no true range when a program
    // fails.
    if (!wmin || !wmax) {
      s.unique = false;
      continue;
    }
    s.lo(k) += c.dot(*wmin);
    s.hi(k) += c.dot(*wmax);
    // With lo = 2, hi = 2.001 and tol = 1e-4, the width 0.001 exceeds about 3e-4, so the state is
    // not unique.
    if (s.hi(k) - s.lo(k) > tol * (1 + std::abs(s.hi(k)))) s.unique = false;
  }
  return s;
}

std::optional<Vector> FixedPointMld::minimise(const Vector& c, const Vector& rhs) {
  const MilpResult r = ctx_.miqp3_naf(H_, c, W_, rhs, ivar_, solver_);
  // The caller gives the empty result its meaning: infeasible for the zero cost, an unknown range
  // for any other.
  if (r.flag == 5 || r.flag == 7) return std::nullopt;
  return r.xmin;
}

}  // namespace tessela
