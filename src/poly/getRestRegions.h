#pragma once

#include <optional>
#include <vector>

#include "hostapi/context.h"

namespace tessela {

struct RestRegion {
  Matrix A;
  Vector b;
};

// The walk over the inner region's facets, one step per facet in ascending order: facet i goes
// on top of the outer region; when it cuts, the candidate piece is the region with that row
// reversed and moved out by tighteps, still to be reduced, and the facet stays on top for the
// facets after it. The constructor makes the DEBUG_ON validation and the shape checks.
class FacetWalk {
 public:
  FacetWalk(Context& ctx, const Matrix& startCRA, const Vector& startCRb,
            const Matrix& embeddedCRA, const Vector& embeddedCRb, double tighteps,
            double lpsolver, int nargin = 7, int nargout = 1);

  Index facets() const { return embeddedCRb_.size(); }
  // Step i (0-based; steps are taken once each, in order): the unreduced candidate piece, or
  // nothing when facet i does not cut the outer region of its turn.
  std::optional<RestRegion> step(Context& ctx, Index i);

 private:
  Matrix startCRA_;
  Vector startCRb_;
  const Matrix& embeddedCRA_;
  const Vector& embeddedCRb_;
  double tighteps_;
  double lpsolver_;
  bool spare_;  // a facet a parallel outer row keeps inside needs no LP (the library's lpsolve)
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
