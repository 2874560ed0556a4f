// The toolkit's one way to an LP: ctx.lpsolve, with the returned point checked for its size
// so that a misbehaving solver function gives a clear error instead of a bad index.
#pragma once

#include "hostapi/context.h"

namespace tessela {

LpResult solveLp(Context& ctx, const Matrix& c, const Matrix& A, const Vector& b,
                 const Vector& x0, double lpsolver);

// The same check alone, for a caller that reads the point only with some statuses.
void requirePointSize(const LpResult& r, Index n);

}  // namespace tessela
