// The toolkit's entries reached through the function table: count checks, host values,
// the output rule.
#include <gtest/gtest.h>

#include "gateway/function_table.h"
#include "hostapi/error.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::hcol;
using testing::hmat;
using testing::vec;

// Calls entries by name through gateway::callEntry and checks what the table adds around them: it
// returns no more outputs than asked for, but at least one, and refuses surplus inputs or outputs
// with a message that names the entry. One test runs the seven entries on small systems whose
// answers can be worked out by hand. The parameterised fixture then varies the entry and the
// counts, with plain scalars as arguments, and checks that a refused call does not reach the
// solver. Both go through call(), which hands over the fixture's ctx.
class TableEntryTest : public testing::EmbeddedFixture {
 protected:
  std::vector<Array> call(std::string_view name, int nargout, const std::vector<Array>& args) {
    return gateway::callEntry(ctx, name, nargout, args);
  }
  // Shared left-hand side; other right-hand sides move the bounds: hcol({1, 0}) gives 0 <= x <= 1
  // and hcol({2, -1}) gives 1 <= x <= 2.
  const Array interval = hmat(2, 1, {1, -1});  // with hcol({4, 0}): 0 <= x <= 4
};

TEST_F(TableEntryTest, EachEntryAnswersWithHostValues) {
  const auto reduced = call("polyreduce", 4, {hmat(3, 1, {1, -1, 1}), hcol({1, 0, 2})});
  // Four outputs were asked for, so four of the entry's six arrive; the last of them lists the
  // kept rows. Row 3, x <= 2, is implied by x <= 1.
  ASSERT_EQ(reduced.size(), 4u);
  EXPECT_EQ(reduced[3], hcol({1, 2}));

  // x <= 1 and -x <= -1 together force x = 1, so rows 1 and 2 form the only pair.
  const auto pairs = call("implicit_equalities", 2, {hmat(2, 1, {1, -1}), hcol({1, -1})});
  EXPECT_EQ(pairs[0], hcol({1}));
  EXPECT_EQ(pairs[1], hcol({2}));

  EXPECT_EQ(call("isRedundantRow", 1,
                 {hmat(2, 1, {1, 1}), hcol({1, 2}), Array::scalar(2), Array::scalar(0)})[0],
            Array::scalar(1));

  // Zero outputs requested still give the first.
  const auto centre = call("polycheby", 0, {interval, hcol({4, 0})});
  ASSERT_EQ(centre.size(), 1u);
  // The midpoint of 0 <= x <= 4; the radius is a second output and was not asked for.
  EXPECT_NEAR(centre[0].scalarValue(), 2, 1e-9);

  const auto rest = call("getRestRegions", 1,
                         {interval, hcol({4, 0}), interval, hcol({2, -1}), Array::scalar(1e-6),
                          Array::scalar(0), Array::scalar(0)});
  ASSERT_TRUE(rest[0].isStruct());
  // Taking 1 <= x <= 2 out of 0 <= x <= 4 leaves one piece above and one below.
  EXPECT_EQ(rest[0].numel(), 2u);

  // Passes all eight inputs that polyunion declares, the most the table lets through. The
  // intervals from 0 to 1 and from 1 to 2 meet at 1 and join to 0 <= x <= 2.
  const auto joined =
      call("polyunion", 2, {interval, hcol({1, 0}), interval, hcol({2, -1}), Array::scalar(0),
                            Array::scalar(1), Array::scalar(1e-3), Array::scalar(1)});
  EXPECT_EQ(joined[0], hmat(2, 1, {-1, 1}));
  EXPECT_EQ(joined[1], hcol({0, 2}));

  const auto scaled = call("polynormalize", 1, {hmat(1, 2, {2, 4}), hcol({8})});
  ASSERT_EQ(scaled.size(), 1u);
  // The row is divided by its right-hand side: 2 / 8 and 4 / 8. The scaled right-hand side would
  // be the second output.
  EXPECT_EQ(scaled[0], hmat(1, 2, {0.25, 0.5}));
}

struct CountCase {
  const char* name;
  // The name looked up in the table, kept apart from the test's name because the two are spelled
  // differently, as for implicit_equalities.
  const char* entry;
  int nargout;
  std::size_t nargin;
  const char* message;
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class TableEntryRefusal : public TableEntryTest, public ::testing::WithParamInterface<CountCase> {
};

TEST_P(TableEntryRefusal, RefusesBeforeTheBody) {
  const CountCase& c = GetParam();
  auto lp = testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  // Every argument is the scalar 1, so the cases differ by entry and counts alone.
  std::vector<Array> args(c.nargin, Array::scalar(1));
  try {
    call(c.entry, c.nargout, args);
    // FAIL records the failure and returns from the test, so the handler below does not swallow it
    // and the solver check is skipped.
    FAIL() << "no error";
  } catch (const Error& e) {
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(e.what(), c.message);
  }
  EXPECT_TRUE(lp->calls.empty());
}

// The surplus cases go exactly one past a declared limit, such as 9 inputs against 8 for
// polyunion, while the other count stays allowed. The exception is polyunionBothOutputsFirst,
// where 3 outputs and 9 inputs are both too many and the outputs are reported, which fixes the
// order of the two checks. The TooFew cases expect plain messages without file and line, the same
// texts that the two entries give when called directly.
INSTANTIATE_TEST_SUITE_P(
    Counts, TableEntryRefusal,
    ::testing::Values(
        CountCase{"polyunionOutputs", "polyunion", 3, 4,
                  "Run-time Error: File: tessela/polyunion Line: 884 Column: 1 The function "
                  "\"tessela/polyunion\" was called with more than the declared number of "
                  "outputs (2)."},
        CountCase{"polyunionInputs", "polyunion", 2, 9,
                  "Run-time Error: File: tessela/polyunion Line: 884 Column: 1 The function "
                  "\"tessela/polyunion\" was called with more than the declared number of "
                  "inputs (8)."},
        CountCase{"polyunionBothOutputsFirst", "polyunion", 3, 9,
                  "Run-time Error: File: tessela/polyunion Line: 884 Column: 1 The function "
                  "\"tessela/polyunion\" was called with more than the declared number of "
                  "outputs (2)."},
        CountCase{"polyunionTooFew", "polyunion", 2, 3, "Not enough input arguments"},
        CountCase{"polynormalizeOutputs", "polynormalize", 3, 2,
                  "Run-time Error: File: tessela/polynormalize Line: 1053 Column: 1 The function "
                  "\"tessela/polynormalize\" was called with more than the declared number of "
                  "outputs (2)."},
        CountCase{"polynormalizeInputs", "polynormalize", 2, 4,
                  "Run-time Error: File: tessela/polynormalize Line: 1053 Column: 1 The function "
                  "\"tessela/polynormalize\" was called with more than the declared number of "
                  "inputs (3)."},
        CountCase{"polynormalizeTooFew", "polynormalize", 2, 1, "Input argument missing"},
        CountCase{"polyreduceOutputs", "polyreduce", 7, 2,
                  "Run-time Error: File: tessela/polyreduce Line: 765 Column: 1 The function "
                  "\"tessela/polyreduce\" was called with more than the declared number of "
                  "outputs (6)."},
        CountCase{"polyreduceInputs", "polyreduce", 6, 8,
                  "Run-time Error: File: tessela/polyreduce Line: 765 Column: 1 The function "
                  "\"tessela/polyreduce\" was called with more than the declared number of "
                  "inputs (7)."},
        CountCase{"getRestRegionsInputs", "getRestRegions", 1, 8,
                  "Run-time Error: File: tessela/getRestRegions Line: 528 Column: 4 The function "
                  "\"tessela/getRestRegions\" was called with more than the declared number of "
                  "inputs (7)."},
        CountCase{"getRestRegionsOutputs", "getRestRegions", 2, 7,
                  "Run-time Error: File: tessela/getRestRegions Line: 528 Column: 4 The function "
                  "\"tessela/getRestRegions\" was called with more than the declared number of "
                  "outputs (1)."},
        CountCase{"isRedundantRowOutputs", "isRedundantRow", 2, 4,
                  "Run-time Error: File: tessela/isRedundantRow Line: 630 Column: 4 The function "
                  "\"tessela/isRedundantRow\" was called with more than the declared number of "
                  "outputs (1)."},
        CountCase{"isRedundantRowInputs", "isRedundantRow", 1, 5,
                  "Run-time Error: File: tessela/isRedundantRow Line: 630 Column: 4 The function "
                  "\"tessela/isRedundantRow\" was called with more than the declared number of "
                  "inputs (4)."},
        CountCase{"polychebyOutputs", "polycheby", 3, 3,
                  "Run-time Error: File: tessela/polycheby Line: 695 Column: 4 The function "
                  "\"tessela/polycheby\" was called with more than the declared number of "
                  "outputs (2)."},
        CountCase{"polychebyInputs", "polycheby", 2, 4,
                  "Run-time Error: File: tessela/polycheby Line: 695 Column: 4 The function "
                  "\"tessela/polycheby\" was called with more than the declared number of "
                  "inputs (3)."},
        CountCase{"implicitEqualitiesOutputs", "implicit_equalities", 3, 3,
                  "Run-time Error: File: tessela/implicit_equalities Line: 731 Column: 1 The "
                  "function \"tessela/implicit_equalities\" was called with more than the "
                  "declared number of outputs (2)."},
        CountCase{"implicitEqualitiesInputs", "implicit_equalities", 2, 4,
                  "Run-time Error: File: tessela/implicit_equalities Line: 731 Column: 1 The "
                  "function \"tessela/implicit_equalities\" was called with more than the "
                  "declared number of inputs (3)."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessela
