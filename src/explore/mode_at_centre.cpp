#include "explore/mode_at_centre.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "explore/model_entries.h"

namespace tessela {

namespace {

// The box around the centre in which every delta must be forced, as a share of the centre's
// size (at least 1): far above the MILP's tolerances (GLPK: 1e-7 on its scaled bounds), so that
// an answer a little off the centre lies inside it.
constexpr double boxShare = 1e-5;
// A delta is excluded when a row stays above this share of its size throughout the box, the
// size being the sum of its terms' magnitudes: an answer that meets the row to the solver's
// tolerance stays below it.
constexpr double rowShare = 1e-5;
// Deltas and binaries of an answer lie this close to 0 or 1 (GLPK's integer tolerance, set
// in the MILP, is 1e-9).
constexpr double integerSlack = 1e-6;
// The centre with the forced deltas meets a row when it lies below this share of its size.
constexpr double meetShare = 1e-9;

// The MLD rows read as g(v) = E2 delta + E3 z - E4 x - E1 u - E5 <= 0, from the entries of E2's
// and E3's rows that the exploration reads once: the deltas of each row, its z count and the
// parts of its value and size that come from x, u and the constant at the centre.
struct CentreRows {
  Vector base;      // -E5 - E4 x - E1 u at the centre
  Vector spread;    // sum of |E4| and |E1| of the row: the change of base per unit of the box
  Vector size;      // |E5| + sum |coefficient| max(1, |value|) over x and u, plus sum |E2|
  std::vector<Index> start;                     // row r's deltas: entries start[r]..start[r+1]
  std::vector<std::pair<Index, double>> terms;  // (delta, coefficient)
  std::vector<int> zCount;                      // number of z in the row
  std::vector<Index> zOnly;                     // the z of a row with one

  CentreRows(const MldSystem& S, const Vector& xu) {
    const Index ne = S.ne;
    const Vector x = xu.head(S.nx), u = xu.segment(S.nx, S.nu);
    const Vector xSize = x.cwiseAbs().cwiseMax(1.0), uSize = u.cwiseAbs().cwiseMax(1.0);
    base = -S.E5 - S.E4 * x - S.E1 * u;
    spread = S.E4.cwiseAbs().rowwise().sum() + S.E1.cwiseAbs().rowwise().sum();
    size = S.E5.cwiseAbs() + S.E4.cwiseAbs() * xSize + S.E1.cwiseAbs() * uSize;
    // Each row's deltas in ascending order; a stored -0 is no term.
    const std::shared_ptr<const SparseRows> E2 = deltaEntries(S), E3 = auxEntries(S);
    start.assign(static_cast<std::size_t>(ne) + 1, 0);
    terms.reserve(static_cast<std::size_t>(E2->nonZeros()));
    for (Index r = 0; r < ne; ++r) {
      for (SparseRows::InnerIterator e(*E2, r); e; ++e)
        if (e.value() != 0.0) {
          terms.emplace_back(e.col(), e.value());
          size(r) += std::abs(e.value());
        }
      start[static_cast<std::size_t>(r) + 1] = static_cast<Index>(terms.size());
    }
    zCount.assign(static_cast<std::size_t>(ne), 0);
    zOnly.assign(static_cast<std::size_t>(ne), -1);
    for (Index r = 0; r < ne; ++r)
      for (SparseRows::InnerIterator e(*E3, r); e; ++e)
        if (e.value() != 0.0) {
          ++zCount[static_cast<std::size_t>(r)];
          zOnly[static_cast<std::size_t>(r)] = e.col();
        }
  }

  // The value of row r's delta terms at `delta`.
  double deltaPart(Index r, const Vector& delta) const {
    double sum = 0;
    for (Index k = start[static_cast<std::size_t>(r)]; k < start[static_cast<std::size_t>(r) + 1]; ++k) {
      const auto& [j, a] = terms[static_cast<std::size_t>(k)];
      sum += a * delta(j);
    }
    return sum;
  }
};

// The least value of a * delta over the delta's interval: [-s, 1 + s] while open, [d - s, d + s]
// once fixed at d.
double leastTerm(double a, int fixed) {
  if (fixed < 0) return std::min(-a * integerSlack, a * (1.0 + integerSlack));
  return a * fixed - std::abs(a) * integerSlack;
}

// Forces the deltas by the rows without z over the box |[x; u] - xu| <= rho: a value is
// excluded when some row, with the delta at it and everything else anywhere in its interval,
// stays above its slack. Returns false when both values of a delta are excluded.
bool forceDeltas(const MldSystem& S, const CentreRows& rows, double rho, std::vector<int>& fixed) {
  std::vector<int> excluded(static_cast<std::size_t>(S.nd), 0);  // bit w: value w excluded
  for (bool changed = true; changed;) {
    changed = false;
    for (Index r = 0; r < S.ne; ++r) {
      const auto sr = static_cast<std::size_t>(r);
      if (rows.zCount[sr] > 0 || rows.start[sr] == rows.start[sr + 1]) continue;
      const auto first = rows.terms.begin() + rows.start[sr];
      const auto last = rows.terms.begin() + rows.start[sr + 1];
      double least = rows.base(r) - rows.spread(r) * rho;
      bool open = false;
      for (auto t = first; t != last; ++t) {
        least += leastTerm(t->second, fixed[static_cast<std::size_t>(t->first)]);
        open = open || fixed[static_cast<std::size_t>(t->first)] < 0;
      }
      if (!open) continue;
      const double slack = rowShare * rows.size(r);
      for (auto t = first; t != last; ++t) {
        const auto sj = static_cast<std::size_t>(t->first);
        if (fixed[sj] >= 0) continue;
        const double others = least - leastTerm(t->second, -1);
        for (int w = 0; w <= 1; ++w)
          if (others + leastTerm(t->second, w) > slack) excluded[sj] |= 1 << w;
        if (excluded[sj] == 3) return false;
        if (excluded[sj] != 0) {
          fixed[sj] = excluded[sj] == 1 ? 1 : 0;
          changed = true;
          break;  // the row's least value has changed
        }
      }
    }
  }
  return true;
}

// A z for the centre and the deltas: each z between the bounds its rows of one z give it (the
// middle when it has both), or nothing when those bounds cross.
std::optional<Vector> auxiliaryAt(const MldSystem& S, const CentreRows& rows,
                                  const Vector& delta) {
  const double inf = std::numeric_limits<double>::infinity();
  Vector lo = Vector::Constant(S.nz, -inf), hi = Vector::Constant(S.nz, inf);
  for (Index r = 0; r < S.ne; ++r) {
    const auto sr = static_cast<std::size_t>(r);
    if (rows.zCount[sr] != 1) continue;
    const Index j = rows.zOnly[sr];
    const double e = S.E3(r, j), bound = -(rows.base(r) + rows.deltaPart(r, delta)) / e;
    if (e > 0)
      hi(j) = std::min(hi(j), bound);
    else
      lo(j) = std::max(lo(j), bound);
  }
  Vector z(S.nz);
  for (Index j = 0; j < S.nz; ++j) {
    const bool hasLo = std::isfinite(lo(j)), hasHi = std::isfinite(hi(j));
    const double size = std::max({1.0, std::abs(lo(j)), std::abs(hi(j))});
    if (hasLo && hasHi && lo(j) > hi(j) + meetShare * size) return std::nullopt;
    z(j) = hasLo && hasHi ? 0.5 * (lo(j) + hi(j)) : hasLo ? lo(j) : hasHi ? hi(j) : 0.0;
  }
  return z;
}

// Every MLD row holds at (xu, delta, z) to the share meetShare of its size.
bool meetsRows(const MldSystem& S, const CentreRows& rows, const Vector& delta, const Vector& z) {
  const Vector zPart = S.E3 * z;
  const Vector zSize = S.E3.cwiseAbs() * z.cwiseAbs().cwiseMax(1.0);
  for (Index r = 0; r < S.ne; ++r) {
    const double g = rows.base(r) + rows.deltaPart(r, delta) + zPart(r);
    if (!(g <= meetShare * (rows.size(r) + zSize(r)))) return false;
  }
  return true;
}

bool insideRegion(const Matrix& crA, const Vector& crb, const Vector& xu) {
  for (Index i = 0; i < crA.rows(); ++i) {
    const double g = crA.row(i).dot(xu) - crb(i);
    const double size = std::abs(crb(i)) + crA.row(i).cwiseAbs().dot(xu.cwiseAbs());
    if (!(g <= meetShare * size)) return false;
  }
  return true;
}

// 0 or 1 for a binary coordinate at one of them (a literal, so that -0 reads 0).
std::optional<Vector> binaryPart(const Vector& xu, Index start, Index count) {
  Vector out(count);
  for (Index k = 0; k < count; ++k) {
    const double v = xu(start + k);
    if (v == 0.0)
      out(k) = 0.0;
    else if (v == 1.0)
      out(k) = 1.0;
    else
      return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Mode> modeAtCentre(const MldSystem& S, const Matrix& crA, const Vector& crb,
                                 const Vector& xu) {
  if (xu.size() != S.nx + S.nu || !xu.allFinite()) return std::nullopt;
  if (crA.cols() != xu.size() || crA.rows() != crb.size()) return std::nullopt;
  const std::optional<Vector> xl = binaryPart(xu, S.nxr, S.nxb);
  const std::optional<Vector> ul = binaryPart(xu, S.nx + S.nur, S.nub);
  if (!xl || !ul || !insideRegion(crA, crb, xu)) return std::nullopt;
  const CentreRows rows(S, xu);
  const double rho = boxShare * std::max(1.0, xu.lpNorm<Eigen::Infinity>());
  std::vector<int> fixed(static_cast<std::size_t>(S.nd), -1);
  if (!forceDeltas(S, rows, rho, fixed)) return std::nullopt;
  Vector delta(S.nd);
  for (Index j = 0; j < S.nd; ++j) {
    const int f = fixed[static_cast<std::size_t>(j)];
    if (f < 0) return std::nullopt;
    delta(j) = f == 1 ? 1.0 : 0.0;
  }
  const std::optional<Vector> z = auxiliaryAt(S, rows, delta);
  if (!z || !meetsRows(S, rows, delta, *z)) return std::nullopt;
  return Mode{*xl, *ul, delta};
}

}  // namespace tessela
