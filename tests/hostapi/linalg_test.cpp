#include "hostapi/linalg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "hostapi/error.h"
#include "hostapi/sparse_rows.h"

namespace tessela {
namespace {

TEST(RoundHalfAway, RoundsHalvesAwayFromZero) {
  Matrix m(1, 5);
  m << 0.5, -0.5, 2.5, 0.9999999, 1e-9;
  Matrix r(1, 5);
  r << 1, -1, 3, 1, 0;
  EXPECT_EQ(roundHalfAway(m), r);
}

TEST(NormInf, IsTheLargestEntryForVectorsAndTheLargestRowSumForMatrices) {
  Matrix row(1, 2);
  row << 0.6e-6, -0.6e-6;
  EXPECT_DOUBLE_EQ(normInf(row), 0.6e-6);
  Matrix m(2, 2);
  m << 0.6e-6, 0.6e-6, 0, 1e-7;
  EXPECT_DOUBLE_EQ(normInf(m), 1.2e-6);
  EXPECT_EQ(normInf(Matrix(0, 3)), 0.0);
}

TEST(NormInf, IsNaNWhereverTheNaNStands) {
  Matrix rowLast(1, 3), rowFirst(1, 3), matrix(2, 2);
  rowLast << 1, 2, NAN;
  rowFirst << NAN, 1, 2;
  matrix << 3, 4, 1, NAN;
  for (const Matrix& m : {rowLast, rowFirst, matrix}) EXPECT_TRUE(std::isnan(normInf(m))) << m;
}

TEST(LeftDivide, SolvesSquareSystemsExactly) {
  Matrix A(2, 2);
  A << 2, 0, 0, 4;
  Matrix b(2, 1);
  b << 2, 2;
  bool deficient = true;
  Matrix x = leftDivide(A, b, &deficient);
  EXPECT_FALSE(deficient);
  EXPECT_NEAR(x(0), 1, 1e-15);
  EXPECT_NEAR(x(1), 0.5, 1e-15);
}

TEST(LeftDivide, GivesLeastSquaresForTallSystems) {
  // z = 1 and z = 3 written as two rows: the least-squares solution is their mean.
  Matrix A = Matrix::Ones(2, 1);
  Matrix b(2, 1);
  b << 1, 3;
  EXPECT_NEAR(leftDivide(A, b)(0), 2.0, 1e-14);
}

TEST(LeftDivide, ReportsRankDeficiencyAndStillSolves) {
  Matrix A(2, 2);
  A << 1, 1, 1, 1;
  Matrix b(2, 1);
  b << 2, 2;
  bool deficient = false;
  Matrix x = leftDivide(A, b, &deficient);
  EXPECT_TRUE(deficient);
  EXPECT_NEAR((A * x - b).norm(), 0, 1e-12);
}

// One non-zero per row and column is solved entry by entry, to the very numbers of the LU (up
// to the sign of a zero); sizes past the LU's blocking included.
TEST(LeftDivide, OfAScaledPermutationGivesTheLuNumbers) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(-3, 3);
  for (Index n : {1, 2, 7, 40, 300}) {
    std::vector<Index> perm(static_cast<std::size_t>(n));
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), gen);
    Matrix A = Matrix::Zero(n, n);
    for (Index i = 0; i < n; ++i)
      A(i, perm[static_cast<std::size_t>(i)]) = std::ldexp(unit(gen), static_cast<int>(gen() % 40) - 20);
    Matrix B(n, 3);
    for (Index i = 0; i < B.size(); ++i) B(i) = gen() % 3 == 0 ? 0.0 : unit(gen);
    const Matrix lu = Eigen::PartialPivLU<Matrix>(A).solve(B);
    bool deficient = true;
    const Matrix x = leftDivide(A, B, &deficient);
    EXPECT_FALSE(deficient);
    EXPECT_TRUE((x.array() == lu.array()).all()) << "n = " << n;
    // The same division on the entries of A's rows, bit for bit, where A's entries lie within
    // 1e8 of one another (A with entries +-3 certainly; the random scales maybe not).
    const Matrix even = (A.array() > 0).select(3.0, (A.array() < 0).select(-3.0, A));
    for (const Matrix* a : {static_cast<const Matrix*>(&A), &even}) {
      const std::optional<Matrix> entries = divideByScaledPermutation(sparseRowsOf(*a), B);
      if (a == &even) {
        ASSERT_TRUE(entries) << "n = " << n;
      }
      if (entries) {
        const Matrix want = leftDivide(*a, B);
        EXPECT_EQ(std::memcmp(entries->data(), want.data(), sizeof(double) * want.size()), 0)
            << "n = " << n;
      }
    }
  }
}

// Only what leftDivide solves entry by entry is divided on the entries.
TEST(DivideByScaledPermutation, RefusesWhatLeftDivideSolvesOtherwise) {
  const Matrix B = Matrix::Ones(2, 1);
  const Matrix refused[] = {
      (Matrix(2, 2) << 0, 1e-12, 1e12, 0).finished(),  // pivots too far apart
      (Matrix(2, 2) << 1, 1, 0, 1).finished(),          // two entries in a row
      (Matrix(2, 2) << 1, 0, 1, 0).finished(),          // a column twice
      (Matrix(2, 2) << 1, 0, 0, -0.0).finished(),       // a row of zeros
      Matrix::Identity(2, 3), Matrix(0, 0)};
  for (const Matrix& A : refused)
    EXPECT_FALSE(divideByScaledPermutation(sparseRowsOf(A), Matrix::Ones(A.rows(), 1))) << A;
}

// Pivots too far apart for the LU's condition test take the general path, which finds the
// matrix rank-deficient.
TEST(LeftDivide, OfAPermutationWithPivotsFarApartTakesTheGeneralPath) {
  Matrix A(2, 2);
  A << 0, 1e-12, 1e12, 0;
  Matrix b = Matrix::Ones(2, 1);
  bool deficient = false;
  leftDivide(A, b, &deficient);
  EXPECT_TRUE(deficient);
}

TEST(LeftDivide, OfAnEmptySystemIsZero) {
  Matrix x = leftDivide(Matrix(0, 2), Matrix(0, 3));
  EXPECT_EQ(x.rows(), 2);
  EXPECT_EQ(x.cols(), 3);
  EXPECT_TRUE(x.isZero(0));
}

TEST(Vstack, SkipsEmptyMatricesAndRejectsMismatchedColumns) {
  Matrix a = Matrix::Ones(1, 2);
  EXPECT_EQ(vstack(Matrix(), a), a);
  EXPECT_EQ(vstack(a, Matrix(0, 2)).rows(), 1);
  EXPECT_THROW(vstack(a, Matrix::Ones(1, 3)), Error);
}

TEST(DeleteRows, RemovesEachListedRowOnce) {
  Matrix m(4, 1);
  m << 1, 2, 3, 4;
  Matrix r = deleteRows(m, {2, 0, 2});
  EXPECT_EQ(r, (Matrix(2, 1) << 2, 4).finished());
}

}  // namespace
}  // namespace tessela
