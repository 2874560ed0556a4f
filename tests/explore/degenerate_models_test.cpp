// Models at the edge of what the conversion meets: auxiliary variables that no equality fixes,
// thresholds written without a margin. Each must convert into a PWA system that the sampling
// check passes.
#include <gtest/gtest.h>

#include "gateway/gateway.h"
#include "io/model_files.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"
#include "verify/sampling_check.h"

namespace tessela {
namespace {

class DegenerateModels : public testing::EmbeddedFixture {
 protected:
  PwaSystem convert(const MldSystem& S, const Vector& xmax, const Vector& umax) {
    const auto result =
        gateway::callTessela(host, 1, {mldToArray(S), Array::column(xmax), Array::column(umax)});
    return pwaFromArray(result.at(0));
  }
};

// z <= x, 2 z <= 2 x, z <= 2, x+ = 0.5 x: some z fits at every x, so one region holds the
// whole box (it was x >= 0 when z was taken as 0 in the rows).
TEST_F(DegenerateModels, AFreeAuxiliaryVariableLeavesOneRegionOverTheBox) {
  const MldSystem S = io::readModel(TESSELA_EXPLORE_DATA "/free_aux.json");
  const Vector xmax = Vector::Constant(1, 10), umax(0);
  const PwaSystem P = convert(S, xmax, umax);
  ASSERT_EQ(P.n(), 1);
  const PwaRegion& r = P.regions[0];
  for (double x : {-10.0, -5.0, 0.0, 2.5, 10.0})
    EXPECT_TRUE(((r.Hx * Vector::Constant(1, x) - r.K).array() <= 1e-9).all()) << "x " << x;
  const SamplingReport check = checkSampling(ctx, S, P, xmax, umax, {.samples = 300});
  EXPECT_TRUE(check.passed()) << check.summary();
  EXPECT_GT(check.judged(), 250) << check.summary();
}

}  // namespace
}  // namespace tessela
