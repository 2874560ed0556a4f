#include "explore/mode_at_centre.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "gateway/gateway.h"
#include "solver/glpk_solvers.h"
#include "support/embedded_fixture.h"
#include "support/mld_builder.h"
#include "support/models.h"

namespace tessela {
namespace {

using testing::Lin;
using testing::MldBuilder;

// The library's MILP, but a function that does not let itself be spared: every mode search
// calls it, so it gives the MILP's own answer.
class UnsparedMilp : public Miqp3NafFunction {
 public:
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string& name) override {
    ++calls;
    return inner_->solve(H, f, A, b, ivar, name);
  }
  long calls = 0;

 private:
  std::shared_ptr<Miqp3NafFunction> inner_ = makeGlpkMiqp3Naf();
};

// A model, a region (the whole box) and the point the mode search measures from.
struct Search {
  MldSystem S;
  Matrix crA;
  Vector crb;
  Vector xu;
};

Search overBox(const MldBuilder& m, const Vector& xmax, const Vector& umax, int nxb, int nub,
               const Vector& xu) {
  Search s{m.build(), Matrix(), Vector(), xu};
  const Index n = xu.size();
  Vector hi(n);
  hi << xmax, Vector::Ones(nxb), umax, Vector::Ones(nub);
  Vector lo = -hi;
  lo.segment(xmax.size(), nxb).setZero();
  lo.tail(nub).setZero();
  s.crA.resize(2 * n, n);
  s.crA << Matrix::Identity(n, n), -Matrix::Identity(n, n);
  s.crb.resize(2 * n);
  s.crb << hi, -lo;
  return s;
}

Vector vec(std::initializer_list<double> v) {
  Vector out(static_cast<Index>(v.size()));
  Index k = 0;
  for (double e : v) out(k++) = e;
  return out;
}

// x in [-10, 10] with d = [x >= 0] (margin `gap`), x+ = x.
Search threshold(double gap, double x) {
  MldBuilder m(1, 0, 0, 0, vec({10}), Vector(0));
  const Lin d = m.indicator(m.x(0), gap);
  m.next(0, m.x(0) + d);
  return overBox(m, vec({10}), Vector(0), 0, 0, vec({x}));
}

// x = [x; h] with h binary, d = [x >= 0], x+ = x, h+ = d.
Search binaryState(double x, double h) {
  MldBuilder m(1, 1, 0, 0, vec({10, 1}), Vector(0));
  const Lin d = m.indicator(m.x(0));
  m.next(0, m.x(0));
  m.next(1, d);
  return overBox(m, vec({10}), Vector(0), 1, 0, vec({x, h}));
}

// d = [x >= 0], z = d x, x+ = z; with `cap`, also z <= 1.
Search product(double x, bool cap) {
  MldBuilder m(1, 0, 0, 0, vec({10}), Vector(0));
  const Lin d = m.indicator(m.x(0));
  const Lin z = m.product(d, m.x(0));
  if (cap) m.require(z - 1.0);
  m.next(0, z);
  return overBox(m, vec({10}), Vector(0), 0, 0, vec({x}));
}

// d1 = [x >= 0], d2 = [u >= 0], d3 = d1 and d2, x+ = x + d3.
Search conjunction(double x, double u) {
  MldBuilder m(1, 0, 1, 0, vec({10}), vec({1}));
  const Lin d1 = m.indicator(m.x(0)), d2 = m.indicator(m.u(0));
  const Lin d3 = m.both(d1, d2);
  m.next(0, m.x(0) + d3);
  return overBox(m, vec({10}), vec({1}), 0, 0, vec({x, u}));
}

struct Case {
  std::string name;
  std::function<Search()> search;
  std::optional<Vector> logic;  // [xl; ul; delta], or nothing when the MILP must decide
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ModeAtCentre : public testing::EmbeddedFixture,
                     public ::testing::WithParamInterface<Case> {};

TEST_P(ModeAtCentre, GivesTheMilpsModeOrLeavesItToTheMilp) {
  const Case& c = GetParam();
  const Search s = c.search();
  const std::optional<Mode> got = modeAtCentre(s.S, s.crA, s.crb, s.xu);
  ASSERT_EQ(got.has_value(), c.logic.has_value());
  if (!got) return;
  EXPECT_EQ(got->logic(), *c.logic);
  for (Index k = 0; k < got->logic().size(); ++k) EXPECT_FALSE(std::signbit(got->logic()(k)));
  auto milp = std::make_shared<UnsparedMilp>();
  host.registerFunction("miqp3_naf", milp);
  const std::optional<Mode> solved = mode_search(ctx, s.S, s.crA, s.crb, s.xu, "matlab");
  ASSERT_TRUE(solved.has_value());
  EXPECT_EQ(solved->logic(), *c.logic);
  EXPECT_EQ(milp->calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModeAtCentre,
    ::testing::Values(
        Case{"above_the_threshold", [] { return threshold(1e-4, 2); }, vec({1})},
        Case{"below_the_threshold", [] { return threshold(1e-4, -2); }, vec({0})},
        // Only d = 1 is feasible at 0 (d = 0 needs x <= -1e-4), but the row of d = 0 misses by
        // less than its slack (a share of its big-M coefficient): the MILP decides.
        Case{"on_a_threshold_with_margin", [] { return threshold(1e-4, 0); }, std::nullopt},
        Case{"just_above_a_threshold", [] { return threshold(1e-4, 1e-3); }, vec({1})},
        // Neither value is feasible there: the nearest mode is the MILP's to find.
        Case{"inside_the_margin", [] { return threshold(1e-4, -5e-5); }, std::nullopt},
        Case{"on_a_threshold_without_margin", [] { return threshold(0, 0); }, std::nullopt},
        Case{"next_to_a_threshold_without_margin", [] { return threshold(0, 1e-7); },
             std::nullopt},
        Case{"outside_the_region", [] { return threshold(1e-4, 20); }, std::nullopt},
        Case{"binary_state_between_values", [] { return binaryState(2, 0.5); }, std::nullopt},
        Case{"binary_state_at_one", [] { return binaryState(2, 1); }, vec({1, 1})},
        Case{"binary_state_at_minus_zero", [] { return binaryState(-2, -0.0); }, vec({0, 0})},
        Case{"auxiliary_variable_fits", [] { return product(3, false); }, vec({1})},
        Case{"auxiliary_variable_breaks_a_row", [] { return product(3, true); }, std::nullopt},
        Case{"deltas_forced_through_logic_rows", [] { return conjunction(2, -0.5); },
             vec({1, 0, 0})},
        Case{"logic_rows_with_an_open_input", [] { return conjunction(2, 0); }, vec({1, 1, 1})}),
    [](const auto& p) { return p.param.name; });

// Whole conversions with every mode read from the rows checked against the MILP (an error is
// raised when they differ), sequential and on threads.
class VerifiedConversions : public testing::EmbeddedFixture,
                            public ::testing::WithParamInterface<testing::TestModel> {
 protected:
  void SetUp() override { setenv("TESSELA_MODE_SEARCH_VERIFY", "1", 1); }
  void TearDown() override { unsetenv("TESSELA_MODE_SEARCH_VERIFY"); }
};

TEST_P(VerifiedConversions, EveryModeFromTheRowsIsTheMilps) {
  const testing::TestModel& m = GetParam();
  for (int threads : {1, 4}) {
    Array options = Array::record();
    options.setField("threads", Array::scalar(threads));
    EXPECT_NO_THROW(gateway::callTessela(host, 1, {mldToArray(m.S), Array::column(m.xmax),
                                                   Array::column(m.umax), options}))
        << threads << " threads";
  }
}

std::vector<testing::TestModel> verifiedModels() {
  std::vector<testing::TestModel> all = {testing::grid(6),      testing::chain(3),
                                         testing::thermostat(), testing::fsmToggle(1e-4),
                                         testing::tank3(),      testing::pinnedAux(3)};
  // Thresholds without margin.
  for (testing::TestModel m : {testing::thermostat(0), testing::fsmToggle(0)}) {
    m.name += "_eps0";
    all.push_back(m);
  }
  for (unsigned seed = 1; seed <= 12; ++seed) all.push_back(testing::randomPwa(seed));
  return all;
}

INSTANTIATE_TEST_SUITE_P(Models, VerifiedConversions, ::testing::ValuesIn(verifiedModels()),
                         [](const auto& p) { return p.param.name; });

// A grid's cells decide their modes at their centres: most searches need no MILP, and the
// counters stay those of a search that solves every one.
class SparedMilps : public testing::EmbeddedFixture {};

TEST_F(SparedMilps, AGridSparesMostMilpsAndCountsThemAll) {
  const testing::TestModel m = testing::grid(6);
  const auto convert = [&](EmbeddedHost& h) {
    gateway::callTessela(h, 1, {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax)});
    return h.global("MILPiter").scalarValue();
  };
  const ModeSearchCounts before = modeSearchCounts();
  const double milpiter = convert(host);
  const ModeSearchCounts after = modeSearchCounts();
  EXPECT_GT(after.fromRows - before.fromRows, (after.byMilp - before.byMilp) * 2);

  std::ostringstream sink;
  EmbeddedHost unspared(sink);
  auto milp = std::make_shared<UnsparedMilp>();
  unspared.registerFunction("miqp3_naf", milp);
  EXPECT_EQ(convert(unspared), milpiter);
  EXPECT_EQ(static_cast<double>(milp->calls), milpiter);
}

}  // namespace
}  // namespace tessela
