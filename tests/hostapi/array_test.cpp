/*
 * Pins down how Array behaves as a host value: its truth in a condition, the growth of records and
 * cells, the shape of empty matrices, the order of entries and the wording of a kind error. Each
 * test builds its own arrays through the static constructors and reads them back, so the tests
 * share no state and can run in any order.
 */
#include "hostapi/array.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hostapi/error.h"

namespace tessela {
namespace {

TEST(ArrayTruth, FollowsTheHostIfTest) {
  struct Case {
    const char* what;
    Array value;
    bool expected;
  };
  Matrix mixed(1, 2);
  mixed << 1, 0;
  const Case cases[] = {
      {"empty matrix", Array(), false},
      {"zero", Array::scalar(0), false},
      {"non-zero", Array::scalar(-3), true},
      {"a zero entry", Array::matrix(mixed), false},
      {"all ones", Array::matrix(Matrix::Ones(2, 2)), true},
      {"logical false", Array::logical(false), false},
      {"text", Array::text("yes"), true},
      {"empty text", Array::text(""), false},
      {"record", Array::record(), false},
      {"2-by-0", Array::zeros(2, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.truth(), c.expected) << c.what;
}

TEST(ArrayRecord, KeepsFieldsInCreationOrderAndGrowsEveryElement) {
  Array r = Array::record();
  r.setField("solver", Array::text("nag"));
  r.setField("bounds", Array::scalar(0));
  r.setField("solver", Array::text("matlab"));  // replacing keeps the position
  EXPECT_EQ(r.fieldNames(), (std::vector<std::string>{"solver", "bounds"}));
  EXPECT_EQ(r.field("solver").textValue(), "matlab");

  Array list = Array::recordArray(1, 2, {"A"});
  // Indices count from zero, so this sets the second element. The new field appears in both
  // elements, and the first one gets an empty matrix for it.
  list.setField("b", Array::scalar(7), 1);
  EXPECT_EQ(list.fieldNames(), (std::vector<std::string>{"A", "b"}));
  EXPECT_TRUE(list.field("b", 0).isEmpty());
  EXPECT_EQ(list.field("b", 1).scalarValue(), 7);
  EXPECT_THROW(list.field("c"), Error);
}

// A reader that gives up a record as it goes takes fields and cells out; the shape stays.
TEST(ArrayTake, MovesAFieldOrCellOutAndLeavesAnEmptyMatrix) {
  Array list = Array::recordArray(1, 2, {"A", "b"});
  list.setField("A", Array::cellRow({Array::scalar(1), Array::text("x")}), 1);
  Array cells = list.takeField("A", 1);
  EXPECT_EQ(list.field("A", 1), Array());
  EXPECT_EQ(list.fieldNames(), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(list.numel(), 2u);
  EXPECT_EQ(cells.takeCell(1), Array::text("x"));
  EXPECT_EQ(cells.cellAt(1), Array());
  EXPECT_EQ(cells.cellAt(0), Array::scalar(1));
  EXPECT_EQ(cells.cols(), 2u);
  EXPECT_THROW(list.takeField("c"), Error);
  // Both the list and the cell row have two elements, so index 2 is the first one past the end.
  // Taking things out did not shrink them.
  EXPECT_THROW(list.takeField("A", 2), Error);
  EXPECT_THROW(cells.takeCell(2), Error);
  EXPECT_THROW(Array::scalar(1).takeCell(0), Error);
}

TEST(ArrayShapes, KeepEmptyDimensions) {
  Array a = Array::matrix(Matrix(3, 0));
  EXPECT_EQ(a.rows(), 3u);
  EXPECT_EQ(a.cols(), 0u);
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(a.length(), 0u);
  // The length is the larger dimension, here 5, but it is 0 as soon as one dimension is 0, as for
  // the 3-by-0 matrix above.
  EXPECT_EQ(Array::matrix(Matrix::Zero(2, 5)).length(), 5u);
  EXPECT_FALSE(a == Array());
}

TEST(ArrayCell, GrowsAsARowWhenAssignedPastTheEnd) {
  Array c = Array::cell(0, 0);
  // Setting index 2 of an empty cell makes three cells in one row; the two skipped ones hold empty
  // matrices.
  c.setCell(2, Array::scalar(1));
  EXPECT_EQ(c.rows(), 1u);
  EXPECT_EQ(c.cols(), 3u);
  EXPECT_TRUE(c.cellAt(0).isEmpty());
}

TEST(ArrayColumn, ReadsEntriesInColumnMajorOrder) {
  Matrix m(2, 2);
  // The stream operator fills by rows, giving 1 2 over 3 4, so reading down the columns yields 1,
  // 3, 2, 4.
  m << 1, 2, 3, 4;
  Vector v = Array::matrix(m).toColumn();
  EXPECT_EQ(v, (Vector(4) << 1, 3, 2, 4).finished());
}

TEST(ArrayErrors, NameTheKindThatWasFound) {
  try {
    Array::text("x").toMatrix();
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "expected a numeric value, got a text");
  }
  EXPECT_FALSE(Array::matrix(Matrix::Constant(1, 1, NAN)).allFinite());
}

}  // namespace
}  // namespace tessela
