/*
 * Checks that polycheby finds the centre and radius of the largest ball inside A x <= b with one
 * LP over both together. The geometric cases compare within 1e-9 because the optimum comes from
 * floating-point solves. The others install a recorder or a scripted solver to pin the LP's exact
 * data, how its answer is split, and that mismatched input never reaches it.
 */
#include "poly/polycheby.h"

#include <gtest/gtest.h>

#include "hostapi/error.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

class PolychebyTest : public testing::EmbeddedFixture {};

TEST_F(PolychebyTest, UnitBoxHasCentreZeroAndRadiusOne) {
  Matrix A(4, 2);
  A << Matrix::Identity(2, 2), -Matrix::Identity(2, 2);
  const PolychebyResult r = polycheby(ctx, A, Vector::Ones(4));
  EXPECT_NEAR(r.r, 1, 1e-9);
  EXPECT_NEAR(r.x(0), 0, 1e-9);
  EXPECT_NEAR(r.x(1), 0, 1e-9);
}

TEST_F(PolychebyTest, FlatBoxCentresOnItsShortSide) {
  Matrix A(4, 2);
  A << Matrix::Identity(2, 2), -Matrix::Identity(2, 2);
  const PolychebyResult r = polycheby(ctx, A, vec({4, 2, 0, 0}));
  EXPECT_NEAR(r.r, 1, 1e-9);
  EXPECT_NEAR(r.x(1), 1, 1e-9);
  // The box is 0 <= x1 <= 4, 0 <= x2 <= 2. A unit ball fits for x1 anywhere from 1 to 3, so the
  // solver may return any point of that range.
  EXPECT_GE(r.x(0), 1 - 1e-9);
  EXPECT_LE(r.x(0), 3 + 1e-9);
}

TEST_F(PolychebyTest, ScaledRowKeepsTheRadius) {
  // x <= 1 written as 10 x <= 10, beside -x <= 1: the row norm scales with the row.
  const PolychebyResult r = polycheby(ctx, mat(2, 1, {10, -1}), vec({10, 1}));
  EXPECT_NEAR(r.r, 1, 1e-9);
  EXPECT_NEAR(r.x(0), 0, 1e-9);
}

TEST_F(PolychebyTest, SolvesOneLpOverTheRowsWithTheirNorms) {
  auto lp = testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  polycheby(ctx, mat(2, 2, {3, 4, -1, 0}), vec({5, 0}), 2);
  ASSERT_EQ(lp->calls.size(), 1u);
  const testing::LpCall& call = lp->calls[0];
  // The unknowns are (x1, x2, r), and minimising -r maximises the radius. The row (3, 4) gets its
  // Euclidean norm 5 as the coefficient of r.
  EXPECT_EQ(call.c.reshaped(), vec({0, 0, -1}));
  EXPECT_EQ(call.A, mat(2, 3, {3, 4, 5, -1, 0, 1}));
  EXPECT_EQ(call.b, vec({5, 0}));
  EXPECT_EQ(call.x0, Vector::Zero(3));
  EXPECT_EQ(call.lpsolver, 2);
}

TEST_F(PolychebyTest, ReturnsTheSolverPointWhateverItsStatus) {
  auto lp = testing::install(host, std::make_shared<testing::ScriptedLpsolve>(
                                       std::deque<LpResult>{{vec({7, -3}), "infeasible"}}));
  const PolychebyResult r = polycheby(ctx, mat(1, 1, {1}), vec({0}));
  // The last entry of the solver's point is the radius, even when negative.
  EXPECT_EQ(r.x, vec({7}));
  EXPECT_EQ(r.r, -3);
}

TEST_F(PolychebyTest, MismatchedRowsFailBeforeAnyLp) {
  auto lp = testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  try {
    polycheby(ctx, mat(2, 1, {1, -1}), vec({1}));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The A and B matrices must have the same number of rows.");
  }
  EXPECT_TRUE(lp->calls.empty());
}

}  // namespace
}  // namespace tessela
