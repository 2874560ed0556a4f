/*
 * Draws random points in a box and compares the next state the PWA regions give with what the MLD
 * allows. checkSampling validates the sizes, then draws x and u from one seeded generator and
 * passes each pair to PointJudge. That skips points in facet bands, collects the regions holding
 * the point, solves the MLD there and files the findings in the report it shares with
 * checkSampling. One point can count in several categories, so these do not add up to the number
 * drawn.
 */
#include "verify/sampling_check.h"

#include <algorithm>
#include <random>
#include <sstream>

#include "hostapi/error.h"
#include "model/row_scaling.h"
#include "verify/facet_bands.h"
#include "verify/fixed_point_mld.h"

namespace tessela {

namespace {

// The rows of A stay above those of AL because sameState compares the result entry by entry with
// the MLD's state.
Vector pwaNextState(const PwaRegion& r, const Vector& xr, const Vector& ur) {
  Vector next(r.A.rows() + r.AL.rows());
  next << r.A * xr + r.B * ur + r.f, r.AL * xr + r.BL * ur + r.fL;
  return next;
}

// Whether `next` is `reference` within tol * (1 + |reference|) in every component.
bool sameState(const Vector& next, const Vector& reference, double tol) {
  // The allowance follows the reference: with tol = 1e-3 a component of 9 may differ by 0.01 and
  // one of 0 by 0.001.
  const Vector scale = Vector::Ones(reference.size()) + reference.cwiseAbs();
  // The sizes are compared first, since Eigen cannot subtract vectors of different lengths.
  return next.size() == reference.size() &&
         ((next - reference).cwiseAbs().array() <= tol * scale.array()).all();
}

// Each column of r.logic is one combination in the order [xb; ub; delta]. Exact equality works
// because solve rounds delta.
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

// The regions of P that contain a point, with the next state each gives there.
struct Holding {
  // Parallel lists: next[k] is the state that region regions[k] gives. Region numbers are 0-based
  // here and printed from 1.
  std::vector<std::size_t> regions;
  std::vector<Vector> next;
};

// Judges one drawn point after the other into the report's categories.
class PointJudge {
 public:
  PointJudge(Context& ctx, const MldSystem& S, const PwaSystem& P, const SamplingOptions& options,
             const Vector& half, SamplingReport& report)
      : S_(S),
        half_(half),
        P_(P),
        options_(options),
        rep_(report),
        bands_(P, PwaDimensions{S.nx, S.nxr, S.nxb, S.nu, S.nur, S.nub}),
        // Every inequality row scaled exactly to a largest entry in [1, 2), so the solver's
        // tolerances judge each row alike however the model wrote it.
        unitRows_(scaleInequalityRows(S, 0, 1)),
        mld_(ctx, unitRows_, options.solver) {}

  void judge(const Vector& x, const Vector& u) {
    Vector p(S_.nx + S_.nu);
    p << x, u;
    ++rep_.drawn;
    // Comes before the region search and the solver, so a skipped point costs neither and appears
    // only in the drawn and near-boundary counts.
    if (bands_.near(p, options_.boundaryMargin)) {
      ++rep_.nearBoundary;
      return;
    }
    ++rep_.checked;
    const Holding holding = holdingRegions(x, u);
    // Overlaps are judged whether or not the MLD has a solution at the point.
    if (holding.regions.size() > 1) judgeOverlap(p, holding);
    const FixedPointMld::Solution sol = mld_.solve(x, u, options_.stateTol);
    if (sol.feasible)
      judgeFeasible(p, sol, holding);
    else
      judgeInfeasible(p, holding);
  }

 private:
  Holding holdingRegions(const Vector& x, const Vector& u) const {
    Holding h;
    const Vector xr = x.head(S_.nxr), ur = u.head(S_.nur);
    for (std::size_t i = 0; i < P_.regions.size(); ++i) {
      const PwaRegion& r = P_.regions[i];
      // No tolerance is applied, and a point exactly on a facet belongs to the region, so a shared
      // facet belongs to both neighbours.
      if (((r.Hx * x + r.Hu * u - r.K).array() <= 0).all()) {
        h.regions.push_back(i);
        h.next.push_back(pwaNextState(r, xr, ur));
      }
    }
    return h;
  }

  // Regions that overlap must at least agree with each other there.
  void judgeOverlap(const Vector& p, const Holding& h) {
    ++rep_.overlaps;
    const std::string what = "overlap of " + std::to_string(h.regions.size()) + " regions";
    // Every state is compared with the first one only, so two later states can both pass and still
    // differ from each other by more than the tolerance.
    const bool oneState = std::all_of(h.next.begin(), h.next.end(), [&](const Vector& n) {
      return sameState(n, h.next.front(), options_.stateTol);
    });
    if (oneState) {
      ++rep_.overlapsSameDynamics;
      note(what + " with the same next state at " + describePoint(p));
    } else {
      fail(what + " with different next states at " + describePoint(p));
    }
  }

  void judgeInfeasible(const Vector& p, const Holding& h) {
    ++rep_.mldInfeasible;
    // No region and no MLD solution agree with each other, so nothing is reported.
    if (h.regions.empty()) return;
    // Only the first region holding the point is looked at, so a point adds at most one to
    // coveredInGap or spurious.
    if (withinGap(p, P_.regions[h.regions.front()])) {
      ++rep_.coveredInGap;
      note("region " + std::to_string(h.regions.front() + 1) +
           " covers a point where the model is infeasible (within the gap width), at " +
           describePoint(p));
      return;
    }
    ++rep_.spurious;
    fail("region " + std::to_string(h.regions.front() + 1) +
         " holds where the MLD has no solution, at " + describePoint(p));
  }

  void judgeFeasible(const Vector& p, const FixedPointMld::Solution& sol, const Holding& h) {
    // Does not return: an ambiguous point still goes through the mode, coverage and dynamics
    // tests, with sol.lo standing for the MLD's state.
    if (!sol.unique) {
      ++rep_.ambiguous;
      fail("the MLD allows several next states at " + describePoint(p));
    }
    // A mode is recorded and reported at the first point that shows it, however many points share
    // it. The logic vectors compared all have nxb + nub + nd entries, as find's equality needs.
    if (std::none_of(P_.regions.begin(), P_.regions.end(),
                     [&](const PwaRegion& r) { return regionCarries(r, sol.logic); }) &&
        std::find(rep_.modesWithoutRegion.begin(), rep_.modesWithoutRegion.end(), sol.logic) ==
            rep_.modesWithoutRegion.end()) {
      rep_.modesWithoutRegion.push_back(sol.logic);
      fail("mode " + describePoint(sol.logic) + " holds at " + describePoint(p) +
           " but no region carries it");
    }
    if (h.regions.empty()) {
      ++rep_.coverageGaps;
      fail("no region contains " + describePoint(p));
      return;
    }
    for (std::size_t k = 0; k < h.regions.size(); ++k) {
      if (sameState(h.next[k], sol.lo, options_.stateTol)) continue;
      ++rep_.wrongDynamics;
      fail("region " + std::to_string(h.regions[k] + 1) + " gives " + describePoint(h.next[k]) +
           " at " + describePoint(p) + ", the MLD " + describePoint(sol.lo));
      // One wrong region is enough, so wrongDynamics counts points, not regions.
      break;
    }
  }

  // Whether p lies within the gap width of a facet of r, measured along the facet's normal
  // against the box's width in that direction.
  bool withinGap(const Vector& p, const PwaRegion& r) const {
    if (options_.gapWidth <= 0) return false;
    Matrix H(r.Hx.rows(), r.Hx.cols() + r.Hu.cols());
    H << r.Hx, r.Hu;
    for (Index i = 0; i < H.rows(); ++i) {
      // The extent of the box along the row. For half widths (2, 1) and row (1, -1) it is 2 * (2 +
      // 1) = 6, so a gap width of 0.01 accepts a slack of up to 0.06. Slack and extent both grow
      // with the row's scale, so the row needs no normalising.
      const double width = 2 * H.row(i).cwiseAbs().dot(half_.transpose());
      if (r.K(i) - H.row(i).dot(p) <= options_.gapWidth * width) return true;
    }
    return false;
  }

  void fail(const std::string& what) { listFirst(rep_.failures, what); }
  void note(const std::string& what) { listFirst(rep_.notes, what); }
  void listFirst(std::vector<std::string>& list, const std::string& what) const {
    // Limits only the texts, separately for failures and notes; the callers' counters go on past
    // the limit.
    if (static_cast<int>(list.size()) < options_.maxFailuresListed) list.push_back(what);
  }

  const MldSystem& S_;
  Vector half_;
  const PwaSystem& P_;
  const SamplingOptions& options_;
  SamplingReport& rep_;
  FacetBands bands_;
  // Must stay declared before mld_, which keeps a reference to it: members are built in
  // declaration order. For the same reason a copied PointJudge would have an mld_ that still
  // refers to the source's rows.
  MldSystem unitRows_;
  FixedPointMld mld_;
};

}  // namespace

// The counts form one line and each listed failure or note follows on its own; there is no final
// newline.
std::string SamplingReport::summary() const {
  std::ostringstream os;
  os << "drawn " << drawn << ", near a boundary " << nearBoundary << ", checked " << checked
     << " (MLD infeasible at " << mldInfeasible << "), judged " << judged() << " (at least "
     << minJudged << " needed); coverage gaps " << coverageGaps << ", wrong dynamics "
     << wrongDynamics << ", ambiguous " << ambiguous << ", spurious " << spurious
     << ", overlaps " << overlaps;
  if (coveredInGap > 0)
    os << ", covered where the model is infeasible (within the gap width) " << coveredInGap;
  if (overlapsSameDynamics > 0) os << " (" << overlapsSameDynamics << " with the same dynamics)";
  os << ", modes without region " << modesWithoutRegion.size();
  for (const std::string& f : failures) os << "\n  " << f;
  for (const std::string& n : notes) os << "\n  note: " << n;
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
  // Equal totals are not enough: two real states and one binary add up to the same nx as one and
  // two, but the coordinates would be read differently.
  if (P.dims && (P.dims->nxr != S.nxr || P.dims->nxb != S.nxb || P.dims->nur != S.nur ||
                 P.dims->nub != S.nub)) {
    const auto sizes = [](const PwaDimensions& e) {
      return "nxr = " + std::to_string(e.nxr) + ", nxb = " + std::to_string(e.nxb) + ", nur = " +
             std::to_string(e.nur) + ", nub = " + std::to_string(e.nub);
    };
    throw Error("The PWA system has " + sizes(*P.dims) + " but the model has " + sizes(d) + ".");
  }
  checkPwa(P, d);
  if ((options.xmin.size() != 0 && options.xmin.size() != S.nx) ||
      (options.umin.size() != 0 && options.umin.size() != S.nu))
    throw Error("The lower ends of the sampled box must have nx and nu entries.");
  // The same seed and options repeat the same points with a given standard library; the
  // distributions may give other values under another one.
  std::mt19937_64 gen(options.seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::bernoulli_distribution bit(0.5);
  auto draw = [&](const Vector& bound, const Vector& lower, int nreal) {
    Vector v(bound.size());
    for (Index k = 0; k < v.size(); ++k) {
      // Coordinates from nreal on are binary and take 0 or 1 with equal chance, whatever their
      // bounds say.
      if (k >= nreal) {
        v(k) = bit(gen) ? 1.0 : 0.0;
      } else if (lower.size() == 0) {
        v(k) = bound(k) * unit(gen);
      } else {
        // Maps [-1, 1) onto the range from lower to bound: with lower 2, bound 6 and a draw of 0.5
        // it gives 2 + 4 * 1.5 / 2 = 5. Without lower ends the range is symmetric about 0.
        v(k) = lower(k) + (bound(k) - lower(k)) * (unit(gen) + 1) / 2;
      }
    }
    return v;
  };

  SamplingReport rep;
  // A run cannot judge more points than it draws, so a demand of 500 with 100 samples becomes 100;
  // a negative sample count is taken as 0 to keep the clamp's range valid.
  rep.minJudged = std::clamp(options.minJudged, 0, std::max(options.samples, 0));
  Vector half(S.nx + S.nu);
  half << xmax, umax;
  // Holds references to P, options and rep, and writes its findings straight into rep, so these
  // must live as long as it does.
  PointJudge judge(ctx, S, P, options, half, rep);
  for (int s = 0; s < options.samples; ++s) {
    // x is drawn before u from the same generator; another order would change the points a seed
    // stands for.
    const Vector x = draw(xmax, options.xmin, S.nxr), u = draw(umax, options.umin, S.nur);
    judge.judge(x, u);
  }
  return rep;
}

}  // namespace tessela
