/*
 * Checks two arithmetic tests that can settle a row of A x <= b without an LP: whether a parallel
 * row already implies it, and whether its normal is a ray of the other rows. Tables of small cases
 * give the expected yes or no. Ties, cancellation and products that are not finite must answer no,
 * which leaves the decision to the LP. Row numbers are positions among the rows still present, so
 * they shift after a removal.
 */
#include "poly/row_proofs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "poly_support.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

struct DominanceCase {
  const char* name;
  // GoogleTest finds this through argument-dependent lookup and prints the case name in place of
  // the raw bytes of the struct.
  friend void PrintTo(const DominanceCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector b;
  Index removed;  // a position removed first, -1 for none
  Index tested;   // position after the removal
  // Slack on the comparison of bounds: a positive value accepts a parallel row lying further out
  // by less than this, a negative one demands a lead larger than its size.
  double removetol;
  bool dominated;
};

class Dominance : public ::testing::TestWithParam<DominanceCase> {};

TEST_P(Dominance, NeedsAPresentParallelRowLowerByTheMargin) {
  const DominanceCase& c = GetParam();
  ParallelRows rows(c.A, c.b);
  // The removal comes first, so c.tested counts in the shortened list: in dominating_row_removed,
  // position 0 is then the row with bound 2.
  if (c.removed >= 0) rows.remove(c.removed);
  EXPECT_EQ(rows.dominated(c.tested, c.removetol), c.dominated);
}

// Bounds are compared at equal scale: (1, 2) with bound 1 is (3, 6) with bound 3, below 4, so the
// first case is dominated. With removetol 0.6 the gap 1.5 - 1 = 0.5 passes; with -0.6 a lead of
// 0.5 is too small.
INSTANTIATE_TEST_SUITE_P(
    Table, Dominance,
    ::testing::Values(
        DominanceCase{"scaled_copy_further_out", mat(2, 2, {1, 2, 3, 6}), vec({1, 4}), -1, 1, 0,
                      true},
        DominanceCase{"row_after_it_counts_too", mat(2, 2, {3, 6, 1, 2}), vec({4, 1}), -1, 0, 0,
                      true},
        // Equal half-spaces: which one stays is the LP's call, by the order of the walk.
        DominanceCase{"identical_copy", mat(2, 2, {1, 2, 1, 2}), vec({1, 1}), -1, 0, 0, false},
        DominanceCase{"within_rounding_of_a_copy", mat(2, 1, {1, 1}), vec({1, 1 + 1e-12}), -1, 1,
                      0, false},
        DominanceCase{"opposite_direction", mat(2, 1, {1, -1}), vec({-5, 1}), -1, 1, 0, false},
        DominanceCase{"not_parallel", mat(2, 2, {1, 0, 1, 1e-9}), vec({0, 5}), -1, 1, 0, false},
        DominanceCase{"tighter_row_itself", mat(2, 1, {1, 2}), vec({1, 4}), -1, 0, 0, false},
        DominanceCase{"dominating_row_removed", mat(3, 1, {1, 1, 0}), vec({1, 2, 1}), 0, 0, 0,
                      false},
        DominanceCase{"removetol_widens", mat(2, 1, {1, 1}), vec({1.5, 1}), -1, 1, 0.6, true},
        DominanceCase{"negative_removetol_narrows", mat(2, 1, {1, 1}), vec({1, 1.5}), -1, 1,
                      -0.6, false},
        DominanceCase{"row_of_zeros", mat(2, 2, {0, 0, 0, 0}), vec({1, 2}), -1, 1, 0, false}));

struct RayCase {
  const char* name;
  friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Index row;
  bool ray;
};

class NormalRay : public ::testing::TestWithParam<RayCase> {};

// Moving along the normal must not raise the left side of another row, so each product with
// another row has to be clearly negative, or zero in every term.
TEST_P(NormalRay, NeedsEveryOtherRowAtAnObtuseOrStructurallyRightAngle) {
  const RayCase& c = GetParam();
  EXPECT_EQ(normalIsRay(c.A, c.row), c.ray);
}

// The walk's version reads only the tested row's non-zero columns: the same answer.
TEST_P(NormalRay, WalkAnswersFromTheRowsEntriesAlike) {
  const RayCase& c = GetParam();
  // The expected answers depend on A alone; b only completes the constructor's arguments.
  const Vector b = Vector::Ones(c.A.rows());
  EXPECT_EQ(ParallelRows(c.A, b).normalIsRay(c.row), c.ray);
}

TEST(NormalRayInWalk, RemovedRowsNoLongerCount) {
  const Matrix A = mat(3, 2, {1, 0, 1, 1, -1, 0});
  const Vector b = Vector::Ones(3);
  ParallelRows rows(A, b);
  // Row 1 blocks the ray, as (1, 0) times (1, 1) is 1; once it is gone, only (-1, 0) with product
  // -1 is left.
  EXPECT_FALSE(rows.normalIsRay(0));
  rows.remove(1);
  EXPECT_TRUE(rows.normalIsRay(0));
  // Position 1 in the walk is now row 2 of A, whereas the free function takes original row numbers
  // and the list of rows that count.
  EXPECT_EQ(rows.normalIsRay(1), normalIsRay(A, 2, {0, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalRay,
    ::testing::Values(RayCase{"box_row", mat(3, 2, {1, 0, 0, 1, -1, 0}), 0, true},
                      RayCase{"acute_neighbour", mat(2, 2, {1, 0, 1, 1}), 0, false},
                      RayCase{"obtuse_neighbour", mat(2, 2, {1, 0, -1, 5}), 0, true},
                      // (1, 1) and (1, -1): terms 1 and -1; only the LP decides a right angle
                      // that rests on cancellation.
                      RayCase{"right_angle_by_cancellation", mat(2, 2, {1, 1, 1, -1}), 0, false},
                      RayCase{"within_rounding_of_a_right_angle",
                              mat(2, 2, {1, 1, -1, 1 - 1e-16}), 0, false},
                      RayCase{"zero_row_tested", mat(2, 2, {0, 0, 1, 0}), 0, false},
                      RayCase{"zero_row_beside", mat(2, 2, {1, 0, 0, 0}), 0, true},
                      RayCase{"copy_of_itself", mat(2, 2, {1, 2, 1, 2}), 1, false},
                      // inf * 0 is NaN, which no angle test passes: the column counts.
                      RayCase{"infinite_entry_where_the_row_is_zero",
                              mat(2, 2, {1, 0, -1, INFINITY}), 0, false}));

}  // namespace
}  // namespace tessela
