#include "solver/glpk_optimality.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solver/glpk_lp.h"
#include "glpk_test_data.h"

namespace tessela {
namespace {

using testing::col;
using testing::rows;

// min c x over the box x <= 1, -x <= 1, y <= 1, -y <= 1 (rows 0..3), with the basis given by
// hand: which rows and columns are non-basic, and the point.
struct BasisCase {
  const char* name;
  Vector c;
  std::vector<int> rowStat, colStat;
  Vector x;
  bool certified;
};

TEST(IsCertifiedOptimum, AcceptsOnlyBasesWhoseMultipliersProveTheMinimum) {
  const Matrix A = rows(4, 2, {1, 0, -1, 0, 0, 1, 0, -1});
  const Vector b = col({1, 1, 1, 1});
  const std::vector<int> order = {0, 1, 2, 3};
  constexpr int B = GLP_BS, U = GLP_NU, F = GLP_NF;
  const BasisCase cases[] = {
      {"optimal_vertex", col({-1, -2}), {U, B, U, B}, {B, B}, col({1, 1}), true},
      {"vertex_with_a_negative_multiplier", col({-1, -2}), {U, B, B, U}, {B, B}, col({1, -1}),
       false},
      {"multiplier_on_a_row_not_met", col({-1, -2}), {U, B, U, B}, {B, B}, col({1, 0.5}), false},
      {"free_column_with_a_reduced_cost", col({-1, -2}), {U, B, B, B}, {B, F}, col({1, 0}),
       false},
      {"free_column_without_one", col({-1, 0}), {U, B, B, B}, {B, F}, col({1, 0}), true},
      {"freed_row_holding_a_multiplier", col({-1, -2}), {F, B, U, B}, {B, B}, col({1, 1}),
       false},
      {"multiplier_of_rounding_size", col({-1, -1e-12}), {U, B, B, U}, {B, B}, col({1, -1}),
       true},
      {"more_non_basic_rows_than_basic_columns", col({-1, -2}), {U, U, U, B}, {B, B},
       col({1, 1}), false},
      {"no_cost", col({0, 0}), {B, B, B, B}, {F, F}, col({0, 0}), true},
  };
  for (const BasisCase& k : cases) {
    glpk::BasisStatus basis{k.rowStat, k.colStat};
    EXPECT_EQ(glpk::isCertifiedOptimum(k.c, A, b, order, k.x, basis, glpk::rowScales(A)),
              k.certified)
        << k.name;
  }
}

// Multipliers are compared per row of unit size: a row written 1e6 times larger proves the
// same minimum, and a basis that is not optimal stays so.
TEST(IsCertifiedOptimum, DoesNotDependOnHowLargeARowIsWritten) {
  const Matrix A = rows(4, 2, {1e6, 0, -1, 0, 0, 1e-6, 0, -1});
  const Vector b = col({1e6, 1, 1e-6, 1});
  const std::vector<int> order = {0, 1, 2, 3};
  const Vector c = col({-1, -2});
  glpk::BasisStatus optimal{{GLP_NU, GLP_BS, GLP_NU, GLP_BS}, {GLP_BS, GLP_BS}};
  glpk::BasisStatus wrong{{GLP_NU, GLP_BS, GLP_BS, GLP_NU}, {GLP_BS, GLP_BS}};
  EXPECT_TRUE(glpk::isCertifiedOptimum(c, A, b, order, col({1, 1}), optimal, glpk::rowScales(A)));
  EXPECT_FALSE(glpk::isCertifiedOptimum(c, A, b, order, col({1, -1}), wrong, glpk::rowScales(A)));
}

// On LPs GLPK answers right, scaled or not, the check must reject nothing: each rejection
// costs an exact solve, and a needless one could change a stored conversion.
TEST(IsCertifiedOptimum, RejectsNoOptimumOfOrdinaryLps) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-6, 6);
  const glpk::OptimalityCounts before = glpk::optimalityCounts();
  int optimal = 0;
  for (int t = 0; t < 300; ++t) {
    const Index n = 2 + t % 5, m = 3 * n + t % 7;
    Matrix A(m + 2 * n, n);
    Vector b(m + 2 * n);
    for (Index i = 0; i < m; ++i) {
      for (Index k = 0; k < n; ++k) A(i, k) = unit(gen);
      b(i) = 1 + unit(gen);
    }
    A.bottomRows(2 * n) << Matrix::Identity(n, n), -Matrix::Identity(n, n);
    b.tail(2 * n).setConstant(3);
    if (t % 2 == 1) {  // rows written at sizes from 1e-6 to 1e6: GLPK scales them
      for (Index i = 0; i < A.rows(); ++i) {
        const double f = std::pow(10.0, exponent(gen));
        A.row(i) *= f;
        b(i) *= f;
      }
    }
    Vector c(n);
    for (Index k = 0; k < n; ++k) c(k) = unit(gen);
    const glpk::LpAnswer a =
        glpk::solveLp(c, A, b, Vector(), glpk::LpMethod::Primal, "test");
    if (a.outcome == glpk::LpOutcome::Optimal) ++optimal;
  }
  const glpk::OptimalityCounts after = glpk::optimalityCounts();
  EXPECT_EQ(optimal, 300);
  EXPECT_GE(after.checked - before.checked, 300);
  EXPECT_EQ(after.rejected - before.rejected, 0);
}

}  // namespace
}  // namespace tessela
