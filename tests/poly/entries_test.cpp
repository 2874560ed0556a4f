// The table entries: host values in, host values out, 1-based indices, named input errors.
#include <gtest/gtest.h>

#include "hostapi/error.h"
#include "poly/getRestRegions.h"
#include "poly/implicit_equalities.h"
#include "poly/isRedundantRow.h"
#include "poly/polycheby.h"
#include "poly/polynormalize.h"
#include "poly/polyreduce.h"
#include "poly/polyunion.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::hcol;
using testing::hmat;
using testing::hrow;
using testing::vec;

// Calls the poly entry functions directly with small systems A x <= B and compares the host values
// that come back with results worked out by hand. Expected refusals go through error(), which
// turns a thrown Error into its message. A parameterised fixture on top feeds malformed arguments
// to four of the entries and checks that the solver was not called. The function table is not
// involved, so an entry may return more outputs than nargout asks for.
class EntryTest : public testing::EmbeddedFixture {
 protected:
  // An empty text means the entry returned normally, so comparing with a real message also fails
  // when nothing was thrown. Only Error is caught.
  template <class F>
  std::string error(F entry, int nargout, const std::vector<Array>& args) {
    try {
      entry(ctx, nargout, args);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
};

// The rows read x <= 1, -x <= 0 and x <= 2; the third follows from the first, so 1 and 2 are kept.
// B goes in as a row and comes out as a column.
TEST_F(EntryTest, PolyreduceGivesOneBasedKeptRowsAndAllSixOutputs) {
  const auto res = polyreduce_entry(ctx, 5, {hmat(3, 1, {1, -1, 1}), hrow({1, 0, 2})});
  ASSERT_EQ(res.size(), 6u);
  EXPECT_EQ(res[0], hmat(2, 1, {1, -1}));
  EXPECT_EQ(res[1], hcol({1, 0}));
  EXPECT_EQ(res[2], Array::scalar(0));
  EXPECT_EQ(res[3], hcol({1, 2}));
  EXPECT_EQ(res[4], Array::scalar(4));
  EXPECT_EQ(res[5].rows(), 1u);
  // Inputs 6 and 7 are accepted and ignored.
  const auto more = polyreduce_entry(
      ctx, 1, {hmat(3, 1, {1, -1, 1}), hcol({1, 0, 2}), Array::scalar(0), Array::scalar(0),
               Array::scalar(0), Array::text("x"), Array()});
  EXPECT_EQ(more[3], hcol({1, 2}));
}

TEST_F(EntryTest, PolyreduceWithoutRowsAcceptsEmptyMatrices) {
  const auto res = polyreduce_entry(ctx, 6, {Array(), Array()});
  EXPECT_EQ(res[4], Array::scalar(0));
  EXPECT_TRUE(res[3].isEmpty());
}

// Rows x <= 1, -x <= -1 and x <= 1 pair up as (1,2), (1,3) and (2,3), one column per side. The
// pair (1,3) shows that a repeated row is reported as well as an opposite one.
TEST_F(EntryTest, ImplicitEqualitiesGivesOneBasedPairsOrEmptyMatrices) {
  const auto res =
      implicit_equalities_entry(ctx, 2, {hmat(3, 1, {1, -1, 1}), hcol({1, -1, 1})});
  EXPECT_EQ(res[0], hcol({1, 1, 2}));
  EXPECT_EQ(res[1], hcol({2, 3, 3}));
  const auto none = implicit_equalities_entry(ctx, 2, {hmat(1, 1, {1}), hcol({1})});
  EXPECT_EQ(none[0], Array());
  EXPECT_EQ(none[1], Array());
}

TEST_F(EntryTest, IsRedundantRowTakesAOneBasedRow) {
  // Row 2, x <= 2, follows from x <= 1. Counted from 0, index 2 would lie outside the two rows.
  EXPECT_EQ(isRedundantRow_entry(ctx, 1, {hmat(2, 1, {1, 1}), hcol({1, 2}), Array::scalar(2),
                                          Array::scalar(0)})[0],
            Array::scalar(1));
  EXPECT_EQ(error(isRedundantRow_entry, 1, {hmat(2, 1, {1, 1}), hcol({1, 2}), Array::scalar(2)}),
            "isRedundantRow: the input lpsolver is missing.");
  // Set only after the first refusal is checked: the same three arguments now give another
  // message.
  ctx.globals()[Global::DEBUG_ON] = Array::scalar(1);
  EXPECT_EQ(error(isRedundantRow_entry, 1, {hmat(2, 1, {1, 1}), hcol({1, 2}), Array::scalar(2)}),
            "Invalid use of function - use \"help\" for features.");
}

TEST_F(EntryTest, PolychebyGivesCentreAndRadius) {
  const auto res = polycheby_entry(ctx, 2, {hmat(2, 1, {1, -1}), hcol({1, 1})});
  ASSERT_EQ(res.size(), 2u);
  EXPECT_NEAR(res[0].scalarValue(), 0, 1e-9);
  EXPECT_NEAR(res[1].scalarValue(), 1, 1e-9);
}

TEST_F(EntryTest, PolynormalizeKeepsTheShapeOfBAndNeedsTwoInputs) {
  // Each row is divided by the size of its right-hand side, which keeps the sign: 2x <= 4 becomes
  // 0.5x <= 1, and x <= -2 becomes 0.5x <= -1.
  const auto res = polynormalize_entry(ctx, 2, {hmat(2, 1, {2, 1}), hrow({4, -2})});
  EXPECT_EQ(res[0], hmat(2, 1, {0.5, 0.5}));
  EXPECT_EQ(res[1], hrow({1, -1}));
  // With 1e-5 as third input a right-hand side of 5e-5 still serves as divisor: 1 / 5e-5 = 20000.
  EXPECT_EQ(polynormalize_entry(ctx, 2, {hmat(1, 1, {1}), hcol({5e-5}), Array::scalar(1e-5)})[0],
            hmat(1, 1, {20000}));
  EXPECT_EQ(error(polynormalize_entry, 2, {hmat(1, 1, {1})}), "Input argument missing");
}

TEST_F(EntryTest, GetRestRegionsGivesARecordArrayOrEmptyText) {
  const std::vector<Array> base = {hmat(2, 1, {1, -1}), hcol({4, 0}), hmat(2, 1, {1, -1}),
                                   hcol({2, -1}),     Array::scalar(1e-6), Array::scalar(0),
                                   Array::scalar(0)};
  const Array r = getRestRegions_entry(ctx, 1, base)[0];
  ASSERT_TRUE(r.isStruct());
  EXPECT_EQ(r.cols(), 2u);
  // Records are counted from 0 here, so this is the second piece: x below 1 with the outer row x
  // >= 0. The outer x <= 4 is redundant there and gone.
  EXPECT_EQ(r.field("A", 1), hmat(2, 1, {1, -1}));
  std::vector<Array> same = base;
  same[3] = hcol({4, 0});
  EXPECT_EQ(getRestRegions_entry(ctx, 1, same)[0], Array::text("empty"));
  // No facets given as an empty matrix.
  std::vector<Array> none = base;
  // Without facets the inner region has no bounds and covers the outer one, so nothing remains.
  none[2] = Array();
  none[3] = Array();
  EXPECT_EQ(getRestRegions_entry(ctx, 1, none)[0], Array::text("empty"));
  EXPECT_EQ(error(getRestRegions_entry, 1, {base.begin(), base.begin() + 6}),
            "getRestRegions: the input lpsolver is missing.");
}

TEST_F(EntryTest, PolyunionNeedsFourInputsAndAppliesDefaults) {
  const Array A1 = hmat(2, 1, {1, -1});
  EXPECT_EQ(error(polyunion_entry, 2, {A1, hcol({1, 0}), A1}), "Not enough input arguments");
  // checkmin off by default: both are reduced first (x <= 3 goes).
  const auto res =
      polyunion_entry(ctx, 2, {hmat(3, 1, {1, -1, 1}), hcol({1, 0, 3}), A1, hcol({2, -1})});
  // 0 <= x <= 1 and 1 <= x <= 2 touch at 1 and join to 0 <= x <= 2. Rows are compared in order,
  // the lower bound first.
  EXPECT_EQ(res[0], hmat(2, 1, {-1, 1}));
  EXPECT_EQ(res[1], hcol({0, 2}));
}

struct BadInput {
  // Serves twice: as the suffix of the test's name, so it may hold only letters, digits and
  // underscores, and as the key whose beginning picks the entry to call.
  const char* name;
  friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
  std::vector<Array> args;
  std::string message;
};

class EntryBadInput : public EntryTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(EntryBadInput, IsRefusedWithTheArgumentNamed) {
  auto lp = testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  const BadInput& c = GetParam();
  const std::string name = c.name;
  std::string got;
  try {
    // rfind at position 0 tests for a prefix. No entry name here begins another, so one call runs
    // per case; a name matching none leaves got empty and fails.
    if (name.rfind("polyreduce", 0) == 0) polyreduce_entry(ctx, 1, c.args);
    if (name.rfind("polycheby", 0) == 0) polycheby_entry(ctx, 1, c.args);
    if (name.rfind("getRestRegions", 0) == 0) getRestRegions_entry(ctx, 1, c.args);
    if (name.rfind("polyunion", 0) == 0) polyunion_entry(ctx, 1, c.args);
  } catch (const Error& e) {
    got = e.what();
  }
  EXPECT_EQ(got, c.message);
  EXPECT_TRUE(lp->calls.empty());
}

const Array box1 = Array::matrix(testing::mat(2, 1, {1, -1}));
// Only the second row is NaN, so a check of the first entry alone would not find it.
const Array nan1 = Array::matrix(testing::mat(2, 1, {1, std::nan("")}));
const Array b1 = Array::column(testing::vec({1, 0}));

// Each case has one fault among otherwise fitting arguments, so the message can be traced to it:
// getRestRegionsRows gives startCRb one entry for the two rows of box1, while the embedded pair
// matches.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryBadInput,
    ::testing::Values(
        BadInput{"polyreduceNaN", {nan1, b1}, "polyreduce: the input A must not hold NaN or Inf entries."},
        BadInput{"polyreduceText",
                 {Array::text("A"), b1},
                 "polyreduce: the input A must be a numeric matrix, not a text."},
        BadInput{"polyreduceMatrixB",
                 {box1, Array::matrix(testing::mat(2, 2, {1, 0, 0, 1}))},
                 "polyreduce: the input B must be a numeric vector, not a 2-by-2 double matrix."},
        BadInput{"polyreduceRows",
                 {box1, Array::column(testing::vec({1}))},
                 "The A and B matrices must have the same number of rows."},
        BadInput{"polychebyInf",
                 {box1, Array::column(testing::vec({1, HUGE_VAL}))},
                 "polycheby: the input B must not hold NaN or Inf entries."},
        BadInput{"polychebySolverText",
                 {box1, b1, Array::text("nag")},
                 "polycheby: the input lpsolver must be a numeric scalar, not a text."},
        BadInput{"getRestRegionsColumns",
                 {box1, b1, Array::matrix(testing::mat(1, 2, {1, 1})),
                  Array::column(testing::vec({1})), Array::scalar(1e-6), Array::scalar(0),
                  Array::scalar(0)},
                 "getRestRegions: the input embeddedCRA must have 1 columns (as startCRA), not "
                 "2."},
        BadInput{"getRestRegionsRows",
                 {box1, Array::column(testing::vec({1})), box1, b1, Array::scalar(1e-6),
                  Array::scalar(0), Array::scalar(0)},
                 "getRestRegions: the input startCRb must have one entry per row of startCRA "
                 "(2), not 1."},
        BadInput{"polyunionColumns",
                 {box1, b1, Array::matrix(testing::mat(2, 2, {1, 0, -1, 0})), b1},
                 "A1 and A2 must have the same number of columns."},
        BadInput{"polyunionCheckText",
                 {box1, b1, box1, b1, Array::scalar(0), Array::text("yes")},
                 "polyunion: the input check must be a numeric flag, not a text."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessela
