#include "verify/sampling_check.h"

#include <functional>

#include <gmock/gmock.h>

#include "gateway/gateway.h"
#include "hostapi/error.h"
#include "support/embedded_fixture.h"
#include "support/json_model.h"
#include "support/mld_builder.h"
#include "support/region_lookup.h"
#include "support/vectors.h"
#include "verify/facet_bands.h"

namespace tessela {
namespace {

using testing::exampleModel;
using testing::regionAt;
using testing::rowOf;
using testing::vec;

class SamplingCheckTest : public testing::EmbeddedFixture {
 protected:
  // The record `tessela` returns for S in the box; without a box, in the default one.
  PwaSystem convert(const MldSystem& S, const Vector& xmax = Vector(),
                    const Vector& umax = Vector()) {
    std::vector<Array> args = {mldToArray(S)};
    if (xmax.size() > 0) args.insert(args.end(), {Array::column(xmax), Array::column(umax)});
    return pwaFromArray(gateway::callTessela(host, 1, args).at(0));
  }
};

// The tank with a valve, p = [h, v, q, c]: level h and inflow q real, valve v and its command
// c binary. Each broken record must fail, however the fault hides: on a binary value (every
// point of a widened binary facet lies exactly on it), behind a region of the same next
// state, or as an entry moved by as little as 1e-3.
TEST_F(SamplingCheckTest, EveryBrokenRecordFails) {
  const MldSystem S = exampleModel("tank_valve");
  const Vector xmax = vec({10, 1}), umax = vec({1, 1});
  const PwaSystem good = convert(S, xmax, umax);
  ASSERT_EQ(good.n(), 6);
  const SamplingOptions opts{.samples = 300};
  const SamplingReport goodReport = checkSampling(ctx, S, good, xmax, umax, opts);
  ASSERT_TRUE(goodReport.passed()) << goodReport.summary();

  // Regions by a point of their mode: closed valve and no command, open valve and command...
  const std::size_t closedIdle = regionAt(good, vec({5, 0, 0, 0}));
  const std::size_t closedCommanded = regionAt(good, vec({5, 0, 0, 1}));
  const std::size_t openIdle = regionAt(good, vec({5, 1, 0, 0}));
  const std::size_t lowOpen = regionAt(good, vec({0.5, 1, 0, 1}));
  using Field = int SamplingReport::*;
  struct Case {
    const char* name;
    std::function<void(PwaSystem&)> breakIt;
    Field counter;
    bool conflictingOverlap;
  };
  const Case cases[] = {
      {"region dropped", [&](PwaSystem& P) { P.regions.erase(P.regions.begin() + closedIdle); },
       &SamplingReport::coverageGaps, false},
      {"A entry moved by 1e-3", [&](PwaSystem& P) { P.regions[openIdle].A(0, 0) += 1e-3; },
       &SamplingReport::wrongDynamics, false},
      {"f entry moved by 1e-3", [&](PwaSystem& P) { P.regions[closedIdle].f(0) += 1e-3; },
       &SamplingReport::wrongDynamics, false},
      {"fL entry moved by 1e-3", [&](PwaSystem& P) { P.regions[closedCommanded].fL(0) -= 1e-3; },
       &SamplingReport::wrongDynamics, false},
      {"real facet widened (h <= 0.9999 to h <= 2)",
       [&](PwaSystem& P) {
         PwaRegion& r = P.regions[lowOpen];
         r.K(rowOf(r, vec({1, 0, 0, 0}))) = 2;
       },
       &SamplingReport::wrongDynamics, true},
      {"binary facet of an input widened (c <= 0.5 to c <= 1)",
       [&](PwaSystem& P) {
         PwaRegion& r = P.regions[closedIdle];
         r.K(rowOf(r, vec({0, 0, 0, 1}))) = 1;
       },
       &SamplingReport::wrongDynamics, true},
      {"binary facet of a state widened (v <= 0.5 to v <= 1)",
       [&](PwaSystem& P) {
         PwaRegion& r = P.regions[closedCommanded];
         r.K(rowOf(r, vec({0, 1, 0, 0}))) = 1;
       },
       &SamplingReport::wrongDynamics, true},
      {"overlapping copy with another next state",
       [&](PwaSystem& P) {
         P.regions.push_back(P.regions[openIdle]);
         P.regions.back().fL(0) = 1;
       },
       &SamplingReport::overlaps, true},
  };
  for (const Case& c : cases) {
    PwaSystem bad = good;
    c.breakIt(bad);
    const SamplingReport rep = checkSampling(ctx, S, bad, xmax, umax, opts);
    EXPECT_FALSE(rep.passed()) << c.name;
    EXPECT_GT(rep.*(c.counter), 0) << c.name << ": " << rep.summary();
    EXPECT_EQ(rep.conflictingOverlaps() > 0, c.conflictingOverlap) << c.name << ": " << rep.summary();
    EXPECT_FALSE(rep.failures.empty()) << c.name;
    // The fault is found away from the facets, so hardly more points are skipped.
    EXPECT_LE(rep.nearBoundary, goodReport.nearBoundary + 3) << c.name << ": " << rep.summary();
  }
}

// Regions that overlap must agree where they do: where the MLD has no solution only the
// overlap itself shows that a record with two next states there is wrong.
TEST_F(SamplingCheckTest, OverlapsFailUnlessTheRegionsAgree) {
  const MldSystem S = exampleModel("tank_valve");
  const Vector xmax = vec({10, 1}), umax = vec({1, 1});
  const PwaSystem good = convert(S, xmax, umax);
  // Two copies of a region, moved to 12 <= h <= 20 where the model's big-M rows no longer hold.
  PwaSystem outside = good;
  const PwaRegion& closedIdle = good.regions[regionAt(good, vec({5, 0, 0, 0}))];
  for (double f : {0.0, 1.0}) {
    PwaRegion r = closedIdle;
    std::vector<Index> keep;  // the rows without h, then 12 <= h <= 20
    for (Index i = 0; i < r.K.size(); ++i)
      if (r.Hx(i, 0) == 0) keep.push_back(i);
    const Index n = static_cast<Index>(keep.size());
    r.Hx.resize(n + 2, 2), r.Hu.resize(n + 2, 2), r.K.resize(n + 2);
    r.Hx << closedIdle.Hx(keep, Eigen::all), -1, 0, 1, 0;
    r.Hu << closedIdle.Hu(keep, Eigen::all), Matrix::Zero(2, 2);
    r.K << closedIdle.K(keep), -12, 20;
    r.f(0) = f;
    outside.regions.push_back(r);
  }
  const Vector wide = vec({20, 1});
  const SamplingReport rep = checkSampling(ctx, S, outside, wide, umax, {.samples = 300});
  EXPECT_GT(rep.conflictingOverlaps(), 0) << rep.summary();
  EXPECT_EQ(rep.wrongDynamics, 0) << rep.summary();
  EXPECT_FALSE(rep.passed());
  EXPECT_THAT(rep.failures, ::testing::Contains(::testing::HasSubstr(
                                "overlap of 2 regions with different next states at (")));

  // The same region twice is a note, not a fault.
  PwaSystem twice = good;
  twice.regions.push_back(good.regions[regionAt(good, vec({5, 1, 0, 1}))]);
  const SamplingReport same = checkSampling(ctx, S, twice, xmax, umax, {.samples = 300});
  EXPECT_GT(same.overlaps, 0) << same.summary();
  EXPECT_EQ(same.overlapsSameDynamics, same.overlaps);
  EXPECT_TRUE(same.passed()) << same.summary();
  EXPECT_THAT(same.notes, ::testing::Contains(::testing::HasSubstr(
                              "overlap of 2 regions with the same next state at (")));
}

// A record converted in the default box covers only where the model's big-M rows hold; a
// check over that box meets almost no point where the model is feasible and must say so.
TEST_F(SamplingCheckTest, ACheckThatJudgedTooFewPointsFails) {
  const MldSystem S = exampleModel("two_mode_rotation");
  const PwaSystem P = convert(S);
  const Vector big = Vector::Constant(2, 10000), bigU = Vector::Constant(1, 10000);
  const SamplingReport rep = checkSampling(ctx, S, P, big, bigU, {.samples = 200});
  EXPECT_EQ(rep.judged(), 0) << rep.summary();
  EXPECT_EQ(rep.minJudged, 20);
  EXPECT_TRUE(rep.tooFewJudged());
  EXPECT_FALSE(rep.passed());
  // In the model's box every point is judged; the minimum is at most the points drawn.
  const Vector xmax = Vector::Constant(2, 10), umax = Vector::Ones(1);
  EXPECT_TRUE(checkSampling(ctx, S, P, xmax, umax, {.samples = 200}).passed());
  const SamplingReport few = checkSampling(ctx, S, P, xmax, umax, {.samples = 5});
  EXPECT_EQ(few.minJudged, 5);
  EXPECT_TRUE(few.passed()) << few.summary();
  EXPECT_TRUE(checkSampling(ctx, S, P, big, bigU, {.samples = 200, .minJudged = 0}).passed());
}

// A region over a part of the box where the MLD has no solution.
TEST_F(SamplingCheckTest, RegionWhereTheMldIsInfeasibleIsSpurious) {
  const MldSystem S = exampleModel("coulomb_friction");
  const Vector xmax = (Vector(2) << 10, 10).finished(), umax = (Vector(1) << 1).finished();
  PwaSystem P = convert(S, xmax, umax);
  ASSERT_EQ(P.n(), 2);
  MldSystem narrower = S;
  narrower.E5(0) = 5;  // d1 = 1 now needs w >= 5
  const SamplingReport rep = checkSampling(ctx, narrower, P, xmax, umax, {.samples = 200});
  EXPECT_GT(rep.spurious, 0) << rep.summary();
  EXPECT_GT(rep.mldInfeasible, 0);
}

TEST_F(SamplingCheckTest, AnMldWithSeveralNextStatesIsAmbiguous) {
  MldSystem S = exampleModel("two_mode_rotation");
  const Vector xmax = (Vector(2) << 10, 10).finished(), umax = (Vector(1) << 1).finished();
  const PwaSystem P = convert(S, xmax, umax);
  S.E5.tail(4).array() += 1;  // z_i <= D_i x + M(1 - delta) + 1: z no longer fixed
  const SamplingReport rep = checkSampling(ctx, S, P, xmax, umax, {.samples = 100});
  EXPECT_GT(rep.ambiguous, 0) << rep.summary();
}

TEST_F(SamplingCheckTest, PointsNearAFacetAreSkipped) {
  const MldSystem S = exampleModel("coulomb_friction");
  const Vector xmax = (Vector(2) << 10, 10).finished(), umax = (Vector(1) << 1).finished();
  const PwaSystem P = convert(S, xmax, umax);
  // A margin as wide as the box skips every point.
  const SamplingReport rep =
      checkSampling(ctx, S, P, xmax, umax, {.samples = 50, .boundaryMargin = 100});
  EXPECT_EQ(rep.nearBoundary, 50);
  EXPECT_EQ(rep.checked, 0);
  EXPECT_FALSE(rep.passed()) << "nothing was judged";
}

// The bands: p = [x1 (real), x2 (binary)], one region 0 <= x1 <= 1 with x2 = 0 and a row
// x1 + x2 <= 1 that mixes both.
TEST(FacetBands, AreAlongTheRealCoordinatesOfTheRegionsFacetsOnly) {
  PwaSystem P;
  P.dims = PwaDimensions{2, 1, 1, 0, 0, 0};
  PwaRegion r;
  r.Hx = (Matrix(4, 2) << 1, 0, -1, 0, 0, 1, 1, 1).finished();
  r.Hu = Matrix::Zero(4, 0);
  r.K = vec({1, 0, 0.5, 1});
  P.regions.push_back(r);
  const FacetBands bands(P, *P.dims);
  const double m = 1e-3;
  struct Case {
    const char* name;
    double x1, x2;
    bool near;
  };
  const Case cases[] = {
      {"inside, away from the facets", 0.5, 0, false},
      {"just inside x1 <= 1", 1 - m / 2, 0, true},
      {"just outside x1 <= 1", 1 + m / 2, 0, true},
      {"just outside x1 >= 0", -m / 2, 0, true},
      {"past the band", 1 + 2 * m, 0, false},
      // x2 = 1 breaks x2 <= 0.5: the region is not near, whatever x1 is.
      {"other binary value, at a facet's real value", 1, 1, false},
      {"other binary value, at x1 + x2 <= 1", 0, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bands.near(vec({c.x1, c.x2}), m), c.near) << c.name;

  // A row on a binary coordinate alone (x2 <= 1, tight at x2 = 1) is no band.
  PwaSystem widened = P;
  widened.regions[0].K(2) = 1;
  const FacetBands wide(widened, *widened.dims);
  EXPECT_FALSE(wide.near(vec({0.5, 1}), m));
  EXPECT_TRUE(wide.near(vec({-m / 2, 1}), m)) << "x1 + x2 <= 1 is x1 <= 0 at x2 = 1";

  // The hyperplane of a facet far from its region is no band either.
  PwaSystem far = P;
  far.regions[0].Hx.row(2) << 1, 0;  // x1 <= 0.5: the region is now [0, 0.5]
  const FacetBands apart(far, *far.dims);
  EXPECT_FALSE(apart.near(vec({1, 0}), m)) << "x1 <= 1 is implied there";
}

TEST_F(SamplingCheckTest, BoundsOfTheWrongSizeAreRefused) {
  const MldSystem S = exampleModel("coulomb_friction");
  EXPECT_THROW(checkSampling(ctx, S, PwaSystem{}, Vector::Ones(3), Vector::Ones(1)), Error);
}

// Regions are indexed by the model's sizes: a system of other sizes, or whose regions do not
// fit them, is refused before any point is drawn.
TEST_F(SamplingCheckTest, SystemsThatDoNotFitTheModelAreRefused) {
  const MldSystem S = exampleModel("two_mode_rotation");
  const Vector xmax = Vector::Constant(2, 10), umax = Vector::Ones(1);
  const PwaSystem good = convert(S, xmax, umax);
  PwaSystem otherSizes = good;
  otherSizes.dims = PwaDimensions{2, 1, 1, 1, 1, 0};
  PwaSystem misfit = good;
  misfit.regions[0].Hu = Matrix::Zero(1, 2);
  for (const auto& [P, message] : {std::pair{otherSizes, "The PWA system has nxr = 1, nxb = 1"},
                                   std::pair{misfit, "P.Hu{1} must be"}}) {
    try {
      checkSampling(ctx, S, P, xmax, umax, {.samples = 5});
      ADD_FAILURE() << message;
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(message));
    }
  }
}

// x+ = 0.5 x + d u with d = [x >= 0] and a slab -0.2 < x < 0 where the model has no solution.
// Closing the gaps covers the slab; the check, told the gap width, counts the slab's points
// apart and passes, and without it calls them spurious.
TEST_F(SamplingCheckTest, PointsOfAClosedSlabAreNoFaultWithinTheGapWidth) {
  const Vector xmax = vec({1}), umax = vec({1});
  testing::MldBuilder m(1, 0, 1, 0, xmax, umax);
  const testing::Lin d = m.indicator(m.x(0), 0.2);
  m.next(0, 0.5 * m.x(0) + m.product(d, m.u(0)));
  const MldSystem S = m.build();
  Array options = Array::record();
  options.setField("gaps", Array::text("close"));
  options.setField("gapwidth", Array::scalar(0.15));
  const PwaSystem P = pwaFromArray(
      gateway::callTessela(host, 1, {mldToArray(S), Array::column(xmax), Array::column(umax), options})
          .at(0));
  ASSERT_NO_THROW(regionAt(P, vec({-0.1, 0.5})));  // in the slab
  SamplingOptions opts{.samples = 400, .boundaryMargin = 0};
  const SamplingReport plain = checkSampling(ctx, S, P, xmax, umax, opts);
  EXPECT_GT(plain.spurious, 0);
  EXPECT_FALSE(plain.passed());
  opts.gapWidth = 0.15;
  const SamplingReport closed = checkSampling(ctx, S, P, xmax, umax, opts);
  EXPECT_EQ(closed.spurious, 0);
  EXPECT_EQ(closed.coveredInGap, plain.spurious);
  EXPECT_TRUE(closed.passed()) << closed.summary();
  EXPECT_THAT(closed.summary(),
              ::testing::HasSubstr("covered where the model is infeasible (within the gap width)"));
}

}  // namespace
}  // namespace tessela
