#include "model/mld.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tessela
