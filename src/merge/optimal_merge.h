// The region-minimal merge: per dynamics group, the fewest disjoint convex regions whose union
// is the group's union. The facets of all regions span a hyperplane arrangement; each region
// is a union of its cells, and a union of cells is convex exactly when it is the set where the
// markings its cells share hold. A branch and bound over the cells of each group finds the
// fewest such sets; it starts from the greedy merge, so it never returns more regions.
#pragma once

#include <vector>

#include "explore/options.h"
#include "hostapi/context.h"
#include "model/pwa.h"

namespace tessela {

// Regions with the same dynamics as the greedy pass compares them: each region joins the
// group of the first earlier group leader (its lowest region) it matches. 0-based group per
// region, groups numbered by their first region.
std::vector<int> dynamicsGroups(const std::vector<PwaRegion>& regions, double tighteps);

struct OptimalMergeResult {
  PwaSystem P;
  bool cutShort = false;  // the search met its node or time budget
  long nodes = 0;         // branch-and-bound nodes searched
  double seconds = 0;     // time spent in the search
};

// The result is ordered by the lowest index (on entry) of the regions each merged region draws
// from, and regions drawn from the same region by the order of their cells. A merged region
// takes the dynamics of that lowest region and the logic columns of every region it draws
// from, in increasing order. Regions without an interior are kept as they are. Prints nothing.
OptimalMergeResult optimalMerge(Context& ctx, const PwaSystem& P, const ConversionOptions& options);

}  // namespace tessela
