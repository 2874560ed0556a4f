#include "model/pwa.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hostapi/constants.h"
#include "hostapi/error.h"

namespace tessela {
namespace {

const char* const cellFields[] = {"A", "B", "f", "Hx", "Hu", "K", "AL", "BL", "fL", "logic"};
const char* const dimensionFields[] = {"nx", "nxr", "nxb", "nu", "nur", "nub"};

// Region i of x+ = i x + u on |x| <= i, one real state, one real input, one mode bit.
PwaRegion region(double i) {
  PwaRegion r;
  r.A = Matrix::Constant(1, 1, i);
  r.B = Matrix::Ones(1, 1);
  r.f = Vector::Zero(1);
  r.Hx = (Matrix(2, 1) << 1, -1).finished();
  r.Hu = Matrix::Zero(2, 1);
  r.K = Vector::Constant(2, i);
  r.AL = Matrix(0, 1);
  r.BL = Matrix(0, 1);
  r.fL = Vector(0);
  r.logic = Matrix::Constant(1, 1, i - 1);
  return r;
}

std::vector<std::string> recordOrder() { return {text::pwaFields.begin(), text::pwaFields.end()}; }

TEST(PwaToArray, EmptySystemKeepsPlainEmptyMatricesInTheSeventeenFields) {
  const Array r = pwaToArray(PwaSystem{});
  EXPECT_EQ(r.fieldNames(), recordOrder());
  EXPECT_EQ(r.field("n"), Array::scalar(0));
  for (const char* name : cellFields) EXPECT_EQ(r.field(name), Array()) << name;
  for (const char* name : dimensionFields) EXPECT_EQ(r.field(name), Array()) << name;
}

TEST(PwaToArray, RegionsBecomeOneByNCellRowsAndReadBack) {
  PwaSystem P;
  P.regions = {region(1), region(2)};
  P.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  const Array r = pwaToArray(P);
  EXPECT_EQ(r.fieldNames(), recordOrder());
  EXPECT_EQ(r.field("n"), Array::scalar(2));
  for (const char* name : cellFields) {
    const Array& c = r.field(name);
    ASSERT_TRUE(c.isCell()) << name;
    EXPECT_EQ(c.rows(), 1u) << name;
    EXPECT_EQ(c.cols(), 2u) << name;
  }
  EXPECT_EQ(r.field("K").cellAt(1), Array::column(Vector::Constant(2, 2)));
  EXPECT_EQ(r.field("fL").cellAt(0).rows(), 0u);
  EXPECT_EQ(r.field("nu"), Array::scalar(1));

  const PwaSystem back = pwaFromArray(r);
  ASSERT_EQ(back.n(), 2);
  EXPECT_EQ(back.regions[1].A, P.regions[1].A);
  EXPECT_EQ(back.regions[0].logic, P.regions[0].logic);
  ASSERT_TRUE(back.dims.has_value());
  EXPECT_EQ(back.dims->nur, 1);
}

TEST(PwaFromArray, RefusesCountsThatAreNotWholeNumbers) {
  PwaSystem P;
  P.regions = {region(1), region(2)};
  P.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  const Array good = pwaToArray(P);
  struct Case {
    const char* field;
    double value;
    const char* message;
  };
  const Case cases[] = {
      {"n", NAN, "P.n must be a non-negative whole number, not NaN."},
      {"n", 1.5, "P.n must be a non-negative whole number, not 1.5."},
      {"n", -1, "P.n must be a non-negative whole number, not -1."},
      {"n", 1e300, "P.n must be a non-negative whole number, not 1e+300."},
      {"n", 3, "P.A must be a cell array of 3 entries (one per region), not a 1-by-2 cell array."},
      {"nxr", NAN, "P.nxr must be a non-negative whole number, not NaN."},
      {"nub", -2, "P.nub must be a non-negative whole number, not -2."},
  };
  for (const Case& c : cases) {
    Array bad = good;
    bad.setField(c.field, Array::scalar(c.value));
    try {
      pwaFromArray(bad);
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tessela
