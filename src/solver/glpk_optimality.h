// The optimality of a basis GLPK calls optimal, recomputed in double precision on the rows as
// given (unscaled): the multipliers of the basis's rows, their signs and complementary
// slackness. GLPK decides optimality on its scaled rows and can call a point optimal that is
// not; an answer is used only once this check passes.
#pragma once

#include <cstdint>
#include <vector>

#include "hostapi/linalg.h"
#include "hostapi/sparse_rows.h"

namespace tessela::glpk {

// A multiplier counts as negative, and a reduced cost as non-zero, beyond this share of the
// cost's size (multipliers measured per row of unit size, see isCertifiedOptimum).
inline constexpr double dualTolerance = 1e-9;

// The final basis of a simplex run: GLPK's status (GLP_BS, GLP_NU, GLP_NF...) of each of its
// rows and columns, in GLPK's order (0-based here).
struct BasisStatus {
  std::vector<int> row, col;
};

// Whether x, a point GLPK calls optimal for minimising c x over the rows `rows` of A x <= b
// (GLPK's row r is row rows[r] of A; a row GLPK holds free has status GLP_BS or GLP_NF), is
// certified by its basis: the multipliers y of the non-basic rows solve
// c + sum y_i A_i = 0 on the basic columns; with s_i = scales(i) and |c| = norm(c, inf), every
// column's reduced cost is within dualTolerance of |c| + sum |y_i| s_i, each y_i s_i >=
// -dualTolerance |c| (a free row's |y_i| s_i within it), and each row with y_i s_i above
// dualTolerance |c| holds x with equality to rowTolerance s_i. True for c = 0.
bool isCertifiedOptimum(const Vector& c, const Matrix& A, const Vector& b,
                        const std::vector<int>& rows, const Vector& x, const BasisStatus& basis,
                        const Vector& scales);
// The same on rows held by their entries (hostapi/sparse_rows.h).
bool isCertifiedOptimum(const Vector& c, const SparseRows& A, const Vector& b,
                        const std::vector<int>& rows, const Vector& x, const BasisStatus& basis,
                        const Vector& scales);

// Counts of every check since the process started (or the last reset), over all threads.
struct OptimalityCounts {
  std::int64_t checked = 0;
  std::int64_t rejected = 0;
};
OptimalityCounts optimalityCounts();
void resetOptimalityCounts();

}  // namespace tessela::glpk
