/*
 * Checks the error raised when an entry is called with too many outputs or inputs. The first test
 * compares the text countMessage builds from an EntrySpec with complete expected messages. The
 * second shows when checkCounts throws and which of the two messages it picks, using countMessage
 * for the expected text, so it relies on the first test for the wording itself.
 */
#include <gtest/gtest.h>

#include "hostapi/constants.h"
#include "hostapi/error.h"

namespace tessela {
namespace {

TEST(CountMessage, IsBuiltFromTheEntryPathLineAndColumn) {
  struct Case {
    const EntrySpec& spec;
    // Selects the declared limit as well as the word in the message: for entry::tessela "outputs"
    // ends in (1) and "inputs" in (4).
    const char* kind;
    const char* expected;
  };
  // The messages are written out whole instead of being composed from the spec, so a changed path,
  // line, column or limit makes a row fail. The path appears twice in each message, after "File:"
  // and in quotes. Adjacent literals are joined without a separator, so the space before a closing
  // quote is part of the expected text.
  const Case cases[] = {
      {entry::tessela, "outputs",
       "Run-time Error: File: tessela Line: 1 Column: 1 The function \"tessela\" was called with "
       "more than the declared number of outputs (1)."},
      {entry::tessela, "inputs",
       "Run-time Error: File: tessela Line: 1 Column: 1 The function \"tessela\" was called with "
       "more than the declared number of inputs (4)."},
      {entry::region_reduce, "outputs",
       "Run-time Error: File: tessela/region_reduce Line: 400 Column: 4 The function "
       "\"tessela/region_reduce\" was called with more than the declared number of outputs (3)."},
      {entry::polyunion, "inputs",
       "Run-time Error: File: tessela/polyunion Line: 884 Column: 1 The function "
       "\"tessela/polyunion\" was called with more than the declared number of inputs (8)."},
      {entry::polynormalize, "outputs",
       "Run-time Error: File: tessela/polynormalize Line: 1053 Column: 1 The function "
       "\"tessela/polynormalize\" was called with more than the declared number of outputs (2)."},
      {entry::lpsolve, "inputs",
       "Run-time Error: File: lpsolve Line: 1 Column: 1 The function \"lpsolve\" was called with "
       "more than the declared number of inputs (5)."},
      {entry::mipmain, "outputs",
       "Run-time Error: File: tessela/mipmain Line: 130 Column: 1 The function "
       "\"tessela/mipmain\" was called with more than the declared number of outputs (1)."},
      {entry::getRestRegions, "inputs",
       "Run-time Error: File: tessela/getRestRegions Line: 528 Column: 4 The function "
       "\"tessela/getRestRegions\" was called with more than the declared number of inputs (7)."},
      {entry::isRedundantRow, "inputs",
       "Run-time Error: File: tessela/isRedundantRow Line: 630 Column: 4 The function "
       "\"tessela/isRedundantRow\" was called with more than the declared number of inputs (4)."},
      {entry::polycheby, "outputs",
       "Run-time Error: File: tessela/polycheby Line: 695 Column: 4 The function "
       "\"tessela/polycheby\" was called with more than the declared number of outputs (2)."},
      {entry::implicit_equalities, "inputs",
       "Run-time Error: File: tessela/implicit_equalities Line: 731 Column: 1 The function "
       "\"tessela/implicit_equalities\" was called with more than the declared number of inputs "
       "(3)."},
      {entry::polyreduce, "outputs",
       "Run-time Error: File: tessela/polyreduce Line: 765 Column: 1 The function "
       "\"tessela/polyreduce\" was called with more than the declared number of outputs (6)."},
      {entry::etime, "inputs",
       "Run-time Error: File: etime Line: 1 Column: 1 The function \"etime\" was called with "
       "more than the declared number of inputs (2)."},
      {entry::isfield, "outputs",
       "Run-time Error: File: isfield Line: 1 Column: 1 The function \"isfield\" was called with "
       "more than the declared number of outputs (1)."},
      {entry::isstruct, "inputs",
       "Run-time Error: File: isstruct Line: 1 Column: 1 The function \"isstruct\" was called "
       "with more than the declared number of inputs (1)."},
      {entry::miqp3_naf, "inputs",
       "Run-time Error: File: miqp3_naf Line: 1 Column: 1 The function \"miqp3_naf\" was called "
       "with more than the declared number of inputs (12)."},
      {entry::miqp3_naf, "outputs",
       "Run-time Error: File: miqp3_naf Line: 1 Column: 1 The function \"miqp3_naf\" was called "
       "with more than the declared number of outputs (4)."},
  };
  // The rows need no label, since the message printed on a mismatch already names the function and
  // the kind.
  for (const Case& c : cases) EXPECT_EQ(countMessage(c.spec, c.kind), c.expected);
}

TEST(CheckCounts, TestsOutputsBeforeInputs) {
  // One output and four inputs are exactly the declared numbers, so the limits themselves are
  // still allowed.
  EXPECT_NO_THROW(checkCounts(entry::tessela, 1, 4));
  // Fewer than declared is accepted too, down to none; this check sets no lower limit.
  EXPECT_NO_THROW(checkCounts(entry::tessela, 0, 0));
  try {
    // Both counts are one too many, 2 over 1 and 5 over 4, so the order of the two checks alone
    // decides which message comes out.
    checkCounts(entry::tessela, 2, 5);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), countMessage(entry::tessela, "outputs"));
  }
  try {
    // One output is within the limit of mipmain, so the check goes on to the inputs, and six of
    // them are too many.
    checkCounts(entry::mipmain, 1, 6);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), countMessage(entry::mipmain, "inputs"));
  }
}

}  // namespace
}  // namespace tessela
