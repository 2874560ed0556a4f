#pragma once

#include <vector>

#include "hostapi/context.h"

namespace tessela {

struct ImplicitEqualitiesResult {
  std::vector<Index> II;  // 0-based first row of each pair
  std::vector<Index> JJ;  // 0-based second row, aligned with II
};

// Pairs (i < j) of rows of [A B] that are multiples of each other; the pivot is element i of
// [A B] in column-major order (A(i,1) when A has columns). Both comparisons strict.
ImplicitEqualitiesResult implicit_equalities(const Matrix& A, const Vector& B, double tol = 1e-6);

std::vector<Array> implicit_equalities_entry(Context& ctx, int nargout,
                                             const std::vector<Array>& args);

}  // namespace tessela
