#include "poly/implicit_equalities.h"

#include <gtest/gtest.h>

#include <random>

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
  // The same rows held by their entries.
  const tessela::EqualityRows entries = equalityRows(sparseRowsOf(c.A), c.B, 1e-7);
  EXPECT_EQ(entries.rows, c.rows);
  EXPECT_EQ(entries.members, c.members);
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

// The rule of equalityRows written out pair by pair, every row against every later one: the
// indexed search must give exactly its answer.
tessela::EqualityRows pairwiseEqualityRows(const Matrix& A, const Vector& B, double tol) {
  const Index m = B.size();
  Matrix AB(m, A.cols() + 1);
  AB << A, B;
  Vector size(m);
  for (Index i = 0; i < m; ++i) size(i) = AB.row(i).cwiseAbs().maxCoeff();
  auto multiples = [&](Index i, Index j, double sign) {
    const double sa = size(i), sb = size(j);
    const bool aSmaller = sa <= sb;
    const double s = aSmaller ? sa : sb, c = aSmaller ? sa / sb : sb / sa;
    const RowVector d = aSmaller ? RowVector(AB.row(i) - sign * c * AB.row(j))
                                 : RowVector(sign * AB.row(j) - c * AB.row(i));
    return d.cwiseAbs().maxCoeff() < tol * std::min(1.0, s);
  };
  tessela::EqualityRows eq;
  std::vector<bool> member(static_cast<std::size_t>(m), false);
  for (Index i = 0; i < m; ++i) {
    if (member[static_cast<std::size_t>(i)] || !(A.row(i).array() != 0).any()) continue;
    bool equality = false;
    for (Index j = i + 1; j < m && !equality; ++j) equality = multiples(i, j, -1);
    if (!equality) continue;
    eq.rows.push_back(i);
    member[static_cast<std::size_t>(i)] = true;
    for (Index j = i + 1; j < m; ++j)
      if (!member[static_cast<std::size_t>(j)] && (multiples(i, j, -1) || multiples(i, j, 1)))
        member[static_cast<std::size_t>(j)] = true;
  }
  for (Index i = 0; i < m; ++i)
    if (member[static_cast<std::size_t>(i)]) eq.members.push_back(i);
  return eq;
}

// Random systems full of near partners: copies of a few base rows, each scaled by a factor of
// either sign across many decades, some moved by about the tolerance (either side of it), some
// with a zero coefficient part, a few zero rows; the rows shuffled.
std::pair<Matrix, Vector> nearPartners(unsigned seed, Index cols) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  const int bases = 1 + static_cast<int>(gen() % 6u);
  Matrix base(bases, cols + 1);
  for (Index r = 0; r < bases; ++r)
    for (Index k = 0; k <= cols; ++k)
      base(r, k) = gen() % 3u == 0 ? 0.0 : std::round(8 * unit(gen)) / 4;
  if (gen() % 2u) base.row(0).head(cols).setZero();
  const Index m = 4 + static_cast<Index>(gen() % 40u);
  Matrix AB(m, cols + 1);
  for (Index i = 0; i < m; ++i) {
    const double scale = (gen() % 2u ? 1 : -1) * std::pow(10.0, static_cast<int>(gen() % 19u) - 9) *
                         (gen() % 2u ? 1 : 1 + std::abs(unit(gen)));
    AB.row(i) = scale * base.row(static_cast<Index>(gen() % static_cast<unsigned>(bases)));
    if (gen() % 4u == 0)
      AB(i, static_cast<Index>(gen() % static_cast<unsigned>(cols + 1))) += scale * 2e-7 * unit(gen);
    if (gen() % 25u == 0) AB.row(i).setZero();
  }
  return {AB.leftCols(cols), AB.col(cols)};
}

TEST(EqualityRowsIndexed, SameAnswerAsThePairwiseRule) {
  int withEqualities = 0;
  for (unsigned seed = 0; seed < 3000; ++seed) {
    const auto [A, B] = nearPartners(seed, 1 + static_cast<Index>(seed % 5u));
    const tessela::EqualityRows want = pairwiseEqualityRows(A, B, 1e-7);
    const tessela::EqualityRows got = equalityRows(A, B, 1e-7);
    ASSERT_EQ(got.rows, want.rows) << "seed " << seed;
    ASSERT_EQ(got.members, want.members) << "seed " << seed;
    const tessela::EqualityRows entries = equalityRows(sparseRowsOf(A), B, 1e-7);
    ASSERT_EQ(entries.rows, want.rows) << "seed " << seed;
    ASSERT_EQ(entries.members, want.members) << "seed " << seed;
    if (!want.rows.empty()) ++withEqualities;
  }
  EXPECT_GT(withEqualities, 1000);
}

}  // namespace
}  // namespace tessela
