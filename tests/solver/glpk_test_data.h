// Small dense data written inline in the GLPK solver tests.
#pragma once

#include <vector>

#include "hostapi/linalg.h"

namespace tessela::testing {

// An m-by-n matrix from its entries row by row.
inline Matrix rows(Index m, Index n, std::vector<double> rowMajor) {
  Matrix A(m, n);
  for (Index i = 0; i < m; ++i)
    for (Index j = 0; j < n; ++j) A(i, j) = rowMajor[static_cast<std::size_t>(i * n + j)];
  return A;
}

inline Vector col(std::vector<double> v) {
  return Eigen::Map<Vector>(v.data(), static_cast<Index>(v.size()));
}

}  // namespace tessela::testing
