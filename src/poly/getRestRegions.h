#pragma once

#include <vector>

#include "hostapi/context.h"

namespace tessela {

struct RestRegion {
  Matrix A;
  Vector b;
};

// The part of the outer region outside the inner one, split facet by facet into disjoint
// pieces; an empty list stands for the host's "empty". `nargin`/`nargout` feed the DEBUG_ON
// validation.
std::vector<RestRegion> getRestRegions(Context& ctx, const Matrix& startCRA,
                                       const Vector& startCRb, const Matrix& embeddedCRA,
                                       const Vector& embeddedCRb, double tighteps, bool verbose,
                                       double lpsolver, int nargin = 7, int nargout = 1);

// The host form of the result: a 1-by-k record array with fields A, b, or the text "empty".
Array restRegionsToArray(const std::vector<RestRegion>& regions);

std::vector<Array> getRestRegions_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
