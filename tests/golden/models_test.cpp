// The generated models must convert into PWA systems that agree with their MLD form before
// their results can stand as stored output.
#include <gtest/gtest.h>

#include <ostream>

#include "gateway/gateway.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"
#include "support/models.h"
#include "verify/sampling_check.h"

namespace tessela {
namespace {

using testing::TestModel;

class GeneratedModelTest : public testing::EmbeddedFixture,
                           public ::testing::WithParamInterface<TestModel> {};

TEST_P(GeneratedModelTest, ConversionAgreesWithTheMldAtSampledPoints) {
  const TestModel& m = GetParam();
  const auto result = gateway::callTessela(
      host, 1, {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax)});
  const PwaSystem P = pwaFromArray(result.at(0));
  const SamplingReport check = checkSampling(ctx, m.S, P, m.xmax, m.umax, {.samples = 400});
  EXPECT_TRUE(check.passed()) << check.summary();
  EXPECT_GT(check.checked, 200) << check.summary();
  // Only tank3 forbids a setting (both lower valves of a full tank 2 shut): one point in nine.
  EXPECT_LT(check.mldInfeasible, check.checked / 6) << check.summary();
}

// DEBUG_ON makes the library check its own intermediate results (the inner region of every
// rest-region step must come out of its reduction unchanged); the result must not change.
TEST_P(GeneratedModelTest, DebugChecksPassAndChangeNothing) {
  const TestModel& m = GetParam();
  for (const char* solver : {"matlab", "nag"}) {
    Array options = Array::record();
    options.setField("solver", Array::text(solver));
    const std::vector<Array> in = {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax),
                                   options};
    host.setGlobal("DEBUG_ON", Array::scalar(0));
    const auto plain = gateway::callTessela(host, 1, in);
    host.setGlobal("DEBUG_ON", Array::scalar(1));
    try {
      const auto checked = gateway::callTessela(host, 1, in);
      EXPECT_TRUE(checked.at(0) == plain.at(0)) << solver;
    } catch (const std::exception& e) {
      ADD_FAILURE() << solver << ": " << e.what();
    }
  }
}

std::vector<TestModel> models() {
  std::vector<TestModel> all = {testing::tank3(), testing::chain(4), testing::grid(4),
                                testing::thermostat()};
  for (unsigned seed = 1; seed <= 6; ++seed) all.push_back(testing::randomPwa(seed));
  return all;
}

INSTANTIATE_TEST_SUITE_P(Generated, GeneratedModelTest, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<TestModel>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace tessela
