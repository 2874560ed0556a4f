/*
 * Repeats region_reduce on its own output and translates each pass's list of absorbed regions,
 * numbered within that pass, back into indices of the regions given on entry.
 */
#include "merge/greedy_merge.h"

#include <algorithm>

#include "merge/region_reduce.h"

namespace tessela {

GreedyMergeResult greedyMerge(Context& ctx, PwaSystem P, const ConversionOptions& options,
                              bool announce) {
  GreedyMergeResult g;
  for (int i = 0; i < P.n(); ++i) g.members.push_back({i});
  double nn = 1e10;
  while (P.n() > 2 && nn > P.n()) {
    nn = P.n();
    RegionReduceResult r = region_reduce(ctx, std::move(P), options, announce);
    // The survivors are the regions not absorbed, in increasing order.
    std::vector<bool> absorbed(g.members.size(), false);
    // same1[k] lists the regions absorbed by the k-th survivor. With four regions and same1 =
    // {{2}, {}, {}}, the survivors 0, 1 and 3 get the members {0, 2}, {1} and {3}.
    for (const auto& joined : r.same1)
      for (int j : joined) absorbed[static_cast<std::size_t>(j)] = true;
    std::vector<std::vector<int>> members;
    std::size_t k = 0;
    for (std::size_t i = 0; i < g.members.size(); ++i) {
      if (absorbed[i]) continue;
      std::vector<int> m = g.members[i];
      for (int j : r.same1[k]) {
        const auto& more = g.members[static_cast<std::size_t>(j)];
        m.insert(m.end(), more.begin(), more.end());
      }
      std::sort(m.begin(), m.end());
      members.push_back(std::move(m));
      ++k;
    }
    g.members = std::move(members);
    P = std::move(r.P1);
  }
  g.P = std::move(P);
  return g;
}

}  // namespace tessela
