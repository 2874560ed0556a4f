/*
 * Computes one step of an MLD system and tests whether its next state is unique. mldStep checks
 * the point, builds a PointMilp whose constraints are fixed for that x and u, and solves it first
 * for any feasible w = [delta; z]. It then reuses the same constraints with each row of [B2 B3] as
 * objective, minimising and maximising to find how far that component of the next state can range.
 * The first component with a real spread ends the search.
 */
#include "simulate/mld_step.h"

#include <cmath>
#include <optional>
#include <vector>

#include "hostapi/error.h"
#include "hostapi/linalg.h"
#include "model/row_scaling.h"

namespace tessela {

namespace {

// The rows of one point, with every row scaled to a largest entry in [1, 2).
class PointMilp {
 public:
  PointMilp(Context& ctx, const MldSystem& S, const Vector& x, const Vector& u,
            const std::string& solver)
      : ctx_(ctx), S_(scaleInequalityRows(S, 0, 1)), solver_(solver) {
    const Index n = S.nd + S.nz;
    W_.resize(S.ne, n);
    W_ << S_.E2, S_.E3;
    H_ = Matrix::Zero(n, n);
    // The solver takes 1-based positions of the integer variables; delta fills the first nd
    // entries of w, so these are 1 to nd.
    for (Index k = 1; k <= S.nd; ++k) ivar_.push_back(k);
    // Uses the scaled E1, E4 and E5, so both sides of each row carry the same factor.
    rhs_ = S_.E1 * u + S_.E4 * x + S_.E5;
  }

  Index size() const { return W_.cols(); }
  const Vector& rhs() const { return rhs_; }

  // The w = [delta; z] that minimises c'w; none when infeasible or unbounded.
  std::optional<Vector> minimise(const Vector& c) {
    // H_ is all zero, which leaves a purely linear objective.
    const MilpResult r = ctx_.miqp3_naf(H_, c, W_, rhs_, ivar_, solver_);
    if (r.flag == 5 || r.flag == 7) return std::nullopt;
    return r.xmin;
  }

 private:
  Context& ctx_;
  MldSystem S_;
  std::string solver_;
  Matrix W_, H_;
  Vector rhs_;
  std::vector<Index> ivar_;
};

// The allowance grows with b: at tol 1e-6 it is 1e-6 near b = 0 but about 1e-3 near b = 1000.
bool withinTol(double a, double b, double tol) { return std::abs(a - b) <= tol * (1 + std::abs(b)); }

void checkPart(const Vector& v, int nreal, const std::string& name) {
  for (Index k = 0; k < v.size(); ++k) {
    const std::string entry = name + "(" + std::to_string(k + 1) + ")";
    if (!std::isfinite(v(k))) throw Error(entry + " is not a finite number.");
    // Real entries come first, so positions from nreal on are the binary ones and must equal 0 or
    // 1 exactly.
    if (k >= nreal && v(k) != 0 && v(k) != 1)
      throw Error(entry + " is binary and must be 0 or 1, not " + format("%.10g", v(k)) + ".");
  }
}

}  // namespace

void checkMldPoint(const MldSystem& S, const Vector& x, const Vector& u, const std::string& xName,
                   const std::string& uName) {
  const auto count = [](const std::string& name, const char* field, int n, Index given) {
    return format("%s must hold %s = %d number%s, not %d.", name.c_str(), field, n, n == 1 ? "" : "s",
                  static_cast<int>(given));
  };
  if (x.size() != S.nx) throw Error(count(xName, "nx", S.nx, x.size()));
  if (u.size() != S.nu) throw Error(count(uName, "nu", S.nu, u.size()));
  checkPart(x, S.nxr, xName);
  checkPart(u, S.nur, uName);
}

MldStep mldStep(Context& ctx, const MldSystem& S, const Vector& x, const Vector& u,
                const MldStepOptions& options) {
  checkMldPoint(S, x, u);
  PointMilp milp(ctx, S, x, u, options.solver);
  const Index n = milp.size();
  MldStep step;
  Vector w = Vector::Zero(n);
  // With no delta or z the rows reduce to 0 <= rhs: at tol 1e-6 a value of -1e-7 passes, while
  // -1e-5 returns the default status, infeasible.
  if (n == 0) {
    if ((milp.rhs().array() < -options.tol).any()) return step;
  } else {
    const std::optional<Vector> found = milp.minimise(Vector::Zero(n));
    if (!found) return step;
    w = *found;
    w.head(S.nd) = roundHalfAway(w.head(S.nd));
  }
  const Vector fixedPart = S.A * x + S.B1 * u;
  const auto nextOf = [&](const Vector& v) {
    Vector next = fixedPart;
    if (n > 0) next += S.B2 * v.head(S.nd) + S.B3 * v.tail(S.nz);
    for (Index k = S.nxr; k < S.nx; ++k)
      if (std::abs(next(k) - std::round(next(k))) <= options.tol) next(k) = std::round(next(k));
    return next;
  };
  step.status = MldStepStatus::ok;
  step.delta = w.head(S.nd);
  step.z = w.tail(S.nz);
  step.next = nextOf(w);
  // A row of a matrix with no columns must not be taken.
  for (Index k = 0; k < S.nx && n > 0; ++k) {
    Vector c(n);
    c << S.B2.row(k).transpose(), S.B3.row(k).transpose();
    // Neither delta nor z moves this component, so its value is already unique and two solves are
    // saved.
    if ((c.array() == 0).all()) continue;
    const std::optional<Vector> lo = milp.minimise(c);
    const std::optional<Vector> hi = milp.minimise(-c);
    // Set before the tests so that either early return names the component; a step that passes
    // them all resets it to -1.
    step.component = k;
    if (!lo || !hi) {
      step.status = MldStepStatus::notWellPosed;
      step.unbounded = true;
      return step;
    }
    const Vector nextLo = nextOf(*lo), nextHi = nextOf(*hi);
    if (!withinTol(nextLo(k), nextHi(k), options.tol)) {
      step.status = MldStepStatus::notWellPosed;
      // `next` may itself sit at one extreme. With next(k) = 0, a low of 0 and a high of 1, the
      // high one is reported, so the two states shown differ.
      const bool loFarther = std::abs(nextLo(k) - step.next(k)) >= std::abs(nextHi(k) - step.next(k));
      step.otherNext = loFarther ? nextLo : nextHi;
      return step;
    }
  }
  step.component = -1;
  return step;
}

}  // namespace tessela
