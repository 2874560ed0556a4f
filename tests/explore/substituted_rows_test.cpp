#include "explore/substituted_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace tessela {
namespace {

struct FacetCase {
  const char* name;
  RowVector a;
  double b;
  double formed;  // the size of the numbers that formed the row
  double factor;  // the exact power of two the row is multiplied by; 1 when kept as computed
};

RowVector row(double x, double u) { return (RowVector(2) << x, u).finished(); }

// Each facet next to a unit row that must not move; a scaled facet is the exact multiple.
TEST(ScaleFacets, BringsFacetsFarFromUnitNormNearOneAndLeavesNoiseAlone) {
  const FacetCase cases[] = {
      {"unit", row(1, 0), 3, 0, 1},
      {"inRangeSmall", row(0.2, -0.1), 1, 0, 1},
      {"inRangeLarge", row(1.3856406460551018, 3), 14, 0, 1},
      {"large", row(1e4, 0), 3749, 0, std::ldexp(1, -13)},
      {"small", row(0.01, -0.003), 0.5, 0, std::ldexp(1, 7)},
      // What rounding leaves of an equality row is no facet to blow up.
      {"noise", row(2.8e-17, 0), 0, 14, 1},
      {"zero", row(0, 0), 5, 0, 1},
  };
  for (const FacetCase& c : cases) {
    Matrix A(2, 2);
    A << c.a, row(0, 1);
    Vector b(2);
    b << c.b, 1;
    Matrix As = A;
    Vector bs = b;
    scaleFacets(As, bs, (Vector(2) << c.formed, 0).finished());
    Matrix expectedA = A;
    Vector expectedb = b;
    expectedA.row(0) *= c.factor;
    expectedb(0) *= c.factor;
    EXPECT_EQ(As, expectedA) << c.name;
    EXPECT_EQ(bs, expectedb) << c.name;
    if (c.factor != 1) {
      const double norm = As.row(0).norm();
      EXPECT_TRUE(norm >= 1 && norm < 2) << c.name << " " << norm;
    }
  }
}

// Only a row that held z loses coefficients, and only those within 1e-12 of its largest; the
// model's own rows, exact zeros (signed ones too) and small real coefficients stay as they are.
TEST(DropRoundingLeftovers, ZeroesWhatTheEliminationLeftOfZeroOnly) {
  Matrix Axu(4, 3);
  Axu << 1.3882125972180764e-16, 1, -1,    // held z: the leftover goes
      -2e-12, 1000, 5e-10,                 // held z: 2e-15 of the row goes, 5e-13 of it too
      1.3882125972180764e-16, 1, 0,        // the model's own row
      -0.0, 1e-12, 1;                      // held z: -0 stays -0, 1e-12 of the row goes
  Matrix E3(4, 1);
  E3 << 1, -3, 0, 0.5;
  Matrix want = Axu;
  want(0, 0) = 0;
  want(1, 0) = 0;
  want(1, 2) = 0;
  want(3, 1) = 0;
  Matrix got = Axu;
  dropRoundingLeftovers(got, E3);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(std::signbit(got(3, 0)));

  const Matrix kept = (Matrix(1, 2) << 1.01e-12, 1).finished();
  Matrix same = kept;
  dropRoundingLeftovers(same, Matrix::Ones(1, 1));
  EXPECT_EQ(same, kept) << "above 1e-12 of the row a coefficient is the model's";
}


// The formed sizes from the entries of M's rows are the dense ones bit for bit: the z
// coefficients' sizes are added in the same order, the zeros left out adding nothing.
TEST(FormedSizes, FromTheRowsEntriesAreTheDenseOnes) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> value(-1, 1);
  const Index nz = 40, rows = 30, cols = nz + 3;
  Matrix M = Matrix::Zero(rows, cols);
  for (Index i = 0; i < M.size(); ++i)
    if (gen() % 3 == 0) M(i) = std::ldexp(value(gen), static_cast<int>(gen() % 60) - 30);
  Vector K5a(rows);
  for (Index i = 0; i < rows; ++i) K5a(i) = value(gen);
  const Matrix K = Matrix::Constant(nz, 3, 0.7);
  std::vector<Index> I;
  for (Index r = 0; r < rows; ++r) I.push_back(2 * r + 1);
  const Vector dense = formedSizes(2 * rows + 1, I, M, K5a, K);
  const Vector entries = formedSizes(2 * rows + 1, I, sparseRowsOf(M), nz, K5a, K);
  EXPECT_EQ(std::memcmp(dense.data(), entries.data(), sizeof(double) * dense.size()), 0);
}

}  // namespace
}  // namespace tessela
