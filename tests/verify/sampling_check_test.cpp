#include "verify/sampling_check.h"

#include <functional>

#include <gmock/gmock.h>

#include "explore/mipmain.h"
#include "hostapi/error.h"
#include "support/embedded_fixture.h"
#include "support/json_model.h"

namespace tessela {
namespace {

using testing::exampleModel;

// The checker must catch a PWA system that differs from its MLD in any of the ways a
// faulty conversion could: each case breaks a correct result once.
class SamplingCheckTest : public testing::EmbeddedFixture {
 protected:
  PwaSystem explore(const MldSystem& S, const Vector& xmax, const Vector& umax) {
    const Index n = S.nx + S.nu;
    Matrix crA(2 * n, n);
    crA << Matrix::Identity(n, n), -Matrix::Identity(n, n);
    Vector crb(2 * n);
    crb << xmax, umax, xmax, umax;
    ctx.globals()[Global::init] = Array::logical(true);
    ctx.globals().setCounter(Global::REGiter, 0);
    return mipmain(ctx, PwaSystem{}, S, crA, crb, ConversionOptions{});
  }
};

TEST_F(SamplingCheckTest, CatchesEveryKindOfFault) {
  const MldSystem S = exampleModel("tank_valve");
  const Vector xmax = (Vector(2) << 10, 1).finished(), umax = (Vector(2) << 1, 1).finished();
  const PwaSystem good = explore(S, xmax, umax);
  ASSERT_EQ(good.n(), 8);
  const SamplingOptions opts{.samples = 300};
  ASSERT_TRUE(checkSampling(ctx, S, good, xmax, umax, opts).passed());

  struct Case {
    const char* name;
    std::function<void(PwaSystem&)> breakIt;
    int SamplingReport::*counter;
    bool missingMode;
  };
  const Case cases[] = {
      {"offset of a real state", [](PwaSystem& P) { P.regions[0].f(0) += 0.01; },
       &SamplingReport::wrongDynamics, false},
      {"gain of a real input", [](PwaSystem& P) { P.regions[1].B(0, 0) *= 1.001; },
       &SamplingReport::wrongDynamics, false},
      {"binary-state update", [](PwaSystem& P) { P.regions[2].fL(0) = 1 - P.regions[2].fL(0); },
       &SamplingReport::wrongDynamics, false},
      {"region dropped", [](PwaSystem& P) { P.regions.erase(P.regions.begin() + 3); },
       &SamplingReport::coverageGaps, true},
      {"region twice", [](PwaSystem& P) { P.regions.push_back(P.regions[4]); },
       &SamplingReport::overlaps, false},
      {"region grown past its mode", [](PwaSystem& P) { P.regions[5].K.array() += 2; },
       &SamplingReport::overlaps, false},
  };
  for (const Case& c : cases) {
    PwaSystem bad = good;
    c.breakIt(bad);
    const SamplingReport rep = checkSampling(ctx, S, bad, xmax, umax, opts);
    EXPECT_FALSE(rep.passed()) << c.name;
    EXPECT_GT(rep.*(c.counter), 0) << c.name << ": " << rep.summary();
    EXPECT_EQ(!rep.modesWithoutRegion.empty(), c.missingMode) << c.name << ": " << rep.summary();
    EXPECT_FALSE(rep.failures.empty()) << c.name;
  }
}

// A region over a part of the box where the MLD has no solution.
TEST_F(SamplingCheckTest, RegionWhereTheMldIsInfeasibleIsSpurious) {
  const MldSystem S = exampleModel("coulomb_friction");
  const Vector xmax = (Vector(2) << 10, 10).finished(), umax = (Vector(1) << 1).finished();
  PwaSystem P = explore(S, xmax, umax);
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
  const PwaSystem P = explore(S, xmax, umax);
  S.E5.tail(4).array() += 1;  // z_i <= D_i x + M(1 - delta) + 1: z no longer fixed
  const SamplingReport rep = checkSampling(ctx, S, P, xmax, umax, {.samples = 100});
  EXPECT_GT(rep.ambiguous, 0) << rep.summary();
}

TEST_F(SamplingCheckTest, PointsNearAFacetAreSkipped) {
  const MldSystem S = exampleModel("coulomb_friction");
  const Vector xmax = (Vector(2) << 10, 10).finished(), umax = (Vector(1) << 1).finished();
  const PwaSystem P = explore(S, xmax, umax);
  // A margin as wide as the box skips every point.
  const SamplingReport rep =
      checkSampling(ctx, S, P, xmax, umax, {.samples = 50, .boundaryMargin = 100});
  EXPECT_EQ(rep.nearBoundary, 50);
  EXPECT_EQ(rep.checked, 0);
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
  const PwaSystem good = explore(S, xmax, umax);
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

}  // namespace
}  // namespace tessela
