#include "model/row_scaling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessela {
namespace {

// One state, input, delta and z: row k of [E1 E2 E3 E4 E5] is `rows` row k.
MldSystem withRows(const Matrix& rows) {
  MldSystem S;
  S.nx = S.nxr = S.nu = S.nur = S.nd = S.nz = 1;
  S.ne = static_cast<int>(rows.rows());
  S.A = S.B1 = S.B2 = S.B3 = Matrix::Constant(1, 1, 3e9);
  S.E1 = rows.col(0);
  S.E2 = rows.col(1);
  S.E3 = rows.col(2);
  S.E4 = rows.col(3);
  S.E5 = rows.col(4);
  return S;
}

Matrix rowsOf(const MldSystem& S) {
  Matrix M(S.ne, 5);
  M << S.E1, S.E2, S.E3, S.E4, S.E5;
  return M;
}

struct ScaleCase {
  const char* name;
  RowVector row;
  double factor;  // the exact power of two the row is multiplied by; 1 when used as written
};

RowVector row(double e1, double e2, double e3, double e4, double e5) {
  return (RowVector(5) << e1, e2, e3, e4, e5).finished();
}

// Each row on its own next to a row of unit size that must not move; the scaled row is the
// exact multiple, so it describes the same set.
TEST(ScaleInequalityRows, ScalesOnlyRowsFarFromUnitSizeAndExactly) {
  const ScaleCase cases[] = {
      {"wellScaled", row(0, 14, -1, 1.3856406460551018, 14), 1},
      {"smallButInRange", row(0.0625, -0.01, 0, 0, 0.03), 1},
      {"largeButInRange", row(1, 0, 0, 1e6, 0), 1},
      {"justBelowRange", row(0.06, 0.01, 0, 0, 0), std::ldexp(1, 5)},
      {"atTopOfRange", row(std::ldexp(1, 20), 1, 0, 0, 0), std::ldexp(1, -20)},
      {"justBelowTopOfRange", row(std::nextafter(std::ldexp(1, 20), 0), 1, 0, 0, 0), 1},
      {"justBelowBottomOfRange", row(std::nextafter(0.0625, 0), -0.01, 0, 0, 0.03), std::ldexp(1, 5)},
      {"timesBillion", 1e9 * row(0.3, 14, 1, -1, 0.1), std::ldexp(1, -33)},
      {"overBillion", 1e-9 * row(0.3, 14, 1, -1, 0.1), std::ldexp(1, 27)},
      {"zero", row(0, 0, 0, 0, 0), 1},
      // Scaled into [1, 2) the entry 1e-300 would become subnormal and lose digits.
      {"wouldUnderflow", row(1e150, 1e-300, 0, 0, 0), 1},
      // Scaled by 2^-500, 2^-522 becomes the smallest normal number and 2^-523 a subnormal one.
      {"smallestEntryStaysNormal", row(std::ldexp(1, 500), std::ldexp(1, -522), 0, 0, 0),
       std::ldexp(1, -500)},
      {"smallestEntryWouldBeSubnormal", row(std::ldexp(1, 500), std::ldexp(-1, -523), 0, 0, 0), 1},
  };
  for (const ScaleCase& c : cases) {
    Matrix rows(2, 5);
    rows << c.row, row(1, -1, 0.5, 0, 1);
    const MldSystem S = withRows(rows);
    const MldSystem T = scaleInequalityRows(S);
    Matrix expected = rows;
    expected.row(0) *= c.factor;
    EXPECT_EQ(rowsOf(T), expected) << c.name;
    if (c.factor != 1) {
      const double size = rowsOf(T).row(0).cwiseAbs().maxCoeff();
      EXPECT_TRUE(size >= 1 && size < 2) << c.name << " " << size;
    }
    EXPECT_EQ(T.A, S.A) << c.name;
    EXPECT_EQ(T.B3, S.B3) << c.name;
    // A model it calls unscaled is used as it is, so no row of it may move.
    if (c.factor != 1) {
      EXPECT_TRUE(mayScaleInequalityRows(S)) << c.name;
    }
    rows.row(0) = c.row;
    rows.row(1) = row(1, -1, 0.5, 0, 1);
    if (!mayScaleInequalityRows(S)) {
      EXPECT_EQ(rowsOf(T), rows) << c.name;
    }
  }
  const Matrix unit = (Matrix(2, 5) << row(1, -1, 0.5, 0, 1), row(0, 0, 0, 0, 0)).finished();
  EXPECT_FALSE(mayScaleInequalityRows(withRows(unit)));
}

TEST(ScaleInequalityRows, TheUnitRangeBringsEveryRowToSizeOneToTwo) {
  Matrix rows(3, 5);
  rows << row(0, 14, -1, 1, 14), row(0, 1.5, 0, 0, 1), row(0, 0, 0, 0, 0);
  const Matrix T = rowsOf(scaleInequalityRows(withRows(rows), 0, 1));
  Matrix expected = rows;
  expected.row(0) /= 8;
  EXPECT_EQ(T, expected);
}

}  // namespace
}  // namespace tessela
