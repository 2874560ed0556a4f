#pragma once

#include "hostapi/context.h"

namespace tessela {

// A row that cuts the others by no more than this is redundant.
inline constexpr double redundantWithin = 0.001;

// 0: row cuts the other rows (or they are unbounded in its direction, or there are none);
// 1: redundant within 0.001; 2: the other rows are infeasible. `row` is 1-based, as the host
// passes it; `nargin`/`nargout` feed the DEBUG_ON validation.
int isRedundantRow(Context& ctx, const Matrix& A, const Vector& b, double row, double lpsolver,
                   int nargin = 4, int nargout = 1);

std::vector<Array> isRedundantRow_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
