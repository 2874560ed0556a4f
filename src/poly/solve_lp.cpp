/*
 * Calls the host's LP solver once and refuses an answer whose point lacks one entry per cost
 * coefficient, whatever status came with it.
 */
#include "poly/solve_lp.h"

#include "hostapi/error.h"

namespace tessela {

LpResult solveLp(Context& ctx, const Matrix& c, const Matrix& A, const Vector& b,
                 const Vector& x0, double lpsolver) {
  LpResult r = ctx.lpsolve(c, A, b, x0, lpsolver);
  requirePointSize(r, c.size());
  return r;
}

void requirePointSize(const LpResult& r, Index n) {
  if (r.xopt.size() != n)
    throw Error(format(text::lpPointSize, static_cast<int>(r.xopt.size()), static_cast<int>(n)));
}

}  // namespace tessela
