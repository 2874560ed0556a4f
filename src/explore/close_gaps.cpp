#include "explore/close_gaps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "explore/mode_region.h"
#include "explore/mode_search.h"
#include "hostapi/error.h"
#include "poly/polycheby.h"
#include "poly/solve_lp.h"

namespace tessela {

namespace {

// Two unit normals are taken as opposite when they agree within this, entry by entry.
constexpr double normalTolerance = 1e-9;
// Keys of the normal index: unit normals rounded to this grid.
constexpr double keyGrid = 1e-6;

struct UnitRow {
  RowVector a;  // |a|_2 = 1
  double b = 0;
  double norm = 1;  // of the row as the region states it
};

Matrix stacked(const PwaRegion& r) {
  Matrix H(r.Hx.rows(), r.Hx.cols() + r.Hu.cols());
  H << r.Hx, r.Hu;
  return H;
}

std::vector<UnitRow> unitRows(const PwaRegion& r) {
  const Matrix H = stacked(r);
  std::vector<UnitRow> rows;
  for (Index i = 0; i < H.rows(); ++i) {
    const double n = H.row(i).norm();
    if (n == 0) {
      rows.push_back({H.row(i), r.K(i), 0});
      continue;
    }
    rows.push_back({H.row(i) / n, r.K(i) / n, n});
  }
  return rows;
}

std::vector<long long> keyOf(const RowVector& a) {
  std::vector<long long> key(static_cast<std::size_t>(a.size()));
  for (Index k = 0; k < a.size(); ++k)
    key[static_cast<std::size_t>(k)] = std::llround(a(k) / keyGrid);
  return key;
}

bool pointsUp(const RowVector& a) {
  for (Index k = 0; k < a.size(); ++k)
    if (std::abs(a(k)) > 1e-12) return a(k) > 0;
  return true;
}

struct Facet {
  int region;
  Index row;
};

class Closer {
 public:
  Closer(Context& ctx, const MldSystem& S, PwaSystem& P, const Vector& half,
         const ConversionOptions& options)
      : ctx_(ctx), S_(S), P_(P), half_(half), options_(options) {
    const std::optional<double> code = lpsolverCode(options.solver);
    if (!code) throw Error(format(text::unknownSolver, options.solver.c_str()));
    lpsolver_ = *code;
    modes_.resize(P.regions.size());
    bounds_.resize(P.regions.size());
  }

  // One pass over the facets of every region whose normal points to `up` (its first entry
  // that is not zero is positive) or, with up false, away from it; true when a facet moved.
  // Within a pass only one side of each plane moves, so no two widenings meet in one slab.
  bool pass(bool up, GapClosing& out) {
    index();
    bool moved = false;
    int refused = 0;
    const long n = static_cast<long>(P_.regions.size());
    for (std::size_t j = 0; j < P_.regions.size(); ++j) {
      ctx_.reportProgress("closing gaps", n, n - static_cast<long>(j));
      const std::vector<UnitRow> rows = unitRows(P_.regions[j]);
      for (Index s = 0; s < static_cast<Index>(rows.size()); ++s) {
        const UnitRow& f = rows[static_cast<std::size_t>(s)];
        if (f.norm == 0 || pointsUp(f.a) != up) continue;
        const std::optional<double> target = nearestFacing(static_cast<int>(j), f);
        if (!target) continue;
        if (widen(static_cast<int>(j), s, f, *target)) {
          ++out.moved;
          moved = true;
        } else {
          ++refused;
        }
      }
    }
    out.refused = refused;
    return moved;
  }

 private:
  // The facets of every region by the key of their unit normal.
  void index() {
    facets_.clear();
    rows_.clear();
    for (std::size_t i = 0; i < P_.regions.size(); ++i) {
      rows_.push_back(unitRows(P_.regions[i]));
      for (Index t = 0; t < static_cast<Index>(rows_.back().size()); ++t) {
        const UnitRow& r = rows_.back()[static_cast<std::size_t>(t)];
        if (r.norm > 0) facets_[keyOf(r.a)].push_back({static_cast<int>(i), t});
      }
    }
  }

  // Width of the box along the unit normal a, times gapwidth.
  double widthAlong(const RowVector& a) const {
    return options_.gapwidth * 2 * a.cwiseAbs().dot(half_.transpose());
  }

  // The nearest offset b' with b < b' <= b + w of a facet of another region that faces f
  // (a z >= b'), if any.
  std::optional<double> nearestFacing(int j, const UnitRow& f) const {
    const double w = widthAlong(f.a);
    const double least = 1e-12 * (1 + std::abs(f.b));
    auto it = facets_.find(keyOf(-f.a));
    if (it == facets_.end()) return std::nullopt;
    std::optional<double> best;
    for (const Facet& g : it->second) {
      if (g.region == j) continue;
      const UnitRow& r = rows_[static_cast<std::size_t>(g.region)][static_cast<std::size_t>(g.row)];
      if ((r.a + f.a).cwiseAbs().maxCoeff() > normalTolerance) continue;
      const double offset = -r.b;
      if (offset - f.b <= least || offset - f.b > w) continue;
      if (!best || offset < *best) best = offset;
    }
    return best;
  }

  // Region j's rows with row s at `b` (unit form) and, optionally, the row -a z <= -from.
  std::pair<Matrix, Vector> piece(int j, Index s, const UnitRow& f, double upper,
                                  std::optional<double> lower) const {
    const PwaRegion& r = P_.regions[static_cast<std::size_t>(j)];
    Matrix A = stacked(r);
    Vector b = r.K;
    A.row(s) = f.a;
    b(s) = upper;
    if (lower) {
      A.conservativeResize(A.rows() + 1, Eigen::NoChange);
      b.conservativeResize(b.size() + 1);
      A.row(A.rows() - 1) = -f.a;
      b(b.size() - 1) = -*lower;
    }
    return {A, b};
  }

  // Whether the widening of facet s of region j from f.b to `target` is sound, and if so done.
  bool widen(int j, Index s, const UnitRow& f, double target) {
    const double d = target - f.b;
    const auto [EA, Eb] = piece(j, s, f, target, f.b);
    const PolychebyResult ball = polycheby(ctx_, EA, Eb, lpsolver_);
    if (!(ball.r > 0.05 * d)) return false;
    const Bounds reach = boundsOf(EA, Eb, ball.x);
    for (std::size_t k = 0; k < P_.regions.size(); ++k) {
      if (static_cast<int>(k) == j || !meets(reach, regionBounds(static_cast<int>(k)), 0.01 * d))
        continue;
      const PwaRegion& other = P_.regions[k];
      Matrix A(EA.rows() + other.K.size(), EA.cols());
      A << EA, stacked(other);
      Vector b(A.rows());
      b << Eb, other.K;
      if (polycheby(ctx_, A, b, lpsolver_).r > 0.01 * d) return false;
    }
    if (!modeHolds(j, EA, Eb, ball.x) && !modelInfeasible(j, s, f, target, d, ball.x))
      return false;
    PwaRegion& r = P_.regions[static_cast<std::size_t>(j)];
    const Index nx = r.Hx.cols();
    r.Hx.row(s) = f.a.head(nx) * f.norm;
    r.Hu.row(s) = f.a.tail(f.a.size() - nx) * f.norm;
    r.K(s) = target * f.norm;
    bounds_[static_cast<std::size_t>(j)].reset();
    return true;
  }

  struct Bounds {
    Vector lo, hi;
  };

  // The smallest box around A z <= b (one LP per side), infinite sides where it is unbounded.
  Bounds boundsOf(const Matrix& A, const Vector& b, const Vector& start) {
    const Index n = A.cols();
    Bounds out{Vector::Constant(n, -INFINITY), Vector::Constant(n, INFINITY)};
    for (Index k = 0; k < n; ++k)
      for (double sign : {1.0, -1.0}) {
        Vector c = Vector::Zero(n);
        c(k) = sign;
        const LpResult lp = solveLp(ctx_, c, A, b, start, lpsolver_);
        if (lp.status != "ok") continue;
        (sign > 0 ? out.lo : out.hi)(k) = lp.xopt(k);
      }
    return out;
  }

  const Bounds& regionBounds(int k) {
    std::optional<Bounds>& slot = bounds_[static_cast<std::size_t>(k)];
    if (!slot) {
      const PwaRegion& r = P_.regions[static_cast<std::size_t>(k)];
      const Matrix A = stacked(r);
      slot = boundsOf(A, r.K, polycheby(ctx_, A, r.K, lpsolver_).x);
    }
    return *slot;
  }

  // Whether two boxes can hold a common ball of radius `radius`.
  static bool meets(const Bounds& a, const Bounds& b, double radius) {
    for (Index k = 0; k < a.lo.size(); ++k)
      if (std::min(a.hi(k), b.hi(k)) - std::max(a.lo(k), b.lo(k)) < 2 * radius) return false;
    return true;
  }

  // The mode of region j (its first logic column) holds on all of A z <= b.
  bool modeHolds(int j, const Matrix& A, const Vector& b, const Vector& centre) {
    const auto& [Axu, bxu] = modePolyhedron(j);
    for (Index i = 0; i < Axu.rows(); ++i) {
      const LpResult lp = solveLp(ctx_, -Axu.row(i).transpose(), A, b, centre, lpsolver_);
      if (lp.status != "ok") return false;
      if (Axu.row(i).dot(lp.xopt) > bxu(i) + 1e-9 * (1 + std::abs(bxu(i)))) return false;
    }
    return true;
  }

  // The model has no solution strictly inside the slab: the piece with a quarter of its width
  // taken off at both ends, so that the facets it joins, where a mode holds, stay outside.
  bool modelInfeasible(int j, Index s, const UnitRow& f, double target, double d,
                       const Vector& centre) {
    const auto [A, b] = piece(j, s, f, target - d / 4, f.b + d / 4);
    return !mode_search(ctx_, S_, A, b, centre, options_.solver).has_value();
  }

  const std::pair<Matrix, Vector>& modePolyhedron(int j) {
    std::optional<std::pair<Matrix, Vector>>& slot = modes_[static_cast<std::size_t>(j)];
    if (!slot) {
      const PwaRegion& r = P_.regions[static_cast<std::size_t>(j)];
      Mode mode;
      const Vector logic = r.logic.cols() > 0 ? Vector(r.logic.col(0)) : Vector();
      mode.xl = logic.segment(0, S_.nxb);
      mode.ul = logic.segment(S_.nxb, S_.nub);
      mode.delta = logic.segment(S_.nxb + S_.nub, S_.nd);
      const Index n = S_.nx + S_.nu;
      Matrix boxA(2 * n, n);
      boxA << Matrix::Identity(n, n), -Matrix::Identity(n, n);
      Vector boxb(2 * n);
      boxb << half_, half_;
      const ModeRegion m = mode_region(ctx_, S_, mode, boxA, boxb, lpsolver_);
      slot = std::pair{m.Axu, m.bxu};
    }
    return *slot;
  }

  Context& ctx_;
  const MldSystem& S_;
  PwaSystem& P_;
  Vector half_;
  const ConversionOptions& options_;
  double lpsolver_ = 1;
  std::vector<std::optional<std::pair<Matrix, Vector>>> modes_;
  std::vector<std::optional<Bounds>> bounds_;
  std::map<std::vector<long long>, std::vector<Facet>> facets_;
  std::vector<std::vector<UnitRow>> rows_;
};

}  // namespace

GapClosing closeGaps(Context& ctx, const MldSystem& S, PwaSystem& P, const Vector& half,
                     const ConversionOptions& options) {
  GapClosing out;
  Closer closer(ctx, S, P, half, options);
  // Alternate sides until two passes in a row widen nothing; the slabs left open then are
  // those that the last two passes refused.
  int idle = 0, refused = 0;
  for (int k = 0; k < 8 && idle < 2; ++k) {
    const bool moved = closer.pass(k % 2 == 0, out);
    idle = moved ? 0 : idle + 1;
    refused = moved ? 0 : refused + out.refused;
  }
  out.refused = refused;
  return out;
}

}  // namespace tessela
