// The exploration works on rows of a sensible size: a model whose inequality rows are
// multiplied by powers of two that take them out of [2^-4, 2^20) (by 2^24 or more, each row's
// largest entry lying in that range) converts exactly as the same model with every row brought
// to a largest entry in [1, 2), text, record and counters alike.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>

#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "model/row_scaling.h"
#include "support/json_model.h"
#include "support/models.h"

namespace tessela {
namespace {

using testing::TestModel;

// Row k of [E1 E2 E3 E4 E5] multiplied by 2^exponents[k % size].
MldSystem timesPowersOfTwo(MldSystem S, const std::vector<int>& exponents) {
  for (Index k = 0; k < S.ne; ++k) {
    const double f = std::ldexp(1.0, exponents[static_cast<std::size_t>(k) % exponents.size()]);
    S.E1.row(k) *= f, S.E2.row(k) *= f, S.E3.row(k) *= f, S.E4.row(k) *= f, S.E5(k) *= f;
  }
  return S;
}

struct Outcome {
  std::string text;
  Array P;
  std::vector<Array> counters;
};

Outcome convert(const MldSystem& S, const Vector& xmax, const Vector& umax) {
  std::ostringstream out;
  EmbeddedHost host(out);
  Outcome r;
  r.P = gateway::callTessela(host, 1, {mldToArray(S), Array::column(xmax), Array::column(umax)})
            .at(0);
  const std::string text = out.str();
  r.text = text.substr(0, text.find("Elapsed time"));
  for (const char* g : {"REGiter", "MILPiter", "LPiter"}) r.counters.push_back(host.global(g));
  return r;
}

class RowScalingForms : public ::testing::TestWithParam<TestModel> {};

TEST_P(RowScalingForms, ConvertAsTheUnitRowForm) {
  const TestModel& m = GetParam();
  const Outcome unit = convert(scaleInequalityRows(m.S, 0, 1), m.xmax, m.umax);
  const std::vector<std::vector<int>> forms = {{-40}, {30}, {-24, 24}, {60, -30, 45, -25}};
  for (const std::vector<int>& exponents : forms) {
    SCOPED_TRACE(::testing::PrintToString(exponents));
    const Outcome scaled = convert(timesPowersOfTwo(m.S, exponents), m.xmax, m.umax);
    EXPECT_EQ(scaled.text, unit.text);
    EXPECT_TRUE(scaled.P == unit.P);
    for (std::size_t k = 0; k < unit.counters.size(); ++k)
      EXPECT_TRUE(scaled.counters[k] == unit.counters[k]) << k;
  }
}

std::vector<TestModel> models() {
  std::vector<TestModel> all;
  for (const auto& [name, box] : testing::exampleBoxes())
    all.push_back({name, testing::exampleModel(name), box.xmax, box.umax});
  for (TestModel m : {testing::tank3(), testing::chain(4), testing::grid(4), testing::thermostat(),
                      testing::randomPwa(1), testing::randomPwa(4)})
    all.push_back(std::move(m));
  return all;
}

INSTANTIATE_TEST_SUITE_P(Models, RowScalingForms, ::testing::ValuesIn(models()),
                         [](const ::testing::TestParamInfo<TestModel>& p) { return p.param.name; });

}  // namespace
}  // namespace tessela
