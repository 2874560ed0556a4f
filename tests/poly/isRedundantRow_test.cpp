/*
 * Checks how isRedundantRow classifies one row of A x <= b against the others: 0 when the row
 * cuts, 1 when it is redundant, 2 when the others admit no point and the row's excess stays within
 * the margin. The table uses real GLPK solves and counts them through a recorder. The fixture
 * tests script a single LP answer, so status and optimum can be combined freely, or read back the
 * problem that was posed.
 */
#include "poly/isRedundantRow.h"

#include <gtest/gtest.h>

#include "hostapi/error.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

struct RedundancyCase {
  const char* name;
  friend void PrintTo(const RedundancyCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector b;
  double row;  // 1-based
  int how;
  std::size_t lps;
};

class IsRedundantRowCases : public testing::EmbeddedFixture,
                            public ::testing::WithParamInterface<RedundancyCase> {};

TEST_P(IsRedundantRowCases, ClassifiesTheRow) {
  const RedundancyCase& c = GetParam();
  auto lp = testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  EXPECT_EQ(isRedundantRow(ctx, c.A, c.b, c.row, 0), c.how);
  EXPECT_EQ(lp->calls.size(), c.lps);
}

// With two rows in one column, the LP's maximum is the other row's right-hand side. withinMargin
// tests x <= 1 against x <= 1.0005: the excess of 0.0005 is under the 0.001 margin, giving 1.
// lastCuts reaches 2 against a bound of 1, giving 0. singleRow has nothing to maximise over and
// needs no LP.
INSTANTIATE_TEST_SUITE_P(
    Rows, IsRedundantRowCases,
    ::testing::Values(
        RedundancyCase{"singleRow", mat(1, 1, {1}), vec({1}), 1, 0, 0},
        RedundancyCase{"lastImpliedByFirst", mat(2, 1, {1, 1}), vec({1, 2}), 2, 1, 1},
        RedundancyCase{"withinMargin", mat(2, 1, {1, 1}), vec({1, 1.0005}), 1, 1, 1},
        RedundancyCase{"firstImplied", mat(2, 1, {1, 1}), vec({2, 1}), 1, 1, 1},
        RedundancyCase{"lastCuts", mat(2, 1, {1, 1}), vec({2, 1}), 2, 0, 1},
        RedundancyCase{"unbounded", mat(2, 2, {1, 0, 0, 1}), vec({1, 1}), 1, 0, 1}),
    [](const auto& p) { return std::string(p.param.name); });

class IsRedundantRowTest : public testing::EmbeddedFixture {
 protected:
  // Each call registers a fresh solver with one answer, so a second LP within it would throw, and
  // lp then holds that call's record alone.
  int withScript(LpResult answer, const Matrix& rows, const Vector& rhs, double row) {
    lp = testing::install(host, std::make_shared<testing::ScriptedLpsolve>(
                                    std::deque<LpResult>{std::move(answer)}));
    return isRedundantRow(ctx, rows, rhs, row, 3);
  }
  std::shared_ptr<testing::ScriptedLpsolve> lp;
  // x1 <= 0 tested against x2 <= -1 and -x2 <= -1, which admit no point.
  const Matrix A = mat(3, 2, {1, 0, 0, 1, 0, -1});
  const Vector b = vec({0, -1, -1});
};

TEST_F(IsRedundantRowTest, InfeasibleOtherRowsGiveTwoOnlyWhenTheRowDoesNotStickOut) {
  // Row 1 is x1 <= 0, so the first coordinate is the excess itself: 0.001 is still within the
  // margin, while 0.0011 is not and turns the 2 into 0.
  EXPECT_EQ(withScript({vec({0.001, 0}), "infeasible"}, A, b, 1), 2);
  EXPECT_EQ(withScript({vec({0.0011, 0}), "infeasible"}, A, b, 1), 0);
}

TEST_F(IsRedundantRowTest, UnboundedWinsOverTheObjectiveAndTheMarginIsStrict) {
  // x1 = -5 lies well inside the row, so only the status can produce this 0.
  EXPECT_EQ(withScript({vec({-5, 0}), "unbounded"}, A, b, 1), 0);
  EXPECT_EQ(withScript({vec({0.001, 0}), "ok"}, A, b, 1), 1);
  // Status texts compare whole and case-sensitive.
  EXPECT_EQ(withScript({vec({-5, 0}), "Unbounded"}, A, b, 1), 1);
}

// An LP the solver could not answer proves nothing: the facet is taken to cut.
TEST_F(IsRedundantRowTest, FailedLpCountsAsCutting) {
  EXPECT_EQ(withScript({vec({0, 0}), "failed"}, A, b, 1), 0);
}

TEST_F(IsRedundantRowTest, LpMaximisesTheRowOverTheOtherRowsFromZero) {
  withScript({Vector(), "ok"}, A, b, 2);
  ASSERT_EQ(lp->calls.size(), 1u);
  // The solver minimises, so row 2, (0, 1), goes in negated, and rows 1 and 3 stay as constraints.
  EXPECT_EQ(lp->calls[0].c, mat(1, 2, {0, -1}));
  EXPECT_EQ(lp->calls[0].A, mat(2, 2, {1, 0, 0, -1}));
  EXPECT_EQ(lp->calls[0].b, vec({0, -1}));
  EXPECT_EQ(lp->calls[0].x0, Vector::Zero(2));
  EXPECT_EQ(lp->calls[0].lpsolver, 3);
}

TEST_F(IsRedundantRowTest, OtherRowsRunToTheLengthOfB) {
  // The third row of A has no right-hand side and takes no part.
  withScript({Vector(), "ok"}, A, vec({0, -1}), 1);
  EXPECT_EQ(lp->calls[0].A, mat(1, 2, {0, 1}));
}

TEST_F(IsRedundantRowTest, RowOutsideTheMatrixIsAnIndexError) {
  EXPECT_THROW(isRedundantRow(ctx, A, b, 0, 0), Error);
  EXPECT_THROW(isRedundantRow(ctx, A, b, 4, 0), Error);
  EXPECT_THROW(isRedundantRow(ctx, A, b, 1.5, 0), Error);
  // Far beyond the range of an index, where a cast to one is undefined.
  EXPECT_THROW(isRedundantRow(ctx, A, b, 1e300, 0), Error);
}

TEST_F(IsRedundantRowTest, DebugValidationRefusesBadCalls) {
  ctx.globals()[Global::DEBUG_ON] = Array::logical(true);
  // True only for the usage message: a normal return or an error with another text counts as not
  // refused.
  auto refused = [&](const Matrix& a, const Vector& bb, double row, int nargin, int nargout) {
    try {
      isRedundantRow(ctx, a, bb, row, 0, nargin, nargout);
    } catch (const Error& e) {
      return std::string(e.what()) == "Invalid use of function - use \"help\" for features.";
    }
    return false;
  };
  EXPECT_TRUE(refused(A, b, 0, 4, 1));
  EXPECT_TRUE(refused(A, b, 4, 4, 1));
  EXPECT_TRUE(refused(A, vec({0, -1}), 1, 4, 1));
  EXPECT_TRUE(refused(A, b, 1, 3, 1));
  EXPECT_TRUE(refused(A, b, 1, 4, 2));
  EXPECT_EQ(isRedundantRow(ctx, mat(2, 1, {1, 1}), vec({1, 2}), 2, 0, 4, 1), 1);
}

}  // namespace
}  // namespace tessela
