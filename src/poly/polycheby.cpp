/*
 * Finds the largest ball inside A x <= B with one LP that has the radius as an extra last unknown,
 * and returns the solution split into centre and radius.
 */
#include "poly/polycheby.h"

#include "hostapi/error.h"
#include "hostapi/solver_step.h"
#include "poly/entry_args.h"
#include "poly/solve_lp.h"

namespace tessela {

PolychebyResult polycheby(Context& ctx, const Matrix& A, const Vector& B, double lpsolver) {
  const Index q = B.size();
  const Index n = A.cols();
  if (q != A.rows()) throw Error(std::string(text::rowsMismatch));
  const SolverStep step("polycheby");
  Matrix AE(q, n + 1);
  AE.leftCols(n) = A;
  // A ball of radius r stays within row i when A(i,:) x + r norm <= B(i); row [3 4] gets the entry
  // 5.
  for (Index i = 0; i < q; ++i) AE(i, n) = A.row(i).norm();
  Vector c = Vector::Zero(n + 1);
  // The LP minimises, so -1 makes the radius as large as possible.
  c(n) = -1;
  const LpResult lp = solveLp(ctx, c, AE, B, Vector::Zero(n + 1), lpsolver);
  return {lp.xopt.head(n), lp.xopt(n)};
}

std::vector<Array> polycheby_entry(Context& ctx, int, const std::vector<Array>& args) {
  EntryArgs in("polycheby", args);
  const Matrix A = in.matrix(0, "A");
  const Vector B = in.vector(1, "B");
  const double lpsolver = in.scalar(2, "lpsolver", 0);
  PolychebyResult r = polycheby(ctx, A, B, lpsolver);
  return {Array::column(r.x), Array::scalar(r.r)};
}

}  // namespace tessela
