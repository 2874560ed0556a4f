#pragma once

#include "hostapi/context.h"

namespace tessela {

struct PolychebyResult {
  Vector x;  // centre
  double r = 0;  // radius
};

// Chebyshev ball of A x <= B with one LP over [A E] (E the row 2-norms); the LP status is
// not examined.
PolychebyResult polycheby(Context& ctx, const Matrix& A, const Vector& B, double lpsolver = 0);

// Function-table entry (gateway form).
std::vector<Array> polycheby_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
