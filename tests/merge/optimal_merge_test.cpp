#include "merge/optimal_merge.h"

#include <algorithm>
#include <set>

#include <gmock/gmock.h>

#include "explore/options.h"
#include "merge/arrangement.h"
#include "merge/greedy_merge.h"
#include "poly/polyreduce.h"
#include "support/embedded_fixture.h"
#include "support/merge_properties.h"

namespace tessela {
namespace {

using testing::box;
using testing::planar;

struct HandCase {
  const char* name;
  std::vector<PwaRegion> regions;
  int greedy;   // what the greedy merge leaves
  int optimal;  // the fewest disjoint convex regions, worked out by hand
};

// Unit squares [i, i+1] x [j, j+1] by (i, j), dynamics a, label = index.
PwaRegion cell(int i, int j, double a, double label) {
  return box(i, i + 1, j, j + 1, a, label);
}

std::vector<HandCase> handCases() {
  std::vector<PwaRegion> checker, pinwheel;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) checker.push_back(cell(i, j, (i + j) % 2 ? 0.5 : 0.7, 3 * i + j));
  // Five pieces of one square, no two of which have a convex union.
  pinwheel = {box(0, 2, 2, 3, 0.5, 1), box(2, 3, 1, 3, 0.5, 2), box(1, 3, 0, 1, 0.5, 3),
              box(0, 1, 0, 2, 0.5, 4), box(1, 2, 1, 2, 0.5, 5)};
  return {
      {"L-shape of three boxes", {cell(0, 0, 0.5, 1), cell(1, 0, 0.5, 2), cell(0, 1, 0.5, 3)},
       2, 2},
      // Rows of widths 3 and 2 cut into pieces no two of which join: the square [0,2]^2 and
      // the box [2,3]x[0,1] describe it with two.
      {"staircase the greedy order cannot close",
       {box(1, 3, 0, 1, 0.5, 1), box(0, 1, 0, 2, 0.5, 2), box(1, 2, 1, 2, 0.5, 3)}, 3, 2},
      {"pinwheel", pinwheel, 5, 1},
      {"checkerboard of two dynamics", checker, 9, 9},
      // a | b | a | a: the first a stays apart, the two last join.
      {"group split by other dynamics",
       {cell(0, 0, 0.5, 1), cell(1, 0, 0.9, 2), cell(2, 0, 0.5, 3), cell(3, 0, 0.5, 4)}, 3, 3},
  };
}

class OptimalMergeTest : public testing::EmbeddedFixture {};

TEST_F(OptimalMergeTest, ReachesTheHandWorkedMinimumAndKeepsEveryProperty) {
  for (const HandCase& c : handCases()) {
    SCOPED_TRACE(c.name);
    const PwaSystem P = planar(c.regions);
    EXPECT_EQ(greedyMerge(ctx, P, ConversionOptions{}, false).P.n(), c.greedy);
    const OptimalMergeResult r = optimalMerge(ctx, P, ConversionOptions{});
    EXPECT_FALSE(r.cutShort);
    EXPECT_EQ(r.P.n(), c.optimal);
    testing::expectFaithfulMerge(ctx, P, r.P, 1e-6);
    EXPECT_EQ(takeOutput(), "");
  }
}

// Regions drawn from the same input regions come out in the order of the lowest input index,
// and the same input gives the same output.
TEST_F(OptimalMergeTest, OrdersByTheLowestRegionDrawnFromAndIsDeterministic) {
  const PwaSystem P = planar({cell(5, 0, 0.9, 1), cell(0, 0, 0.5, 2), cell(3, 0, 0.7, 3),
                              cell(1, 0, 0.5, 4), cell(4, 0, 0.7, 5)});
  const OptimalMergeResult a = optimalMerge(ctx, P, ConversionOptions{});
  ASSERT_EQ(a.P.n(), 3);
  EXPECT_EQ(a.P.regions[0].logic, P.regions[0].logic);
  EXPECT_EQ(a.P.regions[1].logic, (Matrix(1, 2) << 2, 4).finished());
  EXPECT_EQ(a.P.regions[2].logic, (Matrix(1, 2) << 3, 5).finished());
  const OptimalMergeResult b = optimalMerge(ctx, P, ConversionOptions{});
  for (int i = 0; i < a.P.n(); ++i) {
    EXPECT_EQ(a.P.regions[static_cast<std::size_t>(i)].Hx, b.P.regions[static_cast<std::size_t>(i)].Hx);
    EXPECT_EQ(a.P.regions[static_cast<std::size_t>(i)].K, b.P.regions[static_cast<std::size_t>(i)].K);
  }
}

// A region split between two merged regions lists its mode in both.
TEST_F(OptimalMergeTest, ARegionCutByTheMergeListsItsModeInEveryPart) {
  // The staircase: either two-region answer cuts one of the three boxes.
  const PwaSystem P = planar({box(1, 3, 0, 1, 0.5, 1), box(0, 1, 0, 2, 0.5, 2),
                              box(1, 2, 1, 2, 0.5, 3)});
  const OptimalMergeResult r = optimalMerge(ctx, P, ConversionOptions{});
  ASSERT_EQ(r.P.n(), 2);
  std::multiset<double> listed;
  for (const PwaRegion& region : r.P.regions)
    listed.insert(region.logic.data(), region.logic.data() + region.logic.size());
  EXPECT_EQ(listed.size(), 4U);
  for (double label : {1, 2, 3}) EXPECT_GE(listed.count(label), 1U) << label;
}

// Slabs of 1e-7 between regions of one group close as the greedy join closes them; a slab of
// other dynamics keeps the group apart.
TEST_F(OptimalMergeTest, FillsTheExplorationSlabsOnlyBetweenRegionsOfOneGroup) {
  const double gap = 1e-7;
  const PwaSystem joined = planar({box(0, 1, 0, 1, 0.5, 1), box(1 + gap, 2, 0, 1, 0.5, 2)});
  EXPECT_EQ(optimalMerge(ctx, joined, ConversionOptions{}).P.n(), 1);
  const PwaSystem apart = planar({box(0, 1, 0, 1, 0.5, 1), box(1, 1.5, 0, 1, 0.9, 2),
                                  box(1.5, 2, 0, 1, 0.5, 3)});
  EXPECT_EQ(optimalMerge(ctx, apart, ConversionOptions{}).P.n(), 3);
  // The slab between regions of two groups stays open when the second group is merged (the
  // staircase, which the greedy pass leaves at three).
  const PwaSystem two = planar({box(-1, -gap, 0, 2, 0.9, 1), box(1, 3, 0, 1, 0.5, 2),
                                box(0, 1, 0, 2, 0.5, 3), box(1, 2, 1, 2, 0.5, 4)});
  const OptimalMergeResult r = optimalMerge(ctx, two, ConversionOptions{});
  ASSERT_EQ(r.P.n(), 3);
  const Vector inSlab = (Vector(2) << -gap / 2, 0.5).finished();
  for (const PwaRegion& region : r.P.regions) {
    Matrix H(region.Hx.rows(), 2);
    H << region.Hx, region.Hu;
    EXPECT_FALSE(((H * inSlab - region.K).array() <= 0).all()) << region.logic;
  }
  // Space that no region covers is never filled: two boxes with a hole between them.
  const PwaSystem hole = planar({box(0, 1, 0, 1, 0.5, 1), box(1.5, 2, 0, 1, 0.5, 2)});
  EXPECT_EQ(optimalMerge(ctx, hole, ConversionOptions{}).P.n(), 2);
}

// A budget of one node, or of no time, stops the search at once: the greedy result stands.
TEST_F(OptimalMergeTest, ASearchCutShortKeepsTheGreedyResult) {
  const PwaSystem P = planar({box(0, 2, 2, 3, 0.5, 1), box(2, 3, 1, 3, 0.5, 2),
                              box(1, 3, 0, 1, 0.5, 3), box(0, 1, 0, 2, 0.5, 4),
                              box(1, 2, 1, 2, 0.5, 5)});
  for (const auto& [nodes, seconds] : {std::pair{1.0, 60.0}, std::pair{1e5, 1e-12}}) {
    ConversionOptions o;
    o.mergenodes = nodes;
    o.mergetime = seconds;
    const OptimalMergeResult r = optimalMerge(ctx, P, o);
    EXPECT_TRUE(r.cutShort) << nodes << " nodes, " << seconds << " s";
    EXPECT_EQ(r.P.n(), 5);
    testing::expectFaithfulMerge(ctx, P, r.P, 1e-6);
  }
}

// mergenodes = N lets the search take N nodes: a search that needs K nodes finishes with a
// budget of K, and with K - 1 it stops at node K, which the cut-short warning counts.
TEST_F(OptimalMergeTest, ANodeBudgetOfNSearchesNNodes) {
  int searched = 0;
  for (const HandCase& c : handCases()) {
    SCOPED_TRACE(c.name);
    const PwaSystem P = planar(c.regions);
    const OptimalMergeResult full = optimalMerge(ctx, P, ConversionOptions{});
    ASSERT_FALSE(full.cutShort);
    if (full.nodes < 2) continue;
    ++searched;
    ConversionOptions o;
    o.mergenodes = static_cast<double>(full.nodes);
    const OptimalMergeResult enough = optimalMerge(ctx, P, o);
    EXPECT_FALSE(enough.cutShort);
    EXPECT_EQ(enough.nodes, full.nodes);
    EXPECT_EQ(enough.P.n(), full.P.n());
    o.mergenodes = static_cast<double>(full.nodes - 1);
    const OptimalMergeResult cut = optimalMerge(ctx, P, o);
    EXPECT_TRUE(cut.cutShort);
    EXPECT_EQ(cut.nodes, full.nodes);
  }
  EXPECT_GE(searched, 2);
}

// The merged regions come in the order of the lowest cell of the arrangement each holds
// (cells are grouped by the lowest region holding them): by the lowest region drawn from,
// then, for the parts of one region the merge cut in two, by cell.
TEST_F(OptimalMergeTest, PartsComeInTheOrderOfTheirLowestCell) {
  std::vector<HandCase> cases = handCases();
  // Two dynamics on a 4-by-3 grid: the merge cuts the lowest region of the 0.7 group, and two
  // of the parts it gives are drawn first from that region.
  cases.push_back({"lowest region of a group cut in two",
                   {box(3, 4, 0, 1, 0.5, 1), box(2, 3, 0, 3, 0.7, 2), box(3, 4, 2, 3, 0.7, 3),
                    box(0, 2, 1, 3, 0.7, 4), box(0, 2, 0, 1, 0.5, 5), box(3, 4, 1, 2, 0.7, 6)},
                   5, 4});
  int cut = 0;
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PwaSystem P = planar(c.regions);
    const ConversionOptions o;
    const OptimalMergeResult r = optimalMerge(ctx, P, o);
    const Arrangement arr = buildArrangement(ctx, P.regions, o.tighteps, *lpsolverCode(o.solver));
    std::vector<int> lowestCell(static_cast<std::size_t>(r.P.n()), -1);
    for (int k = static_cast<int>(arr.cells.size()) - 1; k >= 0; --k) {
      const Vector centre = interiorOf(ctx, arr, arr.cells[static_cast<std::size_t>(k)].facets).centre;
      for (int j = 0; j < r.P.n(); ++j) {
        const PwaRegion& m = r.P.regions[static_cast<std::size_t>(j)];
        Matrix H(m.K.size(), 2);
        H << m.Hx, m.Hu;
        if (((H * centre - m.K).array() <= 0).all()) lowestCell[static_cast<std::size_t>(j)] = k;
      }
    }
    std::set<int> regionsCut;
    for (std::size_t j = 0; j < lowestCell.size(); ++j) {
      ASSERT_GE(lowestCell[j], 0) << "merged region " << j + 1 << " holds no cell";
      if (j == 0) continue;
      EXPECT_LT(lowestCell[j - 1], lowestCell[j]) << "merged region " << j + 1;
      const int owner = arr.cells[static_cast<std::size_t>(lowestCell[j])].region;
      if (arr.cells[static_cast<std::size_t>(lowestCell[j - 1])].region == owner) regionsCut.insert(owner);
    }
    cut += static_cast<int>(regionsCut.size());
  }
  EXPECT_GE(cut, 1) << "no case has two parts drawn first from one region";
}

// A region without interior takes no part in the search and is kept as it is.
TEST_F(OptimalMergeTest, KeepsARegionWithoutInterior) {
  const PwaSystem P = planar({box(0, 2, 2, 3, 0.5, 1), box(2, 3, 1, 3, 0.5, 2),
                              box(1, 3, 0, 1, 0.5, 3), box(0, 1, 0, 2, 0.5, 4),
                              box(1, 2, 1, 2, 0.5, 5), box(10, 10, 0, 1, 0.5, 6)});
  const OptimalMergeResult r = optimalMerge(ctx, P, ConversionOptions{});
  ASSERT_EQ(r.P.n(), 2);
  EXPECT_EQ(r.P.regions[0].logic, (Matrix(1, 5) << 1, 2, 3, 4, 5).finished());
  EXPECT_EQ(r.P.regions[1].K, P.regions[5].K);
}

}  // namespace
}  // namespace tessela
