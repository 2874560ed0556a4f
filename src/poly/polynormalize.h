#pragma once

#include <optional>

#include "hostapi/context.h"

namespace tessela {

struct PolynormalizeResult {
  Matrix A1;
  Vector B1;
};

// Rows with a non-negligible right-hand side scaled to B(i) = +-1. Without `tol` both
// thresholds are 1e-4; with it the relative one is 1e-6 and the absolute one `tol`.
PolynormalizeResult polynormalize(const Matrix& A, const Vector& B,
                                  std::optional<double> tol = std::nullopt);

std::vector<Array> polynormalize_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
