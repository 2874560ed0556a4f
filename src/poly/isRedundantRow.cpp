#include "poly/isRedundantRow.h"

#include <algorithm>
#include <cmath>

#include "hostapi/error.h"
#include "hostapi/solver_step.h"
#include "poly/entry_args.h"
#include "poly/solve_lp.h"

namespace tessela {

namespace {
void validate(const Matrix& A, const Vector& b, double row, int nargin, int nargout) {
  const double m = static_cast<double>(A.rows());
  if (nargin != 4 || nargout > 1 || A.rows() != b.size() || row > m || row < 1)
    throw Error(std::string(text::invalidUse));
}
}  // namespace

// The other rows run to length(b), not to the row count of A; "unbounded" is tested before
// obj, and the margin 0.001 is strict.
int isRedundantRow(Context& ctx, const Matrix& A, const Vector& b, double row, double lpsolver,
                   int nargin, int nargout) {
  if (ctx.debugOn()) validate(A, b, row, nargin, nargout);
  if (row < 1 || row != std::floor(row)) throw Error(std::string(text::badSubscript));
  // Compared before the cast: a row beyond the range of Index must not reach it.
  if (row > static_cast<double>(std::min(A.rows(), b.size())) || b.size() > A.rows())
    throw Error(std::string(text::indexExceeds));
  const Index r = static_cast<Index>(row) - 1;

  const SolverStep step("isRedundantRow");
  const RowVector f = -A.row(r);
  const Index others = b.size() - 1;
  std::string status;
  double obj = 0;
  if (others == 0) {
    status = text::statusUnbounded;
  } else {
    Matrix Aids(others, A.cols());
    Vector bids(others);
    Aids << A.topRows(r), A.middleRows(r + 1, others - r);
    bids << b.head(r), b.segment(r + 1, others - r);
    const LpResult lp = solveLp(ctx, f, Aids, bids, Vector::Zero(A.cols()), lpsolver);
    status = lp.status;
    obj = -f.dot(lp.xopt) - b(r);
  }
  // A row whose LP the solver could not answer ("failed") is taken to cut.
  if (status == text::statusUnbounded || status == text::statusFailed || obj > redundantWithin)
    return 0;
  if (status == text::statusInfeasible) return 2;
  return 1;
}

std::vector<Array> isRedundantRow_entry(Context& ctx, int nargout,
                                        const std::vector<Array>& args) {
  EntryArgs in("isRedundantRow", args);
  // The validation of DEBUG_ON judges the number of inputs before anything is read.
  if (args.size() < 4 && ctx.debugOn()) throw Error(std::string(text::invalidUse));
  const Matrix A = in.matrix(0, "A");
  const Vector b = in.vector(1, "b");
  const double row = in.scalar(2, "row");
  const double lpsolver = in.scalar(3, "lpsolver");
  return {Array::scalar(isRedundantRow(ctx, A, b, row, lpsolver, in.nargin(), nargout))};
}

}  // namespace tessela
