#include "poly/implicit_equalities.h"

#include <gtest/gtest.h>

#include "poly_support.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

struct PairCase {
  const char* name;
  friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector B;
  double tol;
  std::vector<Index> II, JJ;  // 0-based
};

class ImplicitEqualities : public ::testing::TestWithParam<PairCase> {};

TEST_P(ImplicitEqualities, FindsThePairs) {
  const PairCase& c = GetParam();
  const ImplicitEqualitiesResult r = implicit_equalities(c.A, c.B, c.tol);
  EXPECT_EQ(r.II, c.II);
  EXPECT_EQ(r.JJ, c.JJ);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImplicitEqualities,
    ::testing::Values(
        PairCase{"equalityTwice", mat(2, 2, {1, 2, -1, -2}), vec({3, -3}), 1e-6, {0}, {1}},
        PairCase{"zeroPivotOpposite", mat(2, 2, {0, 1, 0, -1}), vec({2, -2}), 1e-6, {0}, {1}},
        // With A(i,1) = 0 only the exact negative is found, not other multiples.
        PairCase{"zeroPivotMultiple", mat(2, 2, {0, 1, 0, 2}), vec({2, 4}), 1e-6, {}, {}},
        // With A(i,1) non-zero positive multiples are reported as well.
        PairCase{"positiveMultiple", mat(2, 2, {1, 2, 2, 4}), vec({3, 6}), 1e-6, {0}, {1}},
        PairCase{"negativePivot", mat(2, 2, {-1, 0, -2, 0}), vec({1, 2}), 1e-6, {0}, {1}},
        PairCase{"offByOne", mat(2, 2, {1, 0, -1, 0}), vec({1, 1e-8}), 1e-6, {}, {}},
        PairCase{"withinTol", mat(2, 2, {1, 0, -1, 0}), vec({1, -1 + 5e-7}), 1e-6, {0}, {1}},
        // |AA| exactly at tol does not count.
        PairCase{"atTol", mat(2, 1, {1, -1}), vec({1, -0.5}), 0.5, {}, {}},
        PairCase{"threeRows", mat(3, 1, {1, -1, 1}), vec({1, -1, 1}), 1e-6, {0, 0, 1},
                 {1, 2, 2}},
        PairCase{"zeroRowFirst", mat(2, 2, {0, 0, 0, 0}), vec({0, 0}), 1e-6, {}, {}},
        PairCase{"noRows", Matrix(0, 2), Vector(0), 1e-6, {}, {}},
        // Without columns the pivot is B(i) itself.
        PairCase{"noColumns", Matrix(2, 0), vec({2, -4}), 1e-6, {0}, {1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ImplicitEqualitiesDefaults, ToleranceIsOneMillionth) {
  EXPECT_EQ(implicit_equalities(mat(2, 1, {1, -1}), vec({1, -1 + 9e-7})).II.size(), 1u);
  EXPECT_TRUE(implicit_equalities(mat(2, 1, {1, -1}), vec({1, -1 + 2e-6})).II.empty());
}

}  // namespace
}  // namespace tessela
