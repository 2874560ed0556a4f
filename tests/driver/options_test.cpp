/*
 * Exercises how user arguments become the values a conversion works with: an options record is
 * completed with defaults, a bound is turned into a column of a wanted length, and two such
 * columns are stacked into the inequality rows of a box. The tests on OptionsTest share the
 * fixture's ctx, and what the calls print through it is collected by takeOutput. Each read also
 * empties that text, so a read covers the calls since the previous one. Refusals are caught by
 * hand because the wording of the error is checked, not just its type.
 */
#include <gtest/gtest.h>

#include "driver/tessela.h"
#include "hostapi/error.h"
#include "hostapi/warning_ids.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using OptionsTest = testing::EmbeddedFixture;

TEST_F(OptionsTest, EmptyOptionsBecomeTheDefaultsInOrder) {
  Array o = completeOptions(ctx, Array());
  EXPECT_EQ(o.fieldNames(), (std::vector<std::string>{"solver", "verbose", "bounds", "tighteps"}));
  EXPECT_EQ(o.field("solver").textValue(), "matlab");
  EXPECT_EQ(o.field("verbose").scalarValue(), 0);
  EXPECT_EQ(o.field("bounds").scalarValue(), 1);
  EXPECT_EQ(o.field("tighteps").scalarValue(), 1e-6);
}

// Given fields come first in their own order, and only the missing defaults follow, in default
// order: bounds, mine, verbose, then solver and tighteps. Values are not checked at this stage, so
// a text in verbose passes through.
TEST_F(OptionsTest, PresentFieldsAreKeptWhateverTheyHoldAndUnknownOnesTravel) {
  Array given = Array::record();
  given.setField("bounds", Array());          // an empty bounds field stays empty
  given.setField("mine", Array::text("kept"));
  given.setField("verbose", Array::text("yes"));
  Array o = completeOptions(ctx, given);
  EXPECT_EQ(o.fieldNames(),
            (std::vector<std::string>{"bounds", "mine", "verbose", "solver", "tighteps"}));
  EXPECT_TRUE(o.field("bounds").isEmpty());
  EXPECT_EQ(o.field("mine").textValue(), "kept");
  EXPECT_EQ(o.field("verbose").textValue(), "yes");
}

TEST_F(OptionsTest, OptionsThatAreNeitherEmptyNorARecordAreRefused) {
  for (const Array& bad : {Array::scalar(3), Array::text("nag"), Array::cellRow({Array()})}) {
    try {
      completeOptions(ctx, bad);
      // Reached only when nothing was thrown; FAIL also leaves the test, so later values are not
      // tried.
      FAIL() << bad.describe();
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("The options argument must be a record"),
                std::string::npos);
    }
  }
}

TEST_F(OptionsTest, AbsentOrEmptyBoundWarnsAndUsesTheDefault) {
  // A null pointer stands for an absent argument and takes the same path as the empty array below;
  // the number is the count of entries wanted.
  Vector v = boundColumn(ctx, nullptr, 3, text::noBoundsU, "umax");
  EXPECT_EQ(v, Vector::Constant(3, 10000));
  const Array empty;
  v = boundColumn(ctx, &empty, 2, text::noBoundsX, "xmax");
  EXPECT_EQ(v, Vector::Constant(2, 10000));
  EXPECT_EQ(takeOutput(),
            "Warning: No bounds on u specified -- Assuming default\n"
            "Warning: No bounds on x specified -- Assuming default\n");
  // A system without inputs needs no bound on them, so none is missing.
  EXPECT_EQ(boundColumn(ctx, nullptr, 0, text::noBoundsU, "umax").size(), 0);
  // Also shows that the read above consumed the two earlier warnings.
  EXPECT_EQ(takeOutput(), "");
}

TEST_F(OptionsTest, BoundsAreReadAsColumnsAndScalarsRepeated) {
  const Array five = Array::scalar(5);
  EXPECT_EQ(boundColumn(ctx, &five, 2, text::noBoundsX, "xmax"), Vector::Constant(2, 5));
  Matrix m(2, 2);
  m << 1, 2, 3, 4;
  const Array square = Array::matrix(m);
  // The stream fills m by rows (1 2 over 3 4), but the bound is read down its columns, giving 1,
  // 3, 2, 4.
  EXPECT_EQ(boundColumn(ctx, &square, 4, text::noBoundsU, "umax"),
            (Vector(4) << 1, 3, 2, 4).finished());
  EXPECT_EQ(boundColumn(ctx, &five, 0, text::noBoundsU, "umax").size(), 0);
  EXPECT_EQ(takeOutput(), "");
}

TEST_F(OptionsTest, BadBoundsAreRefusedNamingTheArgument) {
  struct Case {
    Array value;
    const char* message;
  };
  // Two entries are wanted each time. The infinite bound has the right length, so only its content
  // can get it refused.
  const Case cases[] = {
      {Array::text("10"), "The bound xmax must be numeric (a number or a vector), not a text."},
      {Array::matrix(Matrix::Constant(2, 1, INFINITY)), "The bound xmax contains NaN or Inf entries."},
      {Array::matrix(Matrix::Ones(3, 1)),
       "The bound xmax has 3 entries; it must be a single number or a vector of 2 entries."},
  };
  for (const Case& c : cases) {
    try {
      boundColumn(ctx, &c.value, 2, text::noBoundsX, "xmax");
      FAIL() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  try {
    const Array two = Array::matrix(Matrix::Ones(2, 1));
    // With one entry wanted, the message no longer offers a vector as an alternative.
    boundColumn(ctx, &two, 1, text::noBoundsU, "umax");
    FAIL() << "two entries for one input";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The bound umax has 2 entries; it must be a single number.");
  }
}

// One warning per bound: the first negative entry (the box is empty), else the first zero one
// (the box is the slice where that entry is 0); positive bounds draw nothing, and a bound for
// no component (nu = 0) is never warned about.
TEST_F(OptionsTest, ZeroOrNegativeBoundsAreWarnedAboutOnce) {
  const std::string slice = ", a slice without interior, and the regions found describe the model "
                            "on that slice only.\n";
  const std::string empty = ": a negative bound leaves the box empty, and no region is found.\n";
  struct Case {
    Matrix value;
    int count;
    std::string warning;
  };
  // A negative entry wins over an earlier zero: (0, -2.5, -3) reports entry 2, counted from one. A
  // single number repeated over two components is named without an index. The 1e-300 pair shows
  // that the sign is tested without a tolerance.
  const Case cases[] = {
      {Matrix::Constant(1, 1, 0), 2, "Warning: The bound xmax holds 0: the box holds only x = 0" + slice},
      {(Matrix(2, 1) << 3, 0).finished(), 2,
       "Warning: The bound xmax(2) holds 0: the box holds only x2 = 0" + slice},
      {(Matrix(3, 1) << 0, -2.5, -3).finished(), 3, "Warning: The bound xmax(2) holds -2.5" + empty},
      {Matrix::Constant(1, 1, -1e-300), 1, "Warning: The bound xmax holds -1e-300" + empty},
      {Matrix::Constant(1, 1, 1e-300), 2, ""},
      {Matrix::Constant(1, 1, -1), 0, ""},
  };
  for (const Case& c : cases) {
    const Array given = Array::matrix(c.value);
    const Vector v = boundColumn(ctx, &given, c.count, text::noBoundsX, "xmax");
    EXPECT_EQ(v.size(), c.count);
    const std::string printed = takeOutput();
    EXPECT_EQ(printed, c.warning);
    if (!printed.empty()) {  // the hosts file every one of them under tessela:bounds
      // Strips the 9 characters of "Warning: " and the final newline, 10 in all, leaving the bare
      // message. Empty output must be skipped, as substr would throw on a start past its end.
      EXPECT_EQ(warningId(printed.substr(9, printed.size() - 10)), "tessela:bounds") << printed;
    }
  }
}

// With the state bounds (1, 2) and the input bound 3, row 1 reads x1 <= 1 and row 4 reads -x1 <=
// 1, so the box is symmetric about zero.
TEST(OperatingBox, StacksUpperBoundsThenLowerBoundsStateFirst) {
  const OperatingBox box = operatingBox((Vector(2) << 1, 2).finished(), Vector::Constant(1, 3));
  Matrix expected(6, 3);
  expected << Matrix::Identity(3, 3), -Matrix::Identity(3, 3);
  EXPECT_EQ(box.crA, expected);
  EXPECT_EQ(box.crb, (Vector(6) << 1, 2, 3, 1, 2, 3).finished());
}

}  // namespace
}  // namespace tessela
