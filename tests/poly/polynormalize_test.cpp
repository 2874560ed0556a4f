/*
 * Checks that polynormalize divides a row and its right-hand side by the absolute value of that
 * right-hand side, and leaves the row untouched when the value is too small. Results are compared
 * exactly, so an untouched row must come back unchanged.
 */
#include "poly/polynormalize.h"

#include <gtest/gtest.h>

#include <optional>

#include "hostapi/error.h"
#include "poly_support.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

struct NormalizeCase {
  const char* name;
  friend void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }
  RowVector a;
  double b;
  // Empty selects the default thresholds; a value replaces the absolute one and lifts the relative
  // one.
  std::optional<double> tol;
  RowVector wantA;
  double wantB;
};

RowVector row(std::initializer_list<double> v) { return vec(v).transpose(); }

class PolynormalizeRows : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(PolynormalizeRows, ScalesOnlyRowsAboveBothThresholds) {
  const NormalizeCase& c = GetParam();
  Matrix A(1, c.a.size());
  A.row(0) = c.a;
  const PolynormalizeResult r = polynormalize(A, vec({c.b}), c.tol);
  EXPECT_EQ(r.A1.row(0), c.wantA);
  EXPECT_EQ(r.B1(0), c.wantB);
}

// Dividing by 8, not -8, keeps the direction of the inequality in negative. relativeDefault stays
// because 5 is below 1e-4 times 1e5, which is 10; with tol 4.9 the same row is scaled, since 5
// exceeds 4.9. zeroRow shows that a zero right-hand side is never a divisor.
INSTANTIATE_TEST_SUITE_P(
    Rows, PolynormalizeRows,
    ::testing::Values(
        NormalizeCase{"positive", row({2, 4}), 8, {}, row({0.25, 0.5}), 1},
        NormalizeCase{"negative", row({2, 4}), -8, {}, row({0.25, 0.5}), -1},
        NormalizeCase{"tinyDefault", row({1, 0}), 5e-5, {}, row({1, 0}), 5e-5},
        NormalizeCase{"tinyWithTol", row({1, 0}), 5e-5, 1e-5, row({20000, 0}), 1},
        NormalizeCase{"relativeDefault", row({1e5, 1}), 5, {}, row({1e5, 1}), 5},
        NormalizeCase{"relativeWithTol", row({1e5, 1}), 5, 4.9, row({2e4, 0.2}), 1},
        // Right-hand side exactly at a threshold: both comparisons are strict.
        NormalizeCase{"atAbsolute", row({1, 0}), 1e-4, {}, row({1, 0}), 1e-4},
        NormalizeCase{"atAbsoluteTol", row({1, 0}), 0.5, 0.5, row({1, 0}), 0.5},
        NormalizeCase{"atRelative", row({1e4, 0}), 1, {}, row({1e4, 0}), 1},
        NormalizeCase{"zeroRow", row({0, 0}), 0, {}, row({0, 0}), 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Polynormalize, HandlesSeveralRowsAndNoRows) {
  // Rows are decided one by one: the first is divided by 8, the second has right-hand side 0 and
  // stays.
  const PolynormalizeResult r = polynormalize(mat(2, 2, {2, 4, 1, 0}), vec({8, 0}));
  EXPECT_EQ(r.A1, mat(2, 2, {0.25, 0.5, 1, 0}));
  EXPECT_EQ(r.B1, vec({1, 0}));
  const PolynormalizeResult none = polynormalize(Matrix(0, 0), Vector(0));
  EXPECT_EQ(none.A1.size(), 0);
  EXPECT_EQ(none.B1.size(), 0);
}

TEST(Polynormalize, FewerRowsThanRightHandSidesIsAnIndexError) {
  EXPECT_THROW(polynormalize(mat(1, 1, {1}), vec({1, 2})), Error);
}

}  // namespace
}  // namespace tessela
