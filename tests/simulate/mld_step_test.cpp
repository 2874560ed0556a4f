/*
 * Runs small mixed logical dynamical models through a single step and through a trajectory, and
 * checks both the numbers and the exact problem texts. A step looks for the binaries delta and
 * reals z that the model allows at a given x and u, and reports ok, infeasible or not well posed.
 * A trajectory feeds each next state into the following step until one is not ok. Malformed points
 * throw an Error instead of yielding a status.
 */
#include "simulate/mld_simulate.h"

#include <gtest/gtest.h>

#include "hostapi/error.h"
#include "simulate/step_text.h"
#include "support/embedded_fixture.h"
#include "support/json_model.h"
#include "support/mld_builder.h"

namespace tessela {
namespace {

using testing::MldBuilder;

// x(k+1) = 0.5 x + [x >= 0] x + u, and the row x <= 1 when `capped`.
MldSystem switchedGain(bool capped) {
  MldBuilder b(1, 0, 1, 0, Vector::Constant(1, 10), Vector::Constant(1, 1));
  const auto d = b.indicator(b.x(0));
  // z equals x while d is 1 and 0 otherwise, which keeps the update linear: the gain is 1.5 for x
  // >= 0 and 0.5 below.
  const auto z = b.product(d, b.x(0));
  b.next(0, 0.5 * b.x(0) + z + b.u(0));
  if (capped) b.require(b.x(0) - 1);
  return b.build();
}

// One real state and one row 0 <= 1: x(k+1) = delta (binary, free) or z (real, free).
MldSystem freeVariable(bool binary) {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nd = binary ? 1 : 0;
  S.nz = binary ? 0 : 1;
  S.ne = 1;
  S.A = Matrix::Zero(1, 1);
  S.B1 = Matrix::Zero(1, 0);
  // The widths follow nd and nz, so one of B2 and B3 is a single 1 and the other has no columns;
  // the same assignments serve both variants.
  S.B2 = Matrix::Ones(1, S.nd);
  S.B3 = Matrix::Ones(1, S.nz);
  S.E1 = Matrix::Zero(1, 0);
  S.E2 = Matrix::Zero(1, S.nd);
  S.E3 = Matrix::Zero(1, S.nz);
  // With zero coefficients throughout, the row reads 0 <= 1 and restricts neither x nor the free
  // variable.
  S.E4 = Matrix::Zero(1, 1);
  S.E5 = Vector::Ones(1);
  return S;
}

Vector vec(std::initializer_list<double> v) {
  Vector out(static_cast<Index>(v.size()));
  Index k = 0;
  for (double e : v) out(k++) = e;
  return out;
}

class MldStepTest : public testing::EmbeddedFixture {};

TEST_F(MldStepTest, GivesTheModesNextStateOnEitherSide) {
  const MldSystem S = switchedGain(false);
  const MldStep up = mldStep(ctx, S, vec({2}), vec({0.1}));
  ASSERT_EQ(up.status, MldStepStatus::ok);
  // 0.5 * 2 + 2 + 0.1 = 3.1 with the indicator on; for x = -2 it is off and -1 + 0 + 0.1 = -0.9.
  EXPECT_NEAR(up.next(0), 3.1, 1e-9);
  EXPECT_EQ(up.delta(0), 1);
  const MldStep down = mldStep(ctx, S, vec({-2}), vec({0.1}));
  ASSERT_EQ(down.status, MldStepStatus::ok);
  EXPECT_NEAR(down.next(0), -0.9, 1e-9);
  EXPECT_EQ(down.delta(0), 0);
  EXPECT_EQ(stepProblem(down, vec({-2}), vec({0.1})), "");
}

TEST_F(MldStepTest, SaysWhereTheModelIsInfeasibleOrNotWellPosed) {
  const MldStep none = mldStep(ctx, switchedGain(true), vec({2}), vec({0}));
  EXPECT_EQ(none.status, MldStepStatus::infeasible);
  EXPECT_EQ(stepProblem(none, vec({2}), vec({0})),
            "the MLD has no feasible (delta, z) at x = [2], u = [0]");

  const MldStep two = mldStep(ctx, freeVariable(true), vec({0}), Vector());
  ASSERT_EQ(two.status, MldStepStatus::notWellPosed);
  // The component counts from 0 here, while the message numbers the same state from 1.
  EXPECT_EQ(two.component, 0);
  EXPECT_EQ(std::abs(two.next(0) - two.otherNext(0)), 1);
  const std::string text = stepProblem(two, vec({0}), Vector());
  // Both orders are accepted because either value of delta may be found first.
  EXPECT_TRUE(text == "the MLD is not well posed at x = [0], u = []: x(k+1) can be [0] or [1] (x(k+1)(1) differs)" ||
              text == "the MLD is not well posed at x = [0], u = []: x(k+1) can be [1] or [0] (x(k+1)(1) differs)")
      << text;

  const MldStep unbounded = mldStep(ctx, freeVariable(false), vec({0}), Vector());
  ASSERT_EQ(unbounded.status, MldStepStatus::notWellPosed);
  EXPECT_TRUE(unbounded.unbounded);
  EXPECT_EQ(stepProblem(unbounded, vec({0}), Vector()),
            "the MLD is not well posed at x = [0], u = []: x(k+1)(1) is unbounded");
}

TEST_F(MldStepTest, RefusesPointsThatAreNoPointOfTheModel) {
  const MldSystem S = testing::exampleModel("tank_valve");  // x2 and u2 binary
  struct Case {
    Vector x, u;
    const char* message;
  };
  // Lengths, binary entries and finiteness are each covered, and the messages number entries from
  // 1.
  const Case cases[] = {
      {vec({1}), vec({0, 1}), "x must hold nx = 2 numbers, not 1."},
      {vec({1, 0}), vec({0}), "u must hold nu = 2 numbers, not 1."},
      {vec({1, 0.5}), vec({0, 1}), "x(2) is binary and must be 0 or 1, not 0.5."},
      {vec({1, 0}), vec({0, 2}), "u(2) is binary and must be 0 or 1, not 2."},
      {vec({NAN, 0}), vec({0, 1}), "x(1) is not a finite number."},
  };
  for (const Case& c : cases) {
    try {
      mldStep(ctx, S, c.x, c.u);
      // Reached only when no Error was thrown; it records the failure without ending the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(MldStepTest, TrajectoryStopsAtTheFirstStepThatIsNotOk) {
  MldBuilder b(1, 0, 1, 0, Vector::Constant(1, 10), Vector::Constant(1, 1));
  b.next(0, b.x(0) + b.u(0));
  b.require(b.x(0) - 1);
  const MldSystem S = b.build();
  const Matrix U = Matrix::Constant(1, 5, 0.6);
  const MldTrajectory t = mldSimulate(ctx, S, vec({0}), U);
  // The states run 0, 0.6, 1.2. The row limits the current state, so 1.2 can still be reached, but
  // the third step cannot start from it. X holds the start and the two states reached.
  EXPECT_EQ(t.steps, 2);
  ASSERT_EQ(t.X.cols(), 3);
  EXPECT_NEAR(t.X(0, 2), 1.2, 1e-12);
  EXPECT_EQ(t.failed.status, MldStepStatus::infeasible);
  EXPECT_EQ(trajectoryProblem(t, U), "step 3: the MLD has no feasible (delta, z) at x = [1.2], u = [0.6]");

  // From -2 the five steps start at -2, -1.4, -0.8, -0.2 and 0.4, all within x <= 1, so the run
  // completes.
  const MldTrajectory whole = mldSimulate(ctx, S, vec({-2}), U);
  EXPECT_EQ(whole.steps, 5);
  EXPECT_EQ(trajectoryProblem(whole, U), "");
  // U has one row per input and one column per step; two rows do not fit a model with one input.
  EXPECT_THROW(mldSimulate(ctx, S, vec({0}), Matrix::Zero(2, 3)), Error);
}

}  // namespace
}  // namespace tessela
