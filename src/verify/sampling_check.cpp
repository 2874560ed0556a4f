#include "verify/sampling_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>

#include "hostapi/error.h"
#include "model/row_scaling.h"

namespace tessela {

namespace {

// The MLD at a fixed (x, u): E2 delta + E3 z <= E1 u + E4 x + E5 over w = [delta; z].
class FixedPointMld {
 public:
  FixedPointMld(Context& ctx, const MldSystem& S, const std::string& solver)
      : ctx_(ctx), S_(S), solver_(solver) {
    const Index n = S.nd + S.nz;
    W_.resize(S.ne, n);
    W_ << S.E2, S.E3;
    H_ = Matrix::Zero(n, n);
    for (Index k = 1; k <= S.nd; ++k) ivar_.push_back(k);
  }

  struct Solution {
    bool feasible = false;
    bool unique = true;
    Vector lo, hi;  // range of the next state
    Vector logic;   // [xb; ub; delta] of one feasible solution
  };

  Solution solve(const Vector& x, const Vector& u, double tol) {
    Solution s;
    const Vector rhs = S_.E1 * u + S_.E4 * x + S_.E5;
    const Vector fixedPart = S_.A * x + S_.B1 * u;
    const Index n = S_.nd + S_.nz;
    Vector w = Vector::Zero(n);
    if (n == 0) {
      if ((rhs.array() < -tol).any()) return s;
    } else {
      const std::optional<Vector> found = minimise(Vector::Zero(n), rhs);
      if (!found) return s;
      w = *found;
    }
    s.feasible = true;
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
      if (!wmin || !wmax) {
        s.unique = false;
        continue;
      }
      s.lo(k) += c.dot(*wmin);
      s.hi(k) += c.dot(*wmax);
      if (s.hi(k) - s.lo(k) > tol * (1 + std::abs(s.hi(k)))) s.unique = false;
    }
    return s;
  }

 private:
  std::optional<Vector> minimise(const Vector& c, const Vector& rhs) {
    const MilpResult r = ctx_.miqp3_naf(H_, c, W_, rhs, ivar_, solver_);
    if (r.flag == 5 || r.flag == 7) return std::nullopt;
    return r.xmin;
  }

  Context& ctx_;
  const MldSystem& S_;
  std::string solver_;
  Matrix W_, H_;
  std::vector<Index> ivar_;
};

Vector pwaNextState(const PwaRegion& r, const Vector& xr, const Vector& ur) {
  Vector next(r.A.rows() + r.AL.rows());
  next << r.A * xr + r.B * ur + r.f, r.AL * xr + r.BL * ur + r.fL;
  return next;
}

bool regionCarries(const PwaRegion& r, const Vector& logic) {
  if (r.logic.rows() != logic.size()) return false;
  for (Index c = 0; c < r.logic.cols(); ++c)
    if ((r.logic.col(c).array() == logic.array()).all()) return true;
  return false;
}

std::string describePoint(const Vector& p) {
  std::ostringstream os;
  os << "(";
  for (Index k = 0; k < p.size(); ++k) os << (k ? ", " : "") << p(k);
  os << ")";
  return os.str();
}

}  // namespace

std::string SamplingReport::summary() const {
  std::ostringstream os;
  os << "drawn " << drawn << ", near a boundary " << nearBoundary << ", checked " << checked
     << " (MLD infeasible at " << mldInfeasible << "); coverage gaps " << coverageGaps
     << ", wrong dynamics " << wrongDynamics << ", ambiguous " << ambiguous << ", spurious "
     << spurious << ", overlaps " << overlaps << ", modes without region "
     << modesWithoutRegion.size();
  for (const std::string& f : failures) os << "\n  " << f;
  return os.str();
}

SamplingReport checkSampling(Context& ctx, const MldSystem& S, const PwaSystem& P,
                             const Vector& xmax, const Vector& umax,
                             const SamplingOptions& options) {
  if (xmax.size() != S.nx || umax.size() != S.nu)
    throw Error(format(text::boundSizes, static_cast<int>(xmax.size()),
                       static_cast<int>(umax.size()), S.nx, S.nu));
  // The regions are indexed by the model's sizes below.
  const PwaDimensions d{S.nx, S.nxr, S.nxb, S.nu, S.nur, S.nub};
  if (P.dims && (P.dims->nxr != S.nxr || P.dims->nxb != S.nxb || P.dims->nur != S.nur ||
                 P.dims->nub != S.nub)) {
    const auto sizes = [](const PwaDimensions& e) {
      return "nxr = " + std::to_string(e.nxr) + ", nxb = " + std::to_string(e.nxb) + ", nur = " +
             std::to_string(e.nur) + ", nub = " + std::to_string(e.nub);
    };
    throw Error("The PWA system has " + sizes(*P.dims) + " but the model has " + sizes(d) + ".");
  }
  checkPwa(P, d);
  std::mt19937_64 gen(options.seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::bernoulli_distribution bit(0.5);
  auto draw = [&](const Vector& bound, int nreal) {
    Vector v(bound.size());
    for (Index k = 0; k < v.size(); ++k)
      v(k) = k < nreal ? bound(k) * unit(gen) : (bit(gen) ? 1.0 : 0.0);
    return v;
  };

  // Every region row, normalised, for the distance test.
  struct Row {
    RowVector a;
    double b;
  };
  std::vector<Row> rows;
  for (const PwaRegion& r : P.regions) {
    for (Index i = 0; i < r.K.size(); ++i) {
      RowVector a(S.nx + S.nu);
      a << r.Hx.row(i), r.Hu.row(i);
      const double norm = a.norm();
      if (norm > 0) rows.push_back({a / norm, r.K(i) / norm});
    }
  }

  // The MLD is solved with every inequality row scaled exactly to a largest entry in [1, 2),
  // so the solver's tolerances judge each row alike however the model wrote it.
  const MldSystem unitRows = scaleInequalityRows(S, 0, 1);
  FixedPointMld mld(ctx, unitRows, options.solver);
  SamplingReport rep;
  auto fail = [&](const std::string& what) {
    if (static_cast<int>(rep.failures.size()) < options.maxFailuresListed)
      rep.failures.push_back(what);
  };

  for (int s = 0; s < options.samples; ++s) {
    const Vector x = draw(xmax, S.nxr), u = draw(umax, S.nur);
    Vector p(S.nx + S.nu);
    p << x, u;
    ++rep.drawn;
    const bool near = std::any_of(rows.begin(), rows.end(), [&](const Row& r) {
      return std::abs(r.a.dot(p) - r.b) < options.boundaryMargin;
    });
    if (near) {
      ++rep.nearBoundary;
      continue;
    }
    ++rep.checked;

    std::vector<std::size_t> holding;
    for (std::size_t i = 0; i < P.regions.size(); ++i) {
      const PwaRegion& r = P.regions[i];
      if (((r.Hx * x + r.Hu * u - r.K).array() <= 0).all()) holding.push_back(i);
    }
    if (holding.size() > 1) {
      ++rep.overlaps;
      fail("overlap of " + std::to_string(holding.size()) + " regions at " + describePoint(p));
    }

    const auto sol = mld.solve(x, u, options.stateTol);
    if (!sol.feasible) {
      ++rep.mldInfeasible;
      if (!holding.empty()) {
        ++rep.spurious;
        fail("region " + std::to_string(holding.front() + 1) +
             " holds where the MLD has no solution, at " + describePoint(p));
      }
      continue;
    }
    if (!sol.unique) {
      ++rep.ambiguous;
      fail("the MLD allows several next states at " + describePoint(p));
    }
    if (std::none_of(P.regions.begin(), P.regions.end(),
                     [&](const PwaRegion& r) { return regionCarries(r, sol.logic); }) &&
        std::none_of(rep.modesWithoutRegion.begin(), rep.modesWithoutRegion.end(),
                     [&](const Vector& m) { return m == sol.logic; })) {
      rep.modesWithoutRegion.push_back(sol.logic);
      fail("mode " + describePoint(sol.logic) + " holds at " + describePoint(p) +
           " but no region carries it");
    }
    if (holding.empty()) {
      ++rep.coverageGaps;
      fail("no region contains " + describePoint(p));
      continue;
    }
    const Vector xr = x.head(S.nxr), ur = u.head(S.nur);
    for (std::size_t i : holding) {
      const Vector next = pwaNextState(P.regions[i], xr, ur);
      const Vector scale = Vector::Ones(next.size()) + sol.lo.cwiseAbs();
      const bool agrees = next.size() == sol.lo.size() &&
                          ((next - sol.lo).cwiseAbs().array() <=
                           options.stateTol * scale.array()).all();
      if (!agrees) {
        ++rep.wrongDynamics;
        fail("region " + std::to_string(i + 1) + " gives " + describePoint(next) + " at " +
             describePoint(p) + ", the MLD " + describePoint(sol.lo));
        break;
      }
    }
  }
  return rep;
}

}  // namespace tessela
