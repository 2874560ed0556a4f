// A model written in an equivalent form (rows repeated, scaled or reordered) must convert into
// a PWA system that reproduces the original model at sampled points.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>

#include "gateway/gateway.h"
#include "io/model_files.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"
#include "support/json_model.h"
#include "support/mld_builder.h"
#include "support/models.h"
#include "verify/sampling_check.h"

namespace tessela {
namespace {

using testing::Lin;
using testing::TestModel;

// x+ = 0.6 x + 0.3 u + z, z = d (0.1 - 0.3 x), d = [x >= 0] on |x| <= 10, |u| <= 1.
TestModel oneState() {
  const Vector xmax = Vector::Constant(1, 10), umax = Vector::Ones(1);
  testing::MldBuilder m(1, 0, 1, 0, xmax, umax);
  const Lin d = m.indicator(m.x(0));
  const Lin z = m.product(d, testing::constant(0.1) - 0.3 * m.x(0));
  m.next(0, 0.6 * m.x(0) + 0.3 * m.u(0) + z);
  return {"oneState", m.build(), xmax, umax};
}

TestModel example(const std::string& name, Vector xmax, Vector umax) {
  return {name, testing::exampleModel(name), std::move(xmax), std::move(umax)};
}

// The inequality rows `rows` of S, in that order, row k multiplied by factors[k].
MldSystem rewritten(const MldSystem& S, const std::vector<Index>& rows,
                    const std::vector<double>& factors) {
  MldSystem T = S;
  T.ne = static_cast<int>(rows.size());
  const Vector f = Eigen::Map<const Vector>(factors.data(), static_cast<Index>(factors.size()));
  T.E1 = f.asDiagonal() * selectRows(S.E1, rows);
  T.E2 = f.asDiagonal() * selectRows(S.E2, rows);
  T.E3 = f.asDiagonal() * selectRows(S.E3, rows);
  T.E4 = f.asDiagonal() * selectRows(S.E4, rows);
  T.E5 = f.asDiagonal() * selectRows(S.E5, rows);
  return T;
}

std::vector<Index> allRows(const MldSystem& S) {
  std::vector<Index> rows(static_cast<std::size_t>(S.ne));
  for (Index r = 0; r < S.ne; ++r) rows[static_cast<std::size_t>(r)] = r;
  return rows;
}

MldSystem scaled(const MldSystem& S, double factor) {
  return rewritten(S, allRows(S), std::vector<double>(static_cast<std::size_t>(S.ne), factor));
}

std::vector<double> powersOfTen(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<double> f(n);
  for (double& v : f) v = std::pow(10.0, static_cast<int>(gen() % 19u) - 9);
  return f;
}

struct Form {
  std::string name;
  std::function<MldSystem(const MldSystem&)> apply;
};

std::vector<Form> forms() {
  std::vector<Form> all = {
      {"everyRowTwice",
       [](const MldSystem& S) {
         std::vector<Index> rows;
         for (Index r : allRows(S)) rows.insert(rows.end(), {r, r});
         return rewritten(S, rows, std::vector<double>(rows.size(), 1));
       }},
      {"allRowsRepeatedBelow",
       [](const MldSystem& S) {
         std::vector<Index> rows = allRows(S), again = allRows(S);
         rows.insert(rows.end(), again.begin(), again.end());
         return rewritten(S, rows, std::vector<double>(rows.size(), 1));
       }},
      {"reversed",
       [](const MldSystem& S) {
         std::vector<Index> rows = allRows(S);
         std::reverse(rows.begin(), rows.end());
         return rewritten(S, rows, std::vector<double>(rows.size(), 1));
       }},
      {"timesBillion", [](const MldSystem& S) { return scaled(S, 1e9); }},
      {"overBillion", [](const MldSystem& S) { return scaled(S, 1e-9); }},
      {"lastRowTimesThousand",
       [](const MldSystem& S) {
         std::vector<double> f(static_cast<std::size_t>(S.ne), 1);
         f.back() = 1000;
         return rewritten(S, allRows(S), f);
       }},
  };
  for (unsigned seed = 1; seed <= 4; ++seed)
    all.push_back({"powersOfTen" + std::to_string(seed), [seed](const MldSystem& S) {
                     return rewritten(S, allRows(S),
                                      powersOfTen(static_cast<std::size_t>(S.ne), seed));
                   }});
  all.push_back({"shuffledRepeatedScaled", [](const MldSystem& S) {
                   std::mt19937 gen(7);
                   std::vector<Index> rows = allRows(S);
                   for (Index r = 0; r < S.ne; r += 2) rows.push_back(r);
                   std::shuffle(rows.begin(), rows.end(), gen);
                   return rewritten(S, rows, powersOfTen(rows.size(), 3));
                 }});
  return all;
}

struct Case {
  TestModel original;
  std::string form;
  MldSystem S;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.original.name << "_" << c.form; }

std::vector<Case> cases() {
  const std::vector<TestModel> models = {
      oneState(),
      example("two_mode_rotation", Vector::Constant(2, 10), Vector::Ones(1)),
      example("tank_valve", (Vector(2) << 10, 1).finished(), Vector::Ones(2)),
      example("coulomb_friction", Vector::Constant(2, 10), Vector::Ones(1)),
      testing::thermostat(),
      testing::chain(4),
      testing::randomPwa(3),
      testing::randomPwa(4),
  };
  std::vector<Case> all;
  for (const TestModel& m : models)
    for (const Form& f : forms()) all.push_back({m, f.name, f.apply(m.S)});
  // Every single row of the one-state model repeated below the others.
  const MldSystem& S1 = models.front().S;
  for (Index r = 0; r < S1.ne; ++r) {
    std::vector<Index> rows = allRows(S1);
    rows.push_back(r);
    all.push_back({models.front(), "row" + std::to_string(r + 1) + "Repeated",
                   rewritten(S1, rows, std::vector<double>(rows.size(), 1))});
  }
  return all;
}

class EquivalentForms : public testing::EmbeddedFixture,
                        public ::testing::WithParamInterface<Case> {};

TEST_P(EquivalentForms, ConvertIntoAPwaSystemOfTheOriginalModel) {
  const Case& c = GetParam();
  const TestModel& m = c.original;
  const auto result = gateway::callTessela(
      host, 1, {mldToArray(c.S), Array::column(m.xmax), Array::column(m.umax)});
  const PwaSystem P = pwaFromArray(result.at(0));
  const SamplingReport check = checkSampling(ctx, m.S, P, m.xmax, m.umax, {.samples = 300});
  EXPECT_TRUE(check.passed()) << check.summary();
  EXPECT_GT(check.checked, 200) << check.summary();
}

// DEBUG_ON checks that the inner region of every rest-region step comes out of its reduction
// unchanged; rows scaled by powers of ten put rows through vertices where rounding decides.
TEST_P(EquivalentForms, PassTheDebugChecks) {
  const Case& c = GetParam();
  const TestModel& m = c.original;
  host.setGlobal("DEBUG_ON", Array::scalar(1));
  for (const char* solver : {"matlab", "nag"}) {
    Array options = Array::record();
    options.setField("solver", Array::text(solver));
    try {
      gateway::callTessela(
          host, 1, {mldToArray(c.S), Array::column(m.xmax), Array::column(m.umax), options});
    } catch (const std::exception& e) {
      ADD_FAILURE() << solver << ": " << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EquivalentForms, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return param.param.original.name + "_" + param.param.form;
                         });

class ScaledRowsTank : public testing::EmbeddedFixture {};

// The three-tank model with rows 11 and 27 multiplied by 786.3 and 1.5995: the elimination of z
// leaves coefficients of 1.4e-16 next to 1 in a mode's rows, and a scaled LP over them ended on
// a basis GLPK called optimal that was not, which removed the facet x2 <= 0.099999 from 12
// regions (8 % of the points got a wrong next state).
TEST_F(ScaledRowsTank, ConvertsIntoAPwaSystemOfTheModel) {
  const MldSystem S = io::readModel(TESSELA_EXPLORE_DATA "/tank3_scaled_rows.mat", "S");
  const Vector xmax = Vector::Constant(3, 0.3);
  const Vector umax = (Vector(5) << 0.02, 0.02, 1, 1, 1).finished();
  const auto result =
      gateway::callTessela(host, 1, {mldToArray(S), Array::column(xmax), Array::column(umax)});
  const PwaSystem P = pwaFromArray(result.at(0));
  const SamplingReport check = checkSampling(ctx, S, P, xmax, umax, {.samples = 500});
  EXPECT_TRUE(check.passed()) << check.summary();
  EXPECT_GT(check.checked, 200) << check.summary();
}

}  // namespace
}  // namespace tessela
