/*
 * Decides whether a simplex basis proves its point optimal. Both public overloads, dense and
 * sparse, go through counted, which runs certify and tallies the verdict in two atomics. certify
 * splits the basis into non-basic rows and basic columns, solves a square system for the row
 * multipliers, then tests their signs, complementary slackness and the reduced costs, returning
 * false at the first failure. The working storage belongs to the thread, so concurrent checks
 * share only the two counters.
 */
#include "solver/glpk_optimality.h"

#include <glpk.h>

#include <atomic>
#include <cmath>

#include "solver/glpk_lp.h"
#include "solver/row_access.h"

namespace tessela::glpk {

namespace {

std::atomic<std::int64_t> checkedCount{0}, rejectedCount{0};

// Reused between checks so that a check allocates nothing once the sizes have been seen.
struct Scratch {
  std::vector<int> nonbasic;   // GLPK's non-basic rows, as positions in `rows`
  std::vector<Index> rowOf;    // the same rows as rows of A
  std::vector<int> basicCols;
  Matrix M;
  Vector rhs, y;
  Eigen::PartialPivLU<Matrix> lu;
};
thread_local Scratch scratch;

template <typename Mat>
bool certify(const Vector& c, const Mat& A, const Vector& b, const std::vector<int>& rows,
             const Vector& x, const BasisStatus& basis, const Vector& scales) {
  const double size = c.lpNorm<Eigen::Infinity>();
  // With no cost no point is better than another; the tolerances below, all shares of `size`,
  // would also shrink to nothing.
  if (size == 0) return true;
  Scratch& s = scratch;
  s.nonbasic.clear();
  s.rowOf.clear();
  s.basicCols.clear();
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (basis.row[r] != GLP_BS) {
      s.nonbasic.push_back(static_cast<int>(r));
      s.rowOf.push_back(rows[r]);
    }
  for (std::size_t k = 0; k < basis.col.size(); ++k)
    if (basis.col[k] == GLP_BS) s.basicCols.push_back(static_cast<int>(k));
  const Index nb = static_cast<Index>(s.nonbasic.size());
  // A basis of m rows and n columns has m basic members, so it has as many non-basic rows as basic
  // columns. Other counts describe no basis, and M could not be square.
  if (nb != static_cast<Index>(s.basicCols.size())) return false;
  const auto nonbasicA = [&](Index p, Index k) {
    return entry(A, s.rowOf[static_cast<std::size_t>(p)], k);
  };

  // y from the basic columns: sum over non-basic rows of y_i A_ik = -c_k.
  Vector& y = s.y;
  y.resize(nb);
  if (nb > 0) {
    s.M.resize(nb, nb);
    s.rhs.resize(nb);
    for (Index t = 0; t < nb; ++t) {
      const int k = s.basicCols[static_cast<std::size_t>(t)];
      s.rhs(t) = -c(k);
      // Row t of M is the equation of basic column t, so M is the transpose of the picked part of
      // A. For c = (-1), A = (1), the row non-basic and the column basic: M = (1), rhs = (1), y =
      // 1, and the reduced cost below is -1 + 1 * 1 = 0.
      for (Index p = 0; p < nb; ++p) s.M(t, p) = nonbasicA(p, k);
    }
    s.lu.compute(s.M);
    y.noalias() = s.lu.solve(s.rhs);
    // PartialPivLU does not report a singular matrix; a zero pivot shows up as infinities or NaNs
    // in y.
    if (!y.allFinite()) return false;
  }

  // Grows with every multiplier in the first loop and must be complete before the second: large
  // terms that cancel in a reduced cost leave a rounding error in proportion to them, not to c
  // alone.
  double weight = size;
  const RowProducts<Mat> product(A, x);
  for (Index p = 0; p < nb; ++p) {
    const std::size_t q = static_cast<std::size_t>(p);
    const int status = basis.row[static_cast<std::size_t>(s.nonbasic[q])];
    const Index i = s.rowOf[q];
    const double unit = y(p) * scales(i);  // the multiplier of row i scaled to unit size
    weight += std::abs(unit);
    // A free row has no bound to push against, so a multiplier of either sign disqualifies it.
    if (status == GLP_NF) {
      if (std::abs(unit) > dualTolerance * size) return false;
    } else if (status != GLP_NU || unit < -dualTolerance * size) {
      return false;
    } else if (unit > dualTolerance * size &&
               b(i) - product(i) > rowTolerance * scales(i)) {
      return false;
    }
  }
  // Basic columns are tested too, which catches a finite but inaccurate solution of an
  // ill-conditioned M.
  for (Index k = 0; k < c.size(); ++k) {
    double reduced = c(k);
    for (Index p = 0; p < nb; ++p) reduced += y(p) * nonbasicA(p, k);
    if (std::abs(reduced) > dualTolerance * weight) return false;
  }
  return true;
}

template <typename Mat>
bool counted(const Vector& c, const Mat& A, const Vector& b, const std::vector<int>& rows,
             const Vector& x, const BasisStatus& basis, const Vector& scales) {
  const bool certified = certify(c, A, b, rows, x, basis, scales);
  // Relaxed order is enough because no other data is published through the counters.
  checkedCount.fetch_add(1, std::memory_order_relaxed);
  if (!certified) rejectedCount.fetch_add(1, std::memory_order_relaxed);
  return certified;
}

}  // namespace

bool isCertifiedOptimum(const Vector& c, const Matrix& A, const Vector& b,
                        const std::vector<int>& rows, const Vector& x, const BasisStatus& basis,
                        const Vector& scales) {
  return counted(c, A, b, rows, x, basis, scales);
}

bool isCertifiedOptimum(const Vector& c, const SparseRows& A, const Vector& b,
                        const std::vector<int>& rows, const Vector& x, const BasisStatus& basis,
                        const Vector& scales) {
  return counted(c, A, b, rows, x, basis, scales);
}

OptimalityCounts optimalityCounts() {
  return {checkedCount.load(std::memory_order_relaxed),
          rejectedCount.load(std::memory_order_relaxed)};
}

void resetOptimalityCounts() {
  checkedCount.store(0, std::memory_order_relaxed);
  rejectedCount.store(0, std::memory_order_relaxed);
}

}  // namespace tessela::glpk
