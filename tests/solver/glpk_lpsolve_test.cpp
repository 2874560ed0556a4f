#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hostapi/error.h"
#include "solver/glpk_guard.h"
#include "solver/glpk_lp.h"
#include "solver/row_access.h"
#include "solver/glpk_solvers.h"
#include "glpk_test_data.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::col;
using testing::rows;

// The hypercube [-1, 1]^4 and twelve redundant rows +-(x_i + x_j) <= 2: 20 rows in 4-D.
void polytope4d(Matrix& A, Vector& b) {
  A = Matrix::Zero(20, 4);
  b = Vector::Constant(20, 1.0);
  for (Index k = 0; k < 4; ++k) {
    A(k, k) = 1;
    A(4 + k, k) = -1;
  }
  Index r = 8;
  for (Index i = 0; i < 4; ++i)
    for (Index j = i + 1; j < 4; ++j) {
      A(r, i) = A(r, j) = 1;
      A(r + 1, i) = A(r + 1, j) = -1;
      b(r) = b(r + 1) = 2;
      r += 2;
    }
}

struct LpCase {
  std::string name;
  Matrix c;
  Matrix A;
  Vector b;
  std::string status;
  Vector xopt;  // the unique minimiser when status is "ok" (empty: not unique)
  friend void PrintTo(const LpCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<LpCase> lpCases() {
  std::vector<LpCase> cases;
  // x, y in [-1, 1] with two cut corners; the cost is a row here, a column elsewhere.
  cases.push_back({"box_2d", rows(1, 2, {1, 2}),
                   rows(6, 2, {1, 0, -1, 0, 0, 1, 0, -1, 1, 1, -1, -1}),
                   col({1, 1, 1, 1, 1.5, 1.5}), "ok", col({-0.5, -1})});
  {
    Matrix A;
    Vector b;
    polytope4d(A, b);
    cases.push_back({"polytope_4d", col({1, -2, 3, -4}), A, b, "ok", col({-1, 1, -1, 1})});
  }
  cases.push_back({"half_line_unbounded", col({-1}), rows(1, 1, {-1}), col({0}), "unbounded", {}});
  cases.push_back({"strip_unbounded_in_y", col({0, 1}), rows(2, 2, {1, 0, -1, 0}), col({1, 1}),
                   "unbounded", {}});
  cases.push_back({"empty_and_unbounded_cost", col({0, -1}), rows(2, 2, {1, 0, -1, 0}),
                   col({0, -1}), "infeasible", {}});
  // Contradictions by 1e-6: GLPK's presolver accepts both of these as feasible.
  cases.push_back({"contradiction_1e_6", col({0}), rows(2, 1, {1, -1}), col({0, -1e-6}),
                   "infeasible", {}});
  cases.push_back({"contradiction_1e_6_at_1e4", col({0}), rows(2, 1, {1, -1}),
                   col({1e4, -1e4 - 1e-6}), "infeasible", {}});
  cases.push_back({"contradiction_big_m_row", col({0, 0}), rows(2, 2, {1e4, 1e-6, -1e4, -1e-6}),
                   col({1, -1 - 1e-6}), "infeasible", {}});
  // A sliver of width 1e-6 next to 1e4 is a set, and its far end the maximiser.
  cases.push_back({"sliver_1e_6_at_1e4", col({-1}), rows(2, 1, {1, -1}), col({1e4 + 1e-6, -1e4}),
                   "ok", col({1e4 + 1e-6})});
  // A single point, given by two opposite rows.
  cases.push_back({"point_set", col({1}), rows(2, 1, {3, -3}), col({1, -1}), "ok",
                   col({1.0 / 3.0})});
  // y <= 1e4 x + 1e-6 and x + 1e-6 y <= 1.5 with x <= 1: the optimum sits on big-M rows.
  cases.push_back({"big_m_coefficients", col({0, -1}),
                   rows(5, 2, {1, 0, -1, 0, -1e4, 1, 0, -1, 1, 1e-6}),
                   col({1, 0, 1e-6, 5, 1.5}), "ok", col({1, 1e4 + 1e-6})});
  // The apex of a pyramid: four faces and a duplicate meet at one vertex in 3-D.
  cases.push_back({"degenerate_apex", col({0, 0, -1}),
                   rows(6, 3, {1, 1, 1, 1, -1, 1, -1, 1, 1, -1, -1, 1, 0, 0, -1, 1, 1, 1}),
                   col({0, 0, 0, 0, 1, 0}), "ok", col({0, 0, 0})});
  // A row of zeros is held to the floor of a row of unit scale, 1e-9.
  cases.push_back({"zero_row_negative_rhs", col({1, 0}), rows(2, 2, {1, 0, 0, 0}), col({1, -2e-9}),
                   "infeasible", {}});
  cases.push_back({"zero_row_short_by_rounding", col({-1, 0}), rows(2, 2, {1, 0, 0, 0}),
                   col({1, -4.4408920985006262e-16}), "ok", {}});
  cases.push_back({"zero_rows_met", col({1}), rows(3, 1, {0, -1, 0}), col({0, 2, 3}), "ok",
                   col({-2})});
  // Coefficients from 7e-5 to 14 and a minimiser near 5e6: the floating-point simplex
  // stops at a point 8.7e-8 outside a row, which is no answer.
  cases.push_back({"badly_scaled_float_point_misses_a_row", col({-0.4, -0.6}),
                   rows(4, 2, {-0.00013000000000000002, -0.00048999999999999998,
                               -14.000000000000002, 0.047, -0.51000000000000001,
                               -6.8000000000000013e-05, 0.00016000000000000001,
                               0.00028000000000000003}),
                   col({791, 1.0066999999999999, 0.65000000000000002, 0.90700000000000003}),
                   "ok", {}});
  // Coefficients from 2e-5 to 15 (random, like the one above): the floating-point simplex
  // stops 5.9e-9 and 4.1e-9 outside a row, between the row tolerance and ten times it.
  cases.push_back({"float_point_misses_a_row_by_6e_9", col({-0.54550370267430048, -0.14774901739805682}),
                   rows(6, 2, {-0.12782691086636133, -0.0086426586279006578, -2.4360985852941939e-05,
                               -0.00014255194661228732, -0.0016492307060391354, 0.00045925592999761239,
                               -6.95587772585358, 0.021159818621470532, -14.539344602793481,
                               0.00082391234167786948, 0.011722810100043644, 0.013942981877833639}),
                   col({16.238527064607968, 13.809880491865796, 348.50764788055892,
                        3.8860301475507133, 587.87592333312307, 95.283805573562645}),
                   "ok", {}});
  cases.push_back({"float_point_misses_a_row_by_4e_9", col({-0.74143004481640984, -0.7111699169610729}),
                   rows(5, 2, {0.038085157087312645, -7.4868339671113016e-05, -0.00055283725547199559,
                               0.00010237325918986223, 0.0045928277846733895, -9.3892549059269921e-05,
                               -2.0150236133322368, -0.024194720130375096, -3.6480954416624907,
                               3.5642930230840662e-05}),
                   col({28.180327917933944, 56.212307177556731, 201.33628674700068,
                        847.65909973577072, 12.713442200766552}),
                   "ok", {}});
  // A z elimination's leftover of 1.4e-16 next to coefficients of 1: with GLPK's scaling the
  // simplex calls x2 = 0 optimal, while x2 goes up to 0.3.
  cases.push_back({"rounding_leftover_scaled_basis_not_optimal", col({1.3882125972180764e-16, -1}),
                   rows(3, 2, {-1, 0, 0, 1, 1.3882125972180764e-16, -1}),
                   col({-0.099999999999999978, 0.29999999999999993, 0.59999999999999998}), "ok",
                   col({0.099999999999999978, 0.29999999999999993})});
  cases.push_back({"no_rows_cost", col({0, 1}), Matrix(0, 2), Vector(0), "unbounded", {}});
  cases.push_back({"no_rows_zero_cost", col({0, 0}), Matrix(0, 2), Vector(0), "ok", {}});
  cases.push_back({"no_columns", Matrix(0, 1), Matrix(2, 0), col({0, 1}), "ok", Vector(0)});
  cases.push_back({"no_columns_negative_rhs", Matrix(0, 1), Matrix(2, 0), col({0, -1}),
                   "infeasible", {}});
  return cases;
}

class LpsolveCases : public ::testing::TestWithParam<std::tuple<LpCase, int>> {};

TEST_P(LpsolveCases, StatusAndMinimiserAgreeForEverySolverCode) {
  const auto& [lp, code] = GetParam();
  auto solver = makeGlpkLpsolve();
  const Index n = lp.c.size();
  const LpResult r = solver->solve(lp.c, lp.A, lp.b, Vector::Zero(n), code);
  EXPECT_EQ(r.status, lp.status);
  ASSERT_EQ(r.xopt.size(), n);
  if (lp.status != "ok") return;
  // The documented tolerance, written out: a looser glpk::rowTolerance must not pass.
  EXPECT_LE(glpk::worstViolation(lp.A, lp.b, r.xopt, glpk::rowScales(lp.A)), 1e-9);
  if (lp.xopt.size() == n) {
    for (Index k = 0; k < n; ++k)
      EXPECT_NEAR(r.xopt(k), lp.xopt(k), 1e-9 * std::max(1.0, std::abs(lp.xopt(k)))) << k;
  }
}

bool sameBits(const Vector& a, const Vector& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

// The rows held by their entries give the dense rows' answer, bit for bit.
TEST_P(LpsolveCases, RowEntriesGiveTheDenseAnswer) {
  const auto& [lp, code] = GetParam();
  const Vector c = lp.c.reshaped();
  const Vector x0 = Vector::Zero(c.size());
  const glpk::LpMethod method = glpk::lpMethod(code);
  const glpk::LpAnswer dense = glpk::solveLp(c, lp.A, lp.b, x0, method, "lpsolve");
  const glpk::LpAnswer entries = glpk::solveLp(c, sparseRowsOf(lp.A), lp.b, x0, method, "lpsolve");
  EXPECT_EQ(entries.outcome, dense.outcome);
  EXPECT_TRUE(sameBits(entries.x, dense.x));
}

// The thread's problem object is emptied and filled again from one LP to the next: what the
// LPs before left in it (more rows and columns, scale factors, a basis) changes no answer.
TEST_P(LpsolveCases, AnswerDoesNotDependOnTheLpsBefore) {
  const auto& [lp, code] = GetParam();
  const Vector c = lp.c.reshaped();
  const Vector x0 = Vector::Zero(c.size());
  const glpk::LpMethod method = glpk::lpMethod(code);
  glpk::releaseThreadState();
  const glpk::LpAnswer first = glpk::solveLp(c, lp.A, lp.b, x0, method, "lpsolve");
  for (const LpCase& other : lpCases()) {
    glpk::solveLp(other.c.reshaped(), other.A, other.b, Vector::Zero(other.c.size()), method,
                  "lpsolve");
    const glpk::LpAnswer again = glpk::solveLp(c, lp.A, lp.b, x0, method, "lpsolve");
    EXPECT_EQ(again.outcome, first.outcome) << "after " << other.name;
    EXPECT_TRUE(sameBits(again.x, first.x)) << "after " << other.name;
  }
}

// A_i x on the entries of A is the dense A.row(i).dot(x), the sign of a zero sum included:
// the terms of the entries left out are +0 * x_k, -0 where x_k is negative.
TEST(RowProducts, EntriesGiveTheDenseProductBitForBit) {
  const Matrix A = rows(5, 3, {0, 0, 0, -0.0, 0, 0, 1, -1, 0, 0, 2, 0, 0, -0.0, 3});
  const std::vector<Vector> points = {col({-1, -2, -3}), col({1, -2, -3}), col({-1, -2, 3}),
                                      col({-0.0, -0.0, -0.0}), col({0, 0, 0}), col({1, 1, -1})};
  const SparseRows entries = sparseRowsOf(A);
  for (std::size_t p = 0; p < points.size(); ++p) {
    const glpk::RowProducts<SparseRows> product(entries, points[p]);
    for (Index i = 0; i < A.rows(); ++i) {
      const double dense = A.row(i).dot(points[p]), got = product(i);
      EXPECT_TRUE(std::memcmp(&dense, &got, sizeof(double)) == 0)
          << "row " << i << ", point " << p << ": " << got << " for " << dense;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Glpk, LpsolveCases, ::testing::Combine(::testing::ValuesIn(lpCases()), ::testing::Values(0, 1, 2)),
    [](const auto& param) {
      return std::get<0>(param.param).name + "_code" + std::to_string(std::get<1>(param.param));
    });

TEST(GlpkLpsolve, StartPointIsOnlyAHint) {
  auto solver = makeGlpkLpsolve();
  Matrix A;
  Vector b;
  polytope4d(A, b);
  const Vector c = col({1, -2, 3, -4});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Vector& x0 : {Vector(col({0.5, -0.2, 0.1, 0.3})), Vector(col({50, 50, 50, 50})),
                           Vector(col({nan, 0, 0, 0})), Vector(col({1, 2}))}) {
    for (int code : {0, 1, 2}) {
      const LpResult r = solver->solve(c, A, b, x0, code);
      EXPECT_EQ(r.status, "ok");
      EXPECT_LT((r.xopt - col({-1, 1, -1, 1})).lpNorm<Eigen::Infinity>(), 1e-12);
    }
  }
}

TEST(GlpkLpsolve, FailingStatusReturnsTheStartPoint) {
  auto solver = makeGlpkLpsolve();
  const Vector x0 = col({0.25, -3});
  EXPECT_EQ(solver->solve(col({0, 1}), rows(2, 2, {1, 0, -1, 0}), col({0, -1}), x0, 1).xopt, x0);
  EXPECT_EQ(solver->solve(col({0, 1}), rows(1, 2, {1, 0}), col({0}), x0, 0).xopt, x0);
}

TEST(GlpkLpsolve, RefusesNonFiniteDataAndUnknownCodes) {
  auto solver = makeGlpkLpsolve();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Matrix A = rows(1, 1, {1});
  struct Bad {
    Matrix c, A;
    Vector b;
    double code;
    std::string message;
  };
  for (const Bad& bad : std::vector<Bad>{
           {col({nan}), A, col({1}), 0, "lpsolve: the input c holds a NaN or an Inf."},
           {col({1}), rows(1, 1, {inf}), col({1}), 0, "lpsolve: the input A holds a NaN or an Inf."},
           {col({1}), A, col({-inf}), 0, "lpsolve: the input b holds a NaN or an Inf."},
           {col({1}), A, col({1}), 3, "lpsolve: the solver code must be 0, 1 or 2, not 3."},
           {col({1}), A, col({1}), nan, "lpsolve: the solver code must be 0, 1 or 2, not nan."}}) {
    try {
      solver->solve(bad.c, bad.A, bad.b, Vector(), bad.code);
      ADD_FAILURE() << bad.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), bad.message);
    }
  }
}

TEST(GlpkLpsolve, GlpkInternalErrorBecomesAFailureAndGlpkStillWorks) {
  EXPECT_TRUE(glpk::errorHookCatches());
  EXPECT_NE(glpk::lastMessage().find("glp_set_row_bnds"), std::string::npos) << glpk::lastMessage();
  auto solver = makeGlpkLpsolve();
  const LpResult r = solver->solve(col({1}), rows(2, 1, {1, -1}), col({1, 2}), Vector(), 0);
  EXPECT_EQ(r.status, "ok");
  EXPECT_DOUBLE_EQ(r.xopt(0), -2);
}

// A column of coefficients near 1e-315 has no valid scale factor for GLPK: the LP is solved
// without scaling or in exact arithmetic instead of failing.
TEST(GlpkLpsolve, GlpkFailureOnFiniteDataIsRetried) {
  auto solver = makeGlpkLpsolve();
  const Matrix A = rows(4, 2, {1e-315, 0, -1e-315, 0, 0, 1, 0, -1});
  const Vector b = col({1e-315, 1e-315, 1, 1});
  for (int code : {0, 1, 2}) {
    const LpResult r = solver->solve(col({-1, -1}), A, b, Vector(), code);
    EXPECT_EQ(r.status, "ok") << code;
    EXPECT_NEAR(r.xopt(1), 1, 1e-12) << code;
  }
}

// A walk's LP of row j is the LP of solve over the other rows present, bit for bit, through
// removals: rows of zeros, a copy of a row, rows that need scaling, an empty set of others.
// Every third row tested leaves without an LP (as one a parallel row settles), so that some
// LPs follow several removals, before and after the row they test.
TEST(GlpkLpsolve, WalkAnswersAsSolveOnTheOtherRows) {
  auto solver = makeGlpkLpsolve();
  Matrix box;
  Vector boxB;
  polytope4d(box, boxB);
  struct Walk {
    const char* name;
    Matrix A;
    Vector b;
  };
  const std::vector<Walk> walks = {
      {"polytope_4d", box, boxB},
      {"zero_rows_and_a_copy", rows(5, 2, {1, 0, 0, 0, -1, 0, 1, 0, 0, 0}),
       col({1, 2, 1, 1, -1e-6})},
      {"scaled_rows", rows(4, 2, {1e4, 1, -1, 0, 0, 1e-3, 0, -1}), col({1e4, 1, 1, 1})},
      {"contradicting_others", rows(3, 1, {1, 1, -1}), col({2, 0, -1})},
  };
  for (const Walk& w : walks) {
    for (int code : {0, 1}) {
      const Vector x0 = Vector::Constant(w.A.cols(), 0.25);
      auto walk = solver->walk(w.A, w.b, x0, code);
      ASSERT_TRUE(walk) << w.name;
      Matrix A = w.A;
      Vector b = w.b;
      Index j = 0;
      for (int step = 0; j < b.size(); ++step) {
        const RowVector cost = -A.row(j);
        Matrix others(A.rows() - 1, A.cols());
        Vector othersB(b.size() - 1);
        others << A.topRows(j), A.bottomRows(A.rows() - 1 - j);
        othersB << b.head(j), b.tail(b.size() - 1 - j);
        if (step % 3 == 2) {
          walk->removeRow(j);
          A = others;
          b = othersB;
          continue;
        }
        const LpResult want = solver->solve(cost, others, othersB, x0, code);
        const LpResult got = walk->solveWithout(j, cost);
        EXPECT_EQ(got.status, want.status) << w.name << " row " << j << " code " << code;
        EXPECT_EQ(got.xopt, want.xopt) << w.name << " row " << j << " code " << code;
        if (j % 2 == 1) {  // drop every second row tested, as a reduction would
          walk->removeRow(j);
          A = others;
          b = othersB;
        } else {
          ++j;
        }
      }
    }
  }
  EXPECT_FALSE(solver->walk(box, boxB, Vector(), 2)) << "code 2 ends every LP in glp_exact";
}

class LpsolveGateway : public testing::EmbeddedFixture {};

TEST_F(LpsolveGateway, HostCallReturnsMinimiserAndStatusText) {
  const std::vector<Array> args = {Array::row(RowVector::Constant(1, -1.0)),
                                   Array::matrix(rows(2, 1, {1, -1})), Array::column(col({2, 1})),
                                   Array::column(col({0})), Array::scalar(1)};
  const auto result = host.call("lpsolve", 3, args);
  ASSERT_EQ(result.size(), 3u);
  EXPECT_DOUBLE_EQ(result[0].toColumn()(0), 2);
  EXPECT_EQ(result[2].textValue(), "ok");
}

TEST_F(LpsolveGateway, EmptyMatrixAndMissingStartPoint) {
  auto lpsolve = makeGlpkLpsolve();
  auto result = lpsolve->call(3, {Array::column(col({1, 0})), Array(), Array()});
  EXPECT_EQ(result[2].textValue(), "unbounded");
  EXPECT_EQ(result[0].toColumn().size(), 2);
  result = lpsolve->call(3, {Array::column(col({0, 0})), Array::zeros(0, 2), Array::zeros(0, 1),
                          Array::column(col({3, 4})), Array::scalar(2)});
  EXPECT_EQ(result[2].textValue(), "ok");
  result = host.call("lpsolve", 3, {Array::column(col({0})), Array::matrix(rows(2, 1, {1, -1})),
                                 Array::column(col({0, -1e-6})), Array::column(col({0})),
                                 Array::scalar(0)});
  EXPECT_EQ(result[2].textValue(), "infeasible");
}

TEST_F(LpsolveGateway, TypedContextCallReachesGlpkWithoutHostValues) {
  const LpResult r = ctx.lpsolve(rows(1, 2, {1, 1}), rows(2, 2, {-1, 0, 0, -1}), col({0, 0}),
                                 Vector::Zero(2), 2);
  EXPECT_EQ(r.status, "ok");
  EXPECT_EQ(r.xopt, col({0, 0}));
}

TEST_F(LpsolveGateway, NonFiniteDataIsAnErrorThroughTheHost) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(host.call("lpsolve", 3,
                         {Array::column(col({1})), Array::matrix(rows(1, 1, {nan})),
                          Array::column(col({1})), Array::column(col({0})), Array::scalar(0)}),
               Error);
}

}  // namespace
}  // namespace tessela
