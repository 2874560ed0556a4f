#include <gtest/gtest.h>

#include "hostapi/constants.h"
#include "hostapi/error.h"

namespace tessela {
namespace {

TEST(CountMessage, IsBuiltFromTheEntryPathLineAndColumn) {
  struct Case {
    const EntrySpec& spec;
    const char* kind;
    const char* expected;
  };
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
  };
  for (const Case& c : cases) EXPECT_EQ(countMessage(c.spec, c.kind), c.expected);
}

TEST(CheckCounts, TestsOutputsBeforeInputs) {
  EXPECT_NO_THROW(checkCounts(entry::tessela, 1, 4));
  EXPECT_NO_THROW(checkCounts(entry::tessela, 0, 0));
  try {
    checkCounts(entry::tessela, 2, 5);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), countMessage(entry::tessela, "outputs"));
  }
  try {
    checkCounts(entry::mipmain, 1, 6);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), countMessage(entry::mipmain, "inputs"));
  }
}

}  // namespace
}  // namespace tessela
