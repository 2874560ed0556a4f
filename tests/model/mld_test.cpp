#include "model/mld.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "hostapi/error.h"

namespace tessela {
namespace {

// x+ = x: one real state, no input, no logic.
Array oneState() {
  MldSystem m;
  m.nx = m.nxr = 1;
  m.A = Matrix::Ones(1, 1);
  m.B1 = Matrix(1, 0);
  m.B2 = Matrix(1, 0);
  m.B3 = Matrix(1, 0);
  m.E1 = Matrix(0, 0);
  m.E2 = Matrix(0, 0);
  m.E3 = Matrix(0, 0);
  m.E4 = Matrix(0, 1);
  m.E5 = Vector(0);
  return mldToArray(m);
}

// A count is named with the number as given (not rounded to six decimals) and what is wrong.
TEST(MldFromArray, CountsThatCannotBeOneAreNamedWithTheirValue) {
  struct Case {
    const char* field;
    Array value;
    const char* message;
  };
  const Case cases[] = {
      {"ne", Array::scalar(1e7), "S.ne is 10000000, which is too large: a count is at most 1000000."},
      {"nd", Array::scalar(1e-300), "S.nd must be a non-negative whole number, not 1e-300."},
      {"nz", Array::scalar(2.5), "S.nz must be a non-negative whole number, not 2.5."},
      {"nu", Array::scalar(-1), "S.nu must be a non-negative whole number, not -1."},
      {"nx", Array::scalar(NAN), "S.nx must be a non-negative whole number, not NaN."},
      {"nx", Array::scalar(INFINITY), "S.nx must be a non-negative whole number, not Inf."},
      {"nx", Array::text("1"), "S.nx must be a non-negative whole number, not a text."},
  };
  for (const Case& c : cases) {
    Array S = oneState();
    S.setField(c.field, c.value);
    try {
      mldFromArray(S);
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(mldFromArray(oneState()).nx, 1);
}

// One real state, one real input, one delta, one z, two rows; every entry 1.
MldSystem small() {
  MldSystem S;
  S.nx = S.nxr = S.nu = S.nur = S.nd = S.nz = 1;
  S.ne = 2;
  S.A = S.B1 = S.B2 = S.B3 = Matrix::Ones(1, 1);
  S.E1 = S.E2 = S.E3 = S.E4 = Matrix::Ones(2, 1);
  S.E5 = Vector::Ones(2);
  return S;
}

struct EntryCase {
  const char* field;
  int row, col;  // 0-based
  double value;
  const char* message;  // empty: accepted
};

// Entries GLPK has no scale factor for are refused before anything is solved, by field,
// row and column; the limits themselves and the update matrices are accepted.
TEST(MldFromArray, RefusesCoefficientsTheSolverCannotRepresent) {
  const EntryCase cases[] = {
      {"E3", 1, 0, 4.9e-324,
       "S.E3(2,1) is 4.94065645841247e-324, a denormal number that the solver cannot "
       "represent."},
      {"E4", 0, 0, -1e-310,
       "S.E4(1,1) is -9.99999999999997e-311, a denormal number that the solver cannot "
       "represent."},
      {"E5", 1, 0, 1e200, "S.E5(2,1) is 1e+200, too large for the solver (above 1e150 in "
                          "magnitude)."},
      {"E1", 0, 0, -2e150, "S.E1(1,1) is -2e+150, too large for the solver (above 1e150 in "
                           "magnitude)."},
      {"E2", 1, 0, 1e150, ""},
      {"E2", 0, 0, DBL_MIN, ""},
      {"E3", 0, 0, -0.0, ""},
      {"A", 0, 0, 1e-310, ""},
      {"B3", 0, 0, 1e200, ""},
  };
  for (const EntryCase& c : cases) {
    Array S = mldToArray(small());
    Matrix M = S.field(c.field).toMatrix();
    M(c.row, c.col) = c.value;
    S.setField(c.field, std::string(c.field) == "E5" ? Array::column(M.col(0)) : Array::matrix(M));
    if (*c.message == 0) {
      EXPECT_NO_THROW(mldFromArray(S)) << c.field << " " << c.value;
      continue;
    }
    try {
      mldFromArray(S);
      ADD_FAILURE() << "accepted " << c.field << " " << c.value;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tessela
