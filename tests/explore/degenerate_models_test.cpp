// Models at the edge of what the conversion meets: auxiliary variables that no equality fixes,
// thresholds written without a margin. Each must convert into a PWA system that the sampling
// check passes.
#include <gtest/gtest.h>

#include "gateway/gateway.h"
#include "io/model_files.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"
#include "support/models.h"
#include "verify/sampling_check.h"

namespace tessela {
namespace {

class DegenerateModels : public testing::EmbeddedFixture {
 protected:
  PwaSystem convert(const MldSystem& S, const Vector& xmax, const Vector& umax, int threads = 0) {
    Array options = Array::record();
    if (threads > 0) options.setField("threads", Array::scalar(threads));
    const auto result = gateway::callTessela(
        host, 1, {mldToArray(S), Array::column(xmax), Array::column(umax), options});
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

// The two-bit counter written with eps = 0 in its threshold rows, as the user had it: the piece
// (b0, b1) = (1, 1), u < 0 went missing, since the mode search met the mode of u >= 0 on the
// piece's face u = 0 and that mode was known.
TEST_F(DegenerateModels, AThresholdWithoutMarginLosesNoRegion) {
  const MldSystem S = io::readModel(TESSELA_EXPLORE_DATA "/fsm_toggle_eps0.mat");
  const Vector xmax = Vector::Ones(2), umax = Vector::Ones(1);
  for (int threads : {1, 4}) {
    const PwaSystem P = convert(S, xmax, umax, threads);
    EXPECT_EQ(P.n(), 8) << threads << " threads";
    const SamplingReport check = checkSampling(ctx, S, P, xmax, umax, {.samples = 400});
    EXPECT_TRUE(check.passed()) << threads << " threads: " << check.summary();
  }
}

struct GapCase {
  std::string name;
  friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
  testing::TestModel (*model)(double);
  double gap;
};

class ThresholdMargins : public DegenerateModels, public ::testing::WithParamInterface<GapCase> {};

// Threshold rows with no margin, one below the solvers' tolerances, and the usual one.
TEST_P(ThresholdMargins, ConvertIntoAPwaSystemOfTheModel) {
  const GapCase& c = GetParam();
  const testing::TestModel m = c.model(c.gap);
  const PwaSystem P = convert(m.S, m.xmax, m.umax);
  const SamplingReport check = checkSampling(ctx, m.S, P, m.xmax, m.umax, {.samples = 500});
  EXPECT_TRUE(check.passed()) << check.summary();
}

std::vector<GapCase> gapCases() {
  std::vector<GapCase> cases;
  const std::pair<const char*, testing::TestModel (*)(double)> models[] = {
      {"fsm_toggle", testing::fsmToggle},
      {"tank3", testing::tank3},
      {"thermostat", testing::thermostat}};
  const std::pair<const char*, double> gaps[] = {{"0", 0}, {"1e_12", 1e-12}, {"1e_6", 1e-6}};
  for (const auto& [name, model] : models)
    for (const auto& [gapName, gap] : gaps)
      cases.push_back({std::string(name) + "_gap_" + gapName, model, gap});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Models, ThresholdMargins, ::testing::ValuesIn(gapCases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tessela
