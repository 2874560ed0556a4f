// The LP engine under lpsolve and under the verification step of miqp3_naf: minimise c x
// over A x <= b with free x on GLPK's simplex, every answer checked before it is returned.
#pragma once

#include <vector>

#include "hostapi/linalg.h"
#include "hostapi/sparse_rows.h"

namespace tessela::glpk {

// What each lpsolve solver code selects (see docs/solvers.md).
enum class LpMethod {
  DualThenPrimal,   // 0 ("nag"): dual simplex, primal simplex when it does not finish
  Primal,           // 1 ("matlab"): primal simplex
  PrimalThenExact,  // 2 ("cplex"): primal simplex, then glp_exact from its final basis
};

// Throws Error for a code other than 0, 1 and 2.
LpMethod lpMethod(double code);

enum class LpOutcome { Optimal, Infeasible, Unbounded, Failed };

struct LpAnswer {
  LpOutcome outcome = LpOutcome::Failed;
  Vector x;  // the minimiser when Optimal; otherwise the start point used
};

// A point meets row i when A_i x - b_i <= rowTolerance * scale_i: with the default scale,
// norm(A_i, inf), it lies within 1e-9 of the row's half-space in the infinity norm.
inline constexpr double rowTolerance = 1e-9;

// The default scale of each row, norm(A_i, inf); 0 for a row of zeros.
Vector rowScales(const Matrix& A);
Vector rowScales(const SparseRows& A);

// Largest (A_i x - b_i) / scale_i over the rows of non-zero scale; -inf when there is none.
double worstViolation(const Matrix& A, const Vector& b, const Vector& x, const Vector& scales);
double worstViolation(const SparseRows& A, const Vector& b, const Vector& x, const Vector& scales);

// Minimises c x over A x <= b. Data must be finite (the callers check). `x0` is a start point
// only, ignored unless it holds n finite numbers. An Optimal answer meets every row to
// rowTolerance of `scales` (rowScales(A) when `scales` is empty). Unbounded holds when the
// simplex's ray d meets A d <= 0 and c d < 0 to rowTolerance of |d|; Infeasible when the dual
// simplex's multipliers y >= 0 give y A = 0 and y b < 0 beyond the row tolerance; otherwise
// both hold in exact arithmetic: glp_exact follows whenever the floating-point simplex reports
// either without such a certificate, fails, or returns a point that misses a row. Rows of
// zeros are decided without GLPK: 0 <= b_i to the same tolerance, a scale of 0 counting as 1
// (the floor of a unit row), so that a contradiction of 4e-16 left by an elimination holds.
// Throws Error naming the step (or `fn`) when GLPK fails internally even after the retries.
LpAnswer solveLp(const Vector& c, const Matrix& A, const Vector& b, const Vector& x0,
                 LpMethod method, const char* fn, const Vector& scales = Vector());
// The same on rows held by their entries (hostapi/sparse_rows.h): the answer, bit for bit,
// of solveLp on the dense matrix, reached without forming it.
LpAnswer solveLp(const Vector& c, const SparseRows& A, const Vector& b, const Vector& x0,
                 LpMethod method, const char* fn, const Vector& scales = Vector());

// The redundancy LPs of one polyhedron on one GLPK problem: the LP of row j minimises a cost
// over the other rows present, from the start point x0 (the same for every LP), with row j
// freed in place instead of the problem rebuilt. Each answer is the one solveLp gives for the
// same rows; an LP that needs scaling, the exact simplex or a retry is handed to solveLp.
// A walk belongs to the thread that made it (the problem object is the thread's own).
class RowWalk {
 public:
  RowWalk(const Matrix& A, const Vector& b, const Vector& x0, LpMethod method, const char* fn);
  // j: the row's current position, 0-based.
  LpAnswer solveWithout(Index j, const Vector& cost);
  void removeRow(Index j);

 private:
  LpAnswer solveExplicitly(Index j, const Vector& cost) const;
  bool load();

  Matrix A_;
  Vector b_, start_, scale_, smallest_, largest_;
  LpMethod method_;
  const char* fn_;
  std::vector<Index> rows_;   // the rows present, as indices into A_
  // Per row of A_: its row in the GLPK problem as last solved (1-based), 0 if none or removed.
  std::vector<int> glpkRow_;
  unsigned id_;
  std::vector<int> removed_;  // GLPK rows removed since (from index 1, for glp_del_rows)
  Vector x_, ray_;             // an LP's answer and ray, kept to spare allocations
  std::vector<int> others_;
};

}  // namespace tessela::glpk
