#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "hostapi/stop_request.h"
#include "solver/glpk_lp.h"
#include "solver/glpk_solvers.h"
#include "glpk_test_data.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::col;
using testing::rows;

constexpr double M = 1e4;

struct MilpCase {
  std::string name;
  Vector f;
  Matrix A;
  Vector b;
  std::vector<Index> ivar;  // 1-based
  double flag;              // 1 solved, 5 infeasible, 7 unbounded
  Vector xmin;              // the unique minimiser when solved (empty: not unique)
  friend void PrintTo(const MilpCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<MilpCase> milpCases() {
  std::vector<MilpCase> cases;
  // v = [x; d], x >= 0.05 and x <= M (1 - d), maximise d. The relaxation gives
  // d = 1 - 5e-6, which GLPK's default tol_int (1e-5) takes for 1: x = 0.05, d = 1, a point
  // that misses the big-M row by 0.05. Only d = 0 is feasible.
  cases.push_back({"big_m_binary_at_0_99999", col({0, -1}), rows(2, 2, {-1, 0, 1, M}),
                   col({-0.05, M}), {2}, 1, Vector()});
  // x <= 1, and d = 1 forces x >= 1 + 1e-6 through -x + M d <= M - 1 - 1e-6. GLPK returns
  // d = 1 with x = 1 (the row missed by 1e-6) even with a tight tol_int: the mode is wrong.
  cases.push_back({"big_m_row_missed_by_1e_6", col({0, -1}), rows(2, 2, {1, 0, -1, M}),
                   col({1, M - 1 - 1e-6}), {2}, 1, Vector()});
  // Two binaries, each forcing x >= 1 + 1e-6: three combinations to cut off before (0, 0).
  cases.push_back({"three_combinations_cut_off", col({0, -1, -2}),
                   rows(3, 3, {1, 0, 0, -1, M, 0, -1, 0, M}),
                   col({1, M - 1 - 1e-6, M - 1 - 1e-6}), {2, 3}, 1, Vector()});
  // v = [x; d; t], the point nearest to 2.6 with t >= |x - 2.6|: d = 0 allows x <= 2, d = 1
  // allows x in [3, 4]; the nearest is x = 3 with d = 1 and t = 0.4.
  cases.push_back({"distance_to_centre", col({0, 0, 1}),
                   rows(6, 3, {1, 0, -1, -1, 0, -1, -1, 3, 0, 1, -2, 0, 1, 0, 0, -1, 0, 0}),
                   col({2.6, -2.6, 0, 2, 10, 10}), {2}, 1, col({3, 1, 0.4})});
  // Maximise x with x <= d + 0.0005 and x <= 9996 - M d: the relaxation peaks at
  // d = 0.99950, which a tol_int of 1e-3 takes for 1 (x = -4 once d is rounded); the optimum
  // is d = 0, x = 0.0005.
  cases.push_back({"relaxation_peak_near_the_worse_binary", col({-1, 0}),
                   rows(2, 2, {1, -1, 1, M}), col({0.0005, 9996}), {2}, 1, col({0.0005, 0})});
  cases.push_back({"relaxation_feasible_binary_not", col({0, 0}),
                   rows(2, 2, {0, -1, 0, 1}), col({-0.3, 0.7}), {2}, 5, Vector()});
  cases.push_back({"relaxation_infeasible", col({1, 0}), rows(2, 2, {1, 0, -1, 0}),
                   col({0, -1e-6}), {2}, 5, Vector()});
  cases.push_back({"unbounded", col({-1, 0}), rows(1, 2, {0, 1}), col({1}), {2}, 7, Vector()});
  cases.push_back({"unbounded_relaxation_infeasible_binary", col({-1, 0}),
                   rows(2, 2, {0, -1, 0, 1}), col({-0.3, 0.7}), {2}, 5, Vector()});
  cases.push_back({"no_binaries", col({1, 1}), rows(2, 2, {-1, 0, 0, -1}), col({2, -1}), {}, 1,
                   col({-2, 1})});
  cases.push_back({"no_binaries_infeasible", col({0}), rows(2, 1, {1, -1}), col({0, -1e-6}), {},
                   5, Vector()});
  cases.push_back({"only_binaries", col({1, 1}), rows(1, 2, {-1, -1}), col({-1}), {1, 2}, 1,
                   Vector()});
  cases.push_back({"zero_row_negative_rhs", col({0, 0}), rows(2, 2, {0, 0, 1, 0}), col({-1, 1}),
                   {2}, 5, Vector()});
  cases.push_back({"no_rows", col({0, 1}), Matrix(0, 2), Vector(0), {2}, 1, col({0, 0})});
  return cases;
}

class Miqp3NafCases : public ::testing::TestWithParam<MilpCase> {};

TEST_P(Miqp3NafCases, FlagAndVerifiedPoint) {
  const MilpCase& c = GetParam();
  const Index n = c.f.size();
  auto solver = makeGlpkMiqp3Naf();
  const MilpResult r = solver->solve(Matrix::Zero(n, n), c.f, c.A, c.b, c.ivar, "matlab");
  EXPECT_EQ(r.flag, c.flag);
  ASSERT_EQ(r.xmin.size(), n);
  if (c.flag != 1) return;
  for (Index p : c.ivar) {
    const double v = r.xmin(p - 1);
    EXPECT_TRUE(v == 0.0 || v == 1.0) << "position " << p << " holds " << v;
  }
  EXPECT_LE(glpk::worstViolation(c.A, c.b, r.xmin, glpk::rowScales(c.A)), 1e-9);
  if (c.xmin.size() == n) {
    for (Index k = 0; k < n; ++k) EXPECT_NEAR(r.xmin(k), c.xmin(k), 1e-9) << k;
  }
}

bool sameBits(const Vector& a, const Vector& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

// The rows held by their entries give the dense rows' answer, bit for bit.
TEST_P(Miqp3NafCases, RowEntriesGiveTheDenseAnswer) {
  const MilpCase& c = GetParam();
  const Index n = c.f.size();
  auto solver = makeGlpkMiqp3Naf();
  const MilpResult dense = solver->solve(Matrix::Zero(n, n), c.f, c.A, c.b, c.ivar, "matlab");
  const MilpResult entries = solver->solveLinear(c.f, sparseRowsOf(c.A), c.b, c.ivar, "matlab");
  EXPECT_EQ(entries.flag, dense.flag);
  EXPECT_TRUE(sameBits(entries.xmin, dense.xmin));
}

INSTANTIATE_TEST_SUITE_P(Glpk, Miqp3NafCases, ::testing::ValuesIn(milpCases()),
                         [](const auto& param) { return param.param.name; });

TEST(GlpkMiqp3Naf, BigMCasesLandOnTheOnlyFeasibleMode) {
  auto solver = makeGlpkMiqp3Naf();
  const MilpResult a = solver->solve(Matrix::Zero(2, 2), col({0, -1}), rows(2, 2, {-1, 0, 1, M}),
                                     col({-0.05, M}), {2}, "nag");
  EXPECT_EQ(a.xmin(1), 0.0);
  const MilpResult b =
      solver->solve(Matrix::Zero(3, 3), col({0, -1, -2}), rows(3, 3, {1, 0, 0, -1, M, 0, -1, 0, M}),
                    col({1, M - 1 - 1e-6, M - 1 - 1e-6}), {2, 3}, "nag");
  EXPECT_EQ(b.xmin(1), 0.0);
  EXPECT_EQ(b.xmin(2), 0.0);
}

// 2 (d1 + ... + d19) = 19 has no binary solution; branch and bound proves it only after some
// 2^19 nodes (seconds to minutes): a search that only a stop request ends early.
struct LongMilp {
  static constexpr int n = 19;
  Matrix A = Matrix::Constant(2, n, 2.0);
  Vector b = col({n, -n});
  std::vector<Index> binaries;
  LongMilp() {
    A.row(1) *= -1.0;
    for (Index k = 1; k <= n; ++k) binaries.push_back(k);
  }
  MilpResult solve() const {
    return makeGlpkMiqp3Naf()->solve(Matrix::Zero(n, n), Vector::Zero(n), A, b, binaries, "matlab");
  }
};

// A host whose poll throws what a Python host throws for Ctrl-C: not the library's Interrupted.
struct KeyboardInterrupt {};
class RaisingHost : public EmbeddedHost {
 public:
  using EmbeddedHost::EmbeddedHost;
  void checkInterrupt() override {
    if (raise) throw KeyboardInterrupt{};
  }
  std::atomic<bool> raise{false};
};

// A stop during the search ends it with the interrupt, never with an answer: the host's stop
// flag (read on any thread), the host's poll on the thread of the call (its exception kept as
// it is), and the call's request read by a worker.
TEST(GlpkMiqp3Naf, AStopRequestEndsALongSearchWithTheInterrupt) {
  const LongMilp milp;
  std::ostringstream out;
  const auto later = [](auto action) {
    return std::thread([action] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      action();
    });
  };
  {
    std::atomic<bool> flag{false};
    EmbeddedHost host(out);
    host.setStopFlag(&flag);
    StopRequest stop(host);
    std::thread worker([&] {
      StopScope scope(&stop);
      EXPECT_THROW(milp.solve(), Interrupted);
    });
    std::thread signal = later([&] { flag = true; });
    worker.join();
    signal.join();
  }
  {
    RaisingHost host(out);
    StopRequest stop(host);
    StopScope scope(&stop);
    std::thread press = later([&] { host.raise = true; });
    EXPECT_THROW(milp.solve(), KeyboardInterrupt);
    press.join();
  }
  {
    EmbeddedHost host(out);
    StopRequest stop(host);
    std::thread worker([&] {
      StopScope scope(&stop);
      EXPECT_THROW(milp.solve(), Interrupted);
    });
    std::thread abandon = later([&] { stop.request(); });
    worker.join();
    abandon.join();
  }
}

// GLPK finds no scale factor for a column near 1e-315 and stops: the MILP is built again
// without scaling, and its continuous LP is retried the same way.
TEST(GlpkMiqp3Naf, GlpkFailureOnFiniteDataIsRetriedWithoutScaling) {
  auto solver = makeGlpkMiqp3Naf();
  // max x2 + 2 d with 1e-315 x1 + x2 <= 1, x2 >= 0, x2 + d <= 1.5: d = 1, x2 = 0.5.
  const MilpResult r = solver->solve(Matrix::Zero(3, 3), col({0, -1, -2}),
                                     rows(3, 3, {1e-315, 1, 0, 0, -1, 0, 0, 1, 1}),
                                     col({1, 0, 1.5}), {3}, "matlab");
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.xmin(2), 1.0);
  EXPECT_NEAR(r.xmin(1), 0.5, 1e-12);
}

TEST(GlpkMiqp3Naf, RefusesQuadraticCostNonFiniteDataAndBadPositions) {
  auto solver = makeGlpkMiqp3Naf();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Matrix A = rows(1, 2, {1, 1});
  struct Bad {
    Matrix H;
    Vector f;
    Matrix A;
    std::vector<Index> ivar;
    std::string message;
  };
  for (const Bad& bad : std::vector<Bad>{
           {rows(2, 2, {0, 0, 0, 1e-12}), col({1, 0}), A, {2},
            "miqp3_naf: a quadratic cost is not supported; H must be zero."},
           {Matrix::Zero(2, 2), col({nan, 0}), A, {2}, "miqp3_naf: the input f holds a NaN or an Inf."},
           {Matrix::Zero(2, 2), col({1, 0}), rows(1, 2, {1, nan}), {2},
            "miqp3_naf: the input A holds a NaN or an Inf."},
           {Matrix::Zero(2, 2), col({1, 0}), A, {3},
            "miqp3_naf: ivar must hold positions between 1 and the number of variables."}}) {
    try {
      solver->solve(bad.H, bad.f, bad.A, col({1}), bad.ivar, "matlab");
      ADD_FAILURE() << bad.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), bad.message);
    }
  }
}

class Miqp3NafGateway : public testing::EmbeddedFixture {};

// The twelve inputs as the mode search passes them.
std::vector<Array> modeSearchArgs(const Matrix& H, const Vector& f, const Matrix& A,
                                  const Vector& b, const Vector& ivar) {
  return {Array::matrix(H), Array::column(f), Array::matrix(A), Array::column(b),
          Array::column(ivar), Array::scalar(1), Array(), Array(), Array(), Array::scalar(0),
          Array(), Array::text("nag")};
}

TEST_F(Miqp3NafGateway, HostCallReturnsPointAndFlag) {
  const auto result = host.call(
      "miqp3_naf", 4,
      modeSearchArgs(Matrix::Zero(2, 2), col({0, -1}), rows(2, 2, {1, 0, -1, M}),
                     col({1, M - 1 - 1e-6}), col({2})));
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[3].scalarValue(), 1);
  EXPECT_EQ(result[0].toColumn()(1), 0.0);
  const auto none = host.call("miqp3_naf", 4,
                              modeSearchArgs(Matrix::Zero(2, 2), col({0, 0}), rows(2, 2, {0, -1, 0, 1}),
                                             col({-0.3, 0.7}), col({2})));
  EXPECT_EQ(none[3].scalarValue(), 5);
}

TEST_F(Miqp3NafGateway, TypedContextCall) {
  const MilpResult r = ctx.miqp3_naf(Matrix::Zero(2, 2), col({-1, 0}), rows(1, 2, {0, 1}), col({1}),
                                     {2}, "matlab");
  EXPECT_EQ(r.flag, 7);
}

TEST_F(Miqp3NafGateway, QuadraticCostIsAnErrorThroughTheHost) {
  EXPECT_THROW(host.call("miqp3_naf", 4,
                         modeSearchArgs(Matrix::Identity(2, 2), col({0, 0}), rows(1, 2, {1, 1}),
                                        col({1}), col({2}))),
               Error);
}

}  // namespace
}  // namespace tessela
