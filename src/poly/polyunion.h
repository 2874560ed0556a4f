#pragma once

#include "hostapi/context.h"

namespace tessela {

struct PolyunionResult {
  Matrix A3;
  Vector B3;
};

// The union of two polyhedra that share one facet (seen from both sides), when it is convex;
// every refusal is an Error with the texts of the failure table.
PolyunionResult polyunion(Context& ctx, Matrix A1, Vector B1, Matrix A2, Vector B2,
                          double lpsolver = 0, bool check = false, double tol = 1e-3,
                          bool checkmin = false);

std::vector<Array> polyunion_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
