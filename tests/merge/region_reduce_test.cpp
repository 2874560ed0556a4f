/*
 * Exercises region_reduce(), which joins regions that have the same affine dynamics and touch each
 * other, on one-dimensional regions so that each expected union can be worked out by hand. A
 * typical case builds a system with intervalSystem(), runs the reduction with default options
 * through ctx, then compares the printed lines, the bounds() of the remaining regions and the
 * modes collected in logic. sameDynamics() is tested directly at its tolerance, and
 * region_reduce_entry() for the indices it hands out. The interrupt case swaps in its own host,
 * whose exception has to travel out of the pass.
 */
#include "merge/region_reduce.h"

#include <cmath>

#include <gmock/gmock.h>

#include "hostapi/error.h"
#include "support/embedded_fixture.h"
#include "support/interval_region.h"

namespace tessela {
namespace {

using testing::interval;
using testing::intervalSystem;

// The interval a region stands for, read back from its rows (which may come in any order).
std::pair<double, double> bounds(const PwaRegion& r) {
  // Both ends start at a huge value that stands for unbounded, and each row a x <= k can only
  // tighten them. A row with a = 0 touches neither end.
  double lo = -1e300, hi = 1e300;
  for (Index i = 0; i < r.K.size(); ++i) {
    if (r.Hx(i, 0) > 0) hi = std::min(hi, r.K(i) / r.Hx(i, 0));
    // Dividing by a negative coefficient turns the inequality round, so the row gives a lower end:
    // -x <= 1 becomes x >= -1.
    if (r.Hx(i, 0) < 0) lo = std::max(lo, r.K(i) / r.Hx(i, 0));
  }
  return {lo, hi};
}

class RegionReduceTest : public testing::EmbeddedFixture {};

// 1 and 2 are apart, 1 and 3 share the facet x = 0.
TEST_F(RegionReduceTest, JoinsTheAdjacentPairAndSkipsTheAbsorbedRegion) {
  const PwaSystem P =
      intervalSystem({interval(0, 1, 0.5, 1), interval(2, 3, 0.5, 2), interval(-1, 0, 0.5, 3)});
  const RegionReduceResult r = region_reduce(ctx, P, ConversionOptions{});
  // There is no line for #2 and #3, although their dynamics agree too: region 3 is already part of
  // region 1 when region 2 gets its turn.
  EXPECT_EQ(takeOutput(),
            "#1 and #2: same affine dynamics\n"
            "#1 and #3: same affine dynamics\n"
            "Regions #1 and #3 joined\n");
  ASSERT_EQ(r.P1.n(), 2);
  EXPECT_EQ(bounds(r.P1.regions[0]), (std::pair<double, double>{-1, 1}));
  EXPECT_EQ(r.P1.regions[0].logic, (Matrix(1, 2) << 1, 3).finished());
  EXPECT_EQ(r.P1.regions[1].K, P.regions[1].K);
  EXPECT_EQ(r.P1.regions[1].logic, P.regions[1].logic);
  // Both lists count regions from 0. same1 holds what was really joined, here index 2, while
  // samegain1 also keeps index 1, which matched in dynamics but lies apart.
  EXPECT_EQ(r.same1, (std::vector<std::vector<int>>{{2}, {}}));
  EXPECT_EQ(r.samegain1, (std::vector<std::vector<int>>{{1, 2}, {}}));
  EXPECT_TRUE(r.P1.dims.has_value());
}

// Region 4 touches region 1 only once region 3 has been joined into it.
TEST_F(RegionReduceTest, ARegionAbsorbsSeveralWithItsEnlargedPolyhedron) {
  // Region 2 has other dynamics (0.9) and so stays out of every join. The enlarged region 1 grows
  // from [0, 1] to [-1, 1] and then to [-2, 1].
  const PwaSystem P = intervalSystem({interval(0, 1, 0.5, 1), interval(5, 6, 0.9, 2),
                              interval(-1, 0, 0.5, 3), interval(-2, -1, 0.5, 4)});
  const RegionReduceResult r = region_reduce(ctx, P, ConversionOptions{});
  ASSERT_EQ(r.P1.n(), 2);
  EXPECT_EQ(bounds(r.P1.regions[0]), (std::pair<double, double>{-2, 1}));
  EXPECT_EQ(r.P1.regions[0].logic, (Matrix(1, 3) << 1, 3, 4).finished());
  EXPECT_EQ(r.P1.regions[0].A, P.regions[0].A);
  EXPECT_EQ(r.P1.regions[1].logic, P.regions[1].logic);
}

TEST_F(RegionReduceTest, DifferentDynamicsAreLeftAloneInTheirOrder) {
  // The first pair shares the facet x = 0, so only 0.5 against 0.6 keeps it apart. One region and
  // no region at all must pass through just as silently.
  for (std::vector<PwaRegion> regions :
       {std::vector<PwaRegion>{interval(0, 1, 0.5, 1), interval(-1, 0, 0.6, 2)},
        std::vector<PwaRegion>{interval(0, 1, 0.5, 1)}, std::vector<PwaRegion>{}}) {
    const PwaSystem P = intervalSystem(regions);
    const RegionReduceResult r = region_reduce(ctx, P, ConversionOptions{});
    EXPECT_EQ(takeOutput(), "");
    ASSERT_EQ(r.P1.n(), P.n());
    for (int i = 0; i < P.n(); ++i)
      EXPECT_EQ(r.P1.regions[static_cast<std::size_t>(i)].logic,
                P.regions[static_cast<std::size_t>(i)].logic);
  }
}

// Records built by hand can hold a region whose parts do not fit together; joining such a
// pair fails like any refused join: the pair stays apart and region 1 is left as it was.
TEST_F(RegionReduceTest, AJoinWhosePartsDoNotFitLeavesBothRegions) {
  struct Case {
    const char* name;
    void (*spoil)(PwaRegion&);
  };
  const Case cases[] = {
      {"Hu with a row more than Hx", [](PwaRegion& r) { r.Hu = Matrix::Zero(3, 1); }},
      {"a logic column of another height", [](PwaRegion& r) { r.logic = Matrix::Ones(2, 1); }},
  };
  for (const Case& c : cases) {
    PwaSystem P = intervalSystem({interval(0, 1, 0.5, 1), interval(-1, 0, 0.5, 2)});
    // Both regions first get an Hu that fits their two rows, so the part spoiled next is the only
    // misfit.
    for (PwaRegion& r : P.regions) r.Hu = Matrix::Zero(2, 1);
    c.spoil(P.regions[1]);
    const RegionReduceResult r = region_reduce(ctx, P, ConversionOptions{});
    // The dynamics match is still announced, and only the "joined" line is absent: the join is
    // refused after the comparison. The exact text in every turn also relies on takeOutput()
    // returning just what was printed since its last call.
    EXPECT_EQ(takeOutput(), "#1 and #2: same affine dynamics\n") << c.name;
    EXPECT_EQ(r.P1.n(), 2) << c.name;
    // An ASSERT here would leave the whole test and skip the remaining case, while continue only
    // avoids indexing a region that is not there.
    if (r.P1.n() != 2) continue;
    EXPECT_EQ(r.P1.regions[0].K, P.regions[0].K) << c.name;
    EXPECT_EQ(r.P1.regions[0].Hx, P.regions[0].Hx) << c.name;
    EXPECT_EQ(r.P1.regions[0].logic, P.regions[0].logic) << c.name;
  }
}

// Without binary variables every mode is the empty column; a join keeps one column per mode.
TEST_F(RegionReduceTest, JoinedEmptyModesKeepOneColumnEach) {
  PwaSystem P = intervalSystem({interval(0, 1, 0.5, 1), interval(-1, 0, 0.5, 2)});
  for (PwaRegion& r : P.regions) r.logic = Matrix::Zero(0, 1);
  const RegionReduceResult r = region_reduce(ctx, P, ConversionOptions{});
  ASSERT_EQ(r.P1.n(), 1);
  EXPECT_EQ(r.P1.regions[0].logic.rows(), 0);
  EXPECT_EQ(r.P1.regions[0].logic.cols(), 2);
}

TEST(SameDynamics, LargestRowSumWithinTighteps) {
  PwaRegion a;
  a.A = Matrix::Zero(1, 1);
  a.B = Matrix::Zero(1, 1);
  a.f = Vector::Zero(1);
  a.AL = Matrix::Zero(1, 1);
  a.BL = Matrix::Zero(1, 1);
  a.fL = Vector::Zero(1);
  struct Case {
    const char* name;
    double dA, dB, dfL, tighteps;
    bool same;
  };
  // The tolerance is inclusive, and 0.25 is exact in binary, so that case sits precisely on the
  // limit. Differences in one row are summed: 0.6e-6 + 0.6e-6 = 1.2e-6 exceeds 1e-6 although
  // neither entry does. A NaN must count as different, also when it is not in the first row.
  const Case cases[] = {
      {"equal", 0, 0, 0, 1e-6, true},
      {"difference exactly tighteps", 0.25, 0, 0, 0.25, true},
      {"just above", 0.25, 0, 0, 0.24, false},
      {"two entries of one row add up", 0.6e-6, 0.6e-6, 0, 1e-6, false},
      {"the binary-state rows count", 0, 0, 1, 1e-6, false},
      {"a NaN in the second row", 0, 0, std::nan(""), 1e-6, false},
  };
  for (const Case& c : cases) {
    PwaRegion b = a;
    b.A(0, 0) += c.dA;
    b.B(0, 0) += c.dB;
    b.fL(0) += c.dfL;
    EXPECT_EQ(sameDynamics(a, b, c.tighteps), c.same) << c.name;
  }
  PwaRegion wider = a;
  wider.B = Matrix::Zero(1, 2);
  // Matrices of different widths are an error, not merely different dynamics.
  EXPECT_THROW(sameDynamics(a, wider, 1e-6), Error);
}

TEST_F(RegionReduceTest, EntryReturnsIndicesFromOne) {
  Array options = Array::record();
  options.setField("solver", Array::text("nag"));
  options.setField("tighteps", Array::scalar(1e-6));
  const PwaSystem P =
      intervalSystem({interval(0, 1, 0.5, 1), interval(2, 3, 0.5, 2), interval(-1, 0, 0.5, 3)});
  const std::vector<Array> res = region_reduce_entry(ctx, 3, {pwaToArray(P), options});
  ASSERT_EQ(res.size(), 3u);
  EXPECT_EQ(res[0].field("n"), Array::scalar(2));
  // The 0-based index 2 of the direct call comes out as 3, and the list {1, 2} below as the column
  // (2, 3).
  EXPECT_EQ(res[1].cellAt(0), Array::scalar(3));
  EXPECT_EQ(res[1].cellAt(1), Array());
  EXPECT_EQ(res[2].cellAt(0), Array::column((Vector(2) << 2, 3).finished()));

  options.setField("solver", Array::text("simplex"));
  EXPECT_THROW(region_reduce_entry(ctx, 1, {pwaToArray(P), options}), Error);
}

// Derived from neither Error nor std::exception, so a handler for those inside the pass cannot
// swallow it.
struct Stopped {};

// A host whose user interrupts the call the first time it is asked.
class InterruptingHost : public EmbeddedHost {
 public:
  using EmbeddedHost::EmbeddedHost;
  void checkInterrupt() override {
    ++asked;
    throw Stopped{};
  }
  int asked = 0;
};

// A merging pass asks the host whether the user interrupted the call, and stops when so.
TEST(RegionReduceInterruptTest, ThePassAsksTheHostAndStopsWhenInterrupted) {
  std::ostringstream out;
  InterruptingHost host(out);
  Context ctx(host);
  // All three regions have the same dynamics and region 1 touches both others, so a pass that ran
  // on would print lines. Empty output together with a single question shows that it stopped
  // before the first one.
  const PwaSystem P = intervalSystem({interval(0, 1, 0.5, 1), interval(-1, 0, 0.5, 2), interval(1, 2, 0.5, 3)});
  EXPECT_THROW(region_reduce(ctx, P, ConversionOptions{}), Stopped);
  EXPECT_EQ(host.asked, 1);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace tessela
