// The closing pass: the exploration leaves thin slabs between neighbouring regions, either
// where the model has no solution (the epsilon of a strict threshold) or where a rest piece was
// moved away from the region it borders. The pass widens a region's facet across such a slab
// until it meets the region on the other side, where that is sound.
#pragma once

#include "explore/options.h"
#include "hostapi/context.h"
#include "model/mld.h"
#include "tessela/types.h"

namespace tessela {

struct GapClosing {
  int moved = 0;     // facets widened
  int refused = 0;   // slabs left open: the model has a solution there that the region lacks
};

// Widens, region by region in order, each facet a z <= b that faces a parallel facet of another
// region at a z >= b' with b < b' <= b + w (w = gapwidth times the width of the box along a),
// to b', when the piece it adds overlaps no other region and either the region's mode holds on
// all of it or the model has no solution inside it. Passes repeat until none widens a facet.
// `half` holds the box's half widths [xmax; umax].
GapClosing closeGaps(Context& ctx, const MldSystem& S, PwaSystem& P, const Vector& half,
                     const ConversionOptions& options);

}  // namespace tessela
