// One merging pass: regions with the same affine dynamics (within tighteps) are joined when
// their union is convex; the lower-numbered region survives and absorbs the other.
#pragma once

#include <vector>

#include "explore/options.h"
#include "hostapi/context.h"
#include "model/pwa.h"

namespace tessela {

struct RegionReduceResult {
  PwaSystem P1;
  // Per surviving region, the 0-based indices (numbering on entry) of the regions joined into
  // it, in join order, and of the regions found to have its dynamics, in scan order.
  std::vector<std::vector<int>> same1;
  std::vector<std::vector<int>> samegain1;
};

// Two regions have the same dynamics when the largest absolute row sum of the difference of
// [A B f; AL BL fL] is at most tighteps (not strict). Dynamics of different sizes are an Error.
bool sameDynamics(const PwaRegion& a, const PwaRegion& b, double tighteps);

// Joins go through the count check of the polyunion entry and the typed polyunion; a join
// refused with an Error leaves both regions as they were. `announce` false prints nothing.
RegionReduceResult region_reduce(Context& ctx, PwaSystem P, const ConversionOptions& options,
                                 bool announce = true);

// Function-table entry (gateway form): P, options -> P1, same1, samegain1 (indices 1-based).
std::vector<Array> region_reduce_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
