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

struct EqualityCase {
  const char* name;
  friend void PrintTo(const EqualityCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector B;
  std::vector<Index> rows, members;  // 0-based
};

class EqualityRows : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(EqualityRows, OneRowPerEqualityWhateverTheScale) {
  const EqualityCase& c = GetParam();
  const tessela::EqualityRows r = equalityRows(c.A, c.B, 1e-7);
  EXPECT_EQ(r.rows, c.rows);
  EXPECT_EQ(r.members, c.members);
}

// Rows over (z, x): z - 2x <= 1 is the row e below.
const RowVector e = (RowVector(2) << 1, -2).finished();
Matrix rowsOf(std::initializer_list<double> factors, const RowVector& row) {
  Matrix M(static_cast<Index>(factors.size()), row.size());
  Index k = 0;
  for (double f : factors) M.row(k++) = f * row;
  return M;
}
Vector rhsOf(std::initializer_list<double> factors, double b) {
  Vector v(static_cast<Index>(factors.size()));
  Index k = 0;
  for (double f : factors) v(k++) = f * b;
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EqualityRows,
    ::testing::Values(
        EqualityCase{"opposite", rowsOf({1, -1}, e), rhsOf({1, -1}, 1), {0}, {0, 1}},
        // A first coefficient of zero does not restrict the factor.
        EqualityCase{"zeroFirstScaled", mat(2, 2, {0, 1000, 0, -1}), vec({2000, -2}), {0},
                     {0, 1}},
        EqualityCase{"scaledUp", rowsOf({1e9, -3e9}, e), rhsOf({1e9, -3e9}, 1), {0}, {0, 1}},
        EqualityCase{"scaledDown", rowsOf({1e-9, -3e-9}, e), rhsOf({1e-9, -3e-9}, 1), {0},
                     {0, 1}},
        // The same half-space twice is no equality.
        EqualityCase{"repeated", rowsOf({1, 2}, e), rhsOf({1, 2}, 1), {}, {}},
        // A repeated row of an equality is one of its members, never a second equality.
        EqualityCase{"equalityWithRepeats", rowsOf({1, -1, 1, -2}, e), rhsOf({1, -1, 1, -2}, 1),
                     {0}, {0, 1, 2, 3}},
        EqualityCase{"repeatBeforeOpposite", rowsOf({2, 1, -1}, e), rhsOf({2, 1, -1}, 1), {0},
                     {0, 1, 2}},
        // Opposite coefficients with right-hand sides 1 and 1 leave a slab, not an equality;
        // a relative difference of 1e-6 is no rounding either.
        EqualityCase{"slab", rowsOf({1, -1}, e), vec({1, 1}), {}, {}},
        EqualityCase{"nearMiss", mat(2, 2, {1, -2, -1, 2 + 2e-6}), vec({1, -1}), {}, {}},
        // Small rows are judged at their own size: these differ by a tenth.
        EqualityCase{"smallDifferent", mat(2, 2, {5e-7, 0, -5e-7, 5e-8}), vec({0, 0}), {}, {}},
        // A row without coefficients determines nothing.
        EqualityCase{"noCoefficients", mat(2, 2, {0, 0, 0, 0}), vec({1, -1}), {}, {}},
        EqualityCase{"twoEqualities",
                     mat(4, 2, {1, 0, 0, 1, -1, 0, 0, -1}), vec({1, 2, -1, -2}), {0, 1},
                     {0, 1, 2, 3}},
        EqualityCase{"noRows", Matrix(0, 2), Vector(0), {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessela
