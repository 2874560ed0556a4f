/*
 * Tests the conversion between PwaSystem and its record form in both directions, and the shape
 * checks of checkPwa(). The cases start from the small systems that region() supplies:
 * pwaToArray() writes them as a record, pwaFromArray() reads them back, and both are tried on
 * arguments that are copied from and on ones that are moved from. The refusal tables begin with a
 * valid record or system, spoil one thing per case and compare the whole error message, so the
 * wording and the order of the checks are pinned as well.
 */
#include "model/pwa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "hostapi/constants.h"
#include "hostapi/error.h"

namespace tessela {
namespace {

// These ten fields hold one cell per region. With the six dimension fields below and the count n
// they make up the seventeen fields of the record.
const char* const cellFields[] = {"A", "B", "f", "Hx", "Hu", "K", "AL", "BL", "fL", "logic"};
const char* const dimensionFields[] = {"nx", "nxr", "nxb", "nu", "nur", "nub"};

// Region i of x+ = i x + u on |x| <= i, one real state, one real input, one mode bit.
PwaRegion region(double i) {
  PwaRegion r;
  r.A = Matrix::Constant(1, 1, i);
  r.B = Matrix::Ones(1, 1);
  r.f = Vector::Zero(1);
  // The rows x <= i and -x <= i together give |x| <= i. Hu needs the same two rows even though the
  // input is not bounded.
  r.Hx = (Matrix(2, 1) << 1, -1).finished();
  r.Hu = Matrix::Zero(2, 1);
  r.K = Vector::Constant(2, i);
  // With no binary state these have zero rows but keep their one column, because checkPwa()
  // compares both sizes: 0-by-1 fits, 0-by-0 would not.
  r.AL = Matrix(0, 1);
  r.BL = Matrix(0, 1);
  r.fL = Vector(0);
  // Region 1 gets mode 0 and region 2 gets mode 1, so regions that change places are noticed.
  r.logic = Matrix::Constant(1, 1, i - 1);
  return r;
}

// Returned as a vector so that it compares directly with fieldNames(), which makes the order of
// the fields part of the test.
std::vector<std::string> recordOrder() { return {text::pwaFields.begin(), text::pwaFields.end()}; }

TEST(PwaToArray, EmptySystemKeepsPlainEmptyMatricesInTheSeventeenFields) {
  const Array r = pwaToArray(PwaSystem{});
  EXPECT_EQ(r.fieldNames(), recordOrder());
  EXPECT_EQ(r.field("n"), Array::scalar(0));
  // Without regions the fields are the plain empty Array(), not a cell row of zero columns, and
  // the unset dimensions look the same.
  for (const char* name : cellFields) EXPECT_EQ(r.field(name), Array()) << name;
  for (const char* name : dimensionFields) EXPECT_EQ(r.field(name), Array()) << name;
}

TEST(PwaToArray, RegionsBecomeOneByNCellRowsAndReadBack) {
  PwaSystem P;
  P.regions = {region(1), region(2)};
  // The order is nx, nxr, nxb, nu, nur, nub: one real state, one real input and nothing binary,
  // which is what region() builds.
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
  // cellAt() counts from 0, so this is the K of region 2, the column (2, 2).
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

TEST(PwaToArray, AMovedSystemGivesTheSameRecordAndKeepsNoRegions) {
  PwaSystem P;
  P.regions = {region(1), region(2)};
  P.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  // The copying call has to come first, since the moving one takes the regions out of P.
  const Array copied = pwaToArray(P);
  const Array moved = pwaToArray(std::move(P));
  EXPECT_EQ(moved, copied);
  EXPECT_EQ(P.n(), 0);  // NOLINT(bugprone-use-after-move): given up on purpose
}

TEST(PwaFromArray, AMovedRecordGivesTheSameSystemAndKeepsOnlyItsOtherFields) {
  PwaSystem P;
  P.regions = {region(1), region(2)};
  P.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  Array r = pwaToArray(P);
  // A field beyond the seventeen shows that the reader leaves alone what it does not take.
  r.setField(text::unexploredField, Array::scalar(7));
  // A full copy made before r is given up; it serves as the yardstick for both the system read and
  // what is left in r.
  const Array before = r;
  const PwaSystem copied = pwaFromArray(before);
  const PwaSystem moved = pwaFromArray(std::move(r));
  ASSERT_EQ(moved.n(), copied.n());
  for (std::size_t i = 0; i < moved.regions.size(); ++i) {
    const PwaRegion &a = moved.regions[i], &b = copied.regions[i];
    EXPECT_TRUE(a.A == b.A && a.B == b.B && a.f == b.f && a.Hx == b.Hx && a.Hu == b.Hu &&
                a.K == b.K && a.AL == b.AL && a.BL == b.BL && a.fL == b.fL && a.logic == b.logic)
        << "region " << i + 1;
  }
  ASSERT_TRUE(moved.dims.has_value());
  EXPECT_EQ(moved.dims->nx, 1);
  // NOLINTBEGIN(bugprone-use-after-move): the record is given up on purpose
  EXPECT_EQ(r.fieldNames(), before.fieldNames());
  // The region fields stay in the record under their names but are emptied. As n keeps its value
  // 2, the record no longer describes a system after the move.
  for (const char* name : cellFields) EXPECT_EQ(r.field(name), Array()) << name;
  for (const std::string& name : before.fieldNames()) {
    if (std::find(std::begin(cellFields), std::end(cellFields), name) == std::end(cellFields)) {
      EXPECT_EQ(r.field(name), before.field(name)) << name;
    }
  }
  // NOLINTEND(bugprone-use-after-move)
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
  // The value is quoted with enough digits to show what is wrong: 1.000000477 cut to six decimals
  // would read as 1. A count of 3 passes as a whole number and fails only against the two cells of
  // P.A.
  const Case cases[] = {
      {"n", NAN, "P.n must be a non-negative whole number, not NaN."},
      {"n", 1.5, "P.n must be a non-negative whole number, not 1.5."},
      {"n", -1, "P.n must be a non-negative whole number, not -1."},
      {"n", 1e300, "P.n must be a non-negative whole number, not 1e+300."},
      {"n", 1.000000477, "P.n must be a non-negative whole number, not 1.000000477."},
      {"n", 3, "P.A must be a cell array of 3 entries (one per region), not a 1-by-2 cell array."},
      {"nxr", NAN, "P.nxr must be a non-negative whole number, not NaN."},
      {"nub", -2, "P.nub must be a non-negative whole number, not -2."},
  };
  // A record read in place and one given up to the reader are refused alike.
  for (const bool moved : {false, true})
    for (const Case& c : cases) {
      // Each turn needs its own copy, because the moving reader may empty the record it is given.
      Array bad = good;
      bad.setField(c.field, Array::scalar(c.value));
      try {
        if (moved)
          pwaFromArray(std::move(bad));
        else
          pwaFromArray(bad);
        // Reached only when nothing was thrown. It records the failure and lets the remaining
        // cases run.
        ADD_FAILURE() << c.message;
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), c.message) << (moved ? "moved" : "in place");
      }
    }
}

// Every region field of a wrong shape, a non-finite entry or inconsistent dimensions is refused
// by name before check or plot index the regions by P's sizes.
TEST(CheckPwa, RefusesRegionsThatDoNotFitTheDimensions) {
  PwaSystem good;
  good.regions = {region(1), region(2)};
  good.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  // The unspoiled system has to pass, otherwise a refusal below would say nothing about the part
  // that was spoiled.
  EXPECT_NO_THROW(checkPwa(good));
  struct Case {
    const char* message;
    // A plain function pointer is enough because the lambdas capture nothing; each changes its
    // argument in place.
    void (*spoil)(PwaSystem&);
  };
  // Messages count regions from 1, so regions[0] is reported as {1}. Some cases break two rules
  // and fix which is reported first. Emptying Hx of region 2 leaves both Hu and K with two rows
  // too many, and Hu is named; setting nur to 0 also makes B too wide, but the sum nu = nur + nub
  // is named.
  const Case cases[] = {
      {"P.Hu{1} must be 2-by-1 (rows of P.Hx{1}-by-nu), but is 1-by-2.",
       [](PwaSystem& P) { P.regions[0].Hu = Matrix::Zero(1, 2); }},
      {"P.Hu{2} must be 0-by-1 (rows of P.Hx{2}-by-nu), but is 2-by-1.",
       [](PwaSystem& P) { P.regions[1].Hx = Matrix(0, 1); }},
      {"P.Hx{1} must be 2-by-1 (any rows, nx columns), but is 2-by-2.",
       [](PwaSystem& P) { P.regions[0].Hx = Matrix::Zero(2, 2); }},
      {"P.K{2} must be 2-by-1 (a column of the rows of P.Hx{2}), but is 3-by-1.",
       [](PwaSystem& P) { P.regions[1].K = Vector::Zero(3); }},
      {"P.A{1} must be 1-by-1 (nxr-by-nxr), but is 0-by-0.",
       [](PwaSystem& P) { P.regions[0].A = Matrix(0, 0); }},
      {"P.B{2} must be 1-by-1 (nxr-by-nur), but is 1-by-3.",
       [](PwaSystem& P) { P.regions[1].B = Matrix::Zero(1, 3); }},
      {"P.f{1} must be 1-by-1 (a column of nxr rows), but is 2-by-1.",
       [](PwaSystem& P) { P.regions[0].f = Vector::Zero(2); }},
      {"P.AL{1} must be 0-by-1 (nxb-by-nxr), but is 1-by-1.",
       [](PwaSystem& P) { P.regions[0].AL = Matrix::Zero(1, 1); }},
      {"P.fL{2} must be 0-by-1 (a column of nxb rows), but is 1-by-1.",
       [](PwaSystem& P) { P.regions[1].fL = Vector::Zero(1); }},
      {"P.K{1} contains NaN or Inf entries.",
       [](PwaSystem& P) { P.regions[0].K(1) = NAN; }},
      {"P.Hx{2} contains NaN or Inf entries.",
       [](PwaSystem& P) { P.regions[1].Hx(0) = INFINITY; }},
      {"P.nx must equal P.nxr + P.nxb (got nx = 2, nxr = 1, nxb = 0).",
       [](PwaSystem& P) { P.dims->nx = 2; }},
      {"P.nu must equal P.nur + P.nub (got nu = 1, nur = 0, nub = 0).",
       [](PwaSystem& P) { P.dims->nur = 0; }},
      {"P.nx, P.nxr, P.nxb, P.nu, P.nur and P.nub must be set when P.n is not 0.",
       [](PwaSystem& P) { P.dims.reset(); }},
  };
  for (const Case& c : cases) {
    // Spoiling a fresh copy keeps the cases independent of each other.
    PwaSystem bad = good;
    c.spoil(bad);
    try {
      checkPwa(bad);
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tessela
