// The greedy merge: passes of region_reduce while more than two regions remain and the last
// pass lowered the count (the first pass runs whenever there are more than two).
#pragma once

#include <vector>

#include "explore/options.h"
#include "hostapi/context.h"
#include "model/pwa.h"

namespace tessela {

struct GreedyMergeResult {
  PwaSystem P;
  // Per region of P, the 0-based indices (on entry) of the regions joined into it, ascending.
  std::vector<std::vector<int>> members;
};

GreedyMergeResult greedyMerge(Context& ctx, PwaSystem P, const ConversionOptions& options,
                              bool announce = true);

}  // namespace tessela
