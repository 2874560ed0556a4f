#include "poly/fourier_motzkin.h"

#include <gtest/gtest.h>

#include "poly_support.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

struct ProjectionCase {
  const char* name;
  friend void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }
  Matrix A, G;
  Vector b;
  Matrix wantA;  // the rows expected, in order
  Vector wantb;
  std::vector<Index> source;
};

class FourierMotzkin : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(FourierMotzkin, GivesTheRowsOfTheShadow) {
  const ProjectionCase& c = GetParam();
  const Projection p = fourierMotzkin(c.A, c.G, c.b);
  EXPECT_EQ(p.A, c.wantA) << p.A;
  EXPECT_EQ(p.b, c.wantb) << p.b.transpose();
  EXPECT_EQ(p.source, c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FourierMotzkin,
    ::testing::Values(
        // The triangle x >= 0, w >= 0, x + w <= 2 seen from x: 0 <= x <= 2; the row without w
        // keeps its place, the combination follows.
        ProjectionCase{"triangle", mat(3, 1, {-1, 0, 1}), mat(3, 1, {0, -1, 1}), vec({0, 0, 2}),
                       mat(2, 1, {-1, 1}), vec({0, 2}), {0, -1}},
        // w bounded on one side only: every x has a w, nothing is left.
        ProjectionCase{"oneSide", mat(3, 1, {-1, -2, 0}), mat(3, 1, {1, 2, 1}), vec({0, 0, 2}),
                       Matrix(0, 1), Vector(0), {}},
        // Coefficients of different sizes: w <= x/3 and w >= 2x - 2 meet where
        // (2 - 1/3) x <= 2, each row divided by its coefficient of w first.
        ProjectionCase{"scaledCoefficients", mat(2, 1, {-1, 1}), mat(2, 1, {3, -0.5}),
                       vec({0, 1}), mat(1, 1, {-1.0 / 3 + 2}), vec({2}), {-1}},
        // A combination that holds everywhere (0 <= 2) is dropped; a row without w that holds
        // everywhere stays, for the reduction to judge.
        ProjectionCase{"trivialCombination", mat(3, 1, {0, 1, -1}), mat(3, 1, {0, 1, -1}),
                       vec({1, 1, 1}), mat(1, 1, {0}), vec({1}), {0}},
        // Noise of 1e-17 next to 1 is no coefficient of w: the row is kept as it is.
        ProjectionCase{"noise", mat(1, 1, {1}), mat(1, 1, {1e-17}), vec({1}), mat(1, 1, {1}),
                       vec({1}), {0}}),
    [](const auto& p) { return std::string(p.param.name); });

// Two columns of w, the last eliminated first: x = w1 + w2 with w1, w2 in [0, 1] is x in [0, 2].
TEST(FourierMotzkinShadow, OfTwoUnitIntervalsIsTheirSum) {
  const Projection p = fourierMotzkin(mat(6, 1, {1, -1, 0, 0, 0, 0}),
                                      mat(6, 2, {-1, -1, 1, 1, -1, 0, 1, 0, 0, -1, 0, 1}),
                                      vec({0, 0, 0, 1, 0, 1}));
  auto inside = [&](double x) { return ((p.A * Vector::Constant(1, x) - p.b).array() <= 1e-12).all(); };
  EXPECT_TRUE(inside(0));
  EXPECT_TRUE(inside(2));
  EXPECT_FALSE(inside(-0.01));
  EXPECT_FALSE(inside(2.01));
}

TEST(FourierMotzkinShadow, RefusesMismatchedRows) {
  EXPECT_THROW(fourierMotzkin(Matrix(2, 1), Matrix(1, 1), Vector(2)), Error);
}

}  // namespace
}  // namespace tessela
