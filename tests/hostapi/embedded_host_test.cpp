/*
 * Exercises EmbeddedHost as the stand-alone counterpart of the host: text output and warnings,
 * globals, random numbers, functions called by name and the clock. Tests on the fixture use its
 * host, its ctx and the output it captures; the others build what they need themselves. Numbers
 * and texts are fixed in advance except for the clock, which is held to a range.
 */
#include "hostapi/embedded_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostapi/error.h"
#include "hostapi/host_functions.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::EmbeddedFixture;

using EmbeddedHostTest = EmbeddedFixture;

TEST_F(EmbeddedHostTest, PrintsTextAsGivenAndWarningsOnTheirOwnLine) {
  // The text ends in a carriage return, which does not count as the end of a line. The host
  // therefore puts a line break before the warning, and one after it.
  host.print("Examining facet 1...\r");
  host.warning("No bounds on u specified -- Assuming default");
  host.print("done\n");
  EXPECT_EQ(takeOutput(),
            "Examining facet 1...\r\nWarning: No bounds on u specified -- Assuming default\ndone\n");
  EXPECT_EQ(host.lastWarning(), "No bounds on u specified -- Assuming default");
}

TEST(EmbeddedHostStreams, SendsWarningsToTheirOwnStream) {
  std::ostringstream out, err;
  EmbeddedHost host(out, err);
  host.print("x");
  host.warning("w");
  EXPECT_EQ(out.str(), "x");
  // The unfinished line "x" went to the other stream, so no line break is put before the warning
  // here.
  EXPECT_EQ(err.str(), "Warning: w\n");
}

TEST_F(EmbeddedHostTest, ImportCreatesAnUndefinedGlobalAsAnEmptyMatrix) {
  EXPECT_FALSE(host.hasGlobal("MILPiter"));
  // Importing has a side effect: the name is defined afterwards, although nothing was exported to
  // it.
  EXPECT_TRUE(host.importGlobal("MILPiter").isEmpty());
  EXPECT_TRUE(host.hasGlobal("MILPiter"));
  host.exportGlobal("MILPiter", Array::scalar(4));
  EXPECT_EQ(host.importGlobal("MILPiter").scalarValue(), 4);
}

TEST_F(EmbeddedHostTest, RandomGeneratorIsSeededAndAdvances) {
  Matrix first = host.rand(3, 1);
  Matrix second = host.rand(3, 1);
  EXPECT_NE(first, second);
  EXPECT_TRUE((first.array() > 0).all() && (first.array() < 1).all());
  // Seeding restarts the sequence, so the third draw repeats the first. A new host begins at the
  // same seed.
  host.seed(EmbeddedHost::defaultSeed);
  EXPECT_EQ(host.rand(3, 1), first);
  std::ostringstream other;
  EXPECT_EQ(EmbeddedHost(other).rand(3, 1), first);
}

TEST_F(EmbeddedHostTest, CallsFunctionsByNameAndRefusesUnknownNames) {
  EXPECT_TRUE(host.call("isstruct", 1, {Array::record()}).at(0).truth());
  Array options = Array::record();
  options.setField("bounds", Array::scalar(0));
  EXPECT_TRUE(host.call("isfield", 1, {options, Array::text("bounds")}).at(0).truth());
  // A value that is not a record gives false instead of an error.
  EXPECT_FALSE(host.call("isfield", 1, {Array(), Array::text("bounds")}).at(0).truth());
  EXPECT_THROW(host.call("no_such_function", 1, {}), Error);
}

TEST_F(EmbeddedHostTest, RegisteredFakeReplacesTheFunction) {
  host.registerFunction("lpsolve", [](int, const std::vector<Array>&) {
    return std::vector<Array>{Array(), Array(), Array::text("infeasible")};
  });
  EXPECT_EQ(host.call("lpsolve", 3, {}).at(2).textValue(), "infeasible");
  // The typed call in ctx also reaches the registered function: the fake's third output arrives as
  // the status.
  LpResult r = ctx.lpsolve(Matrix::Ones(1, 1), Matrix::Ones(1, 1), Vector::Ones(1),
                           Vector::Zero(1), 0);
  EXPECT_EQ(r.status, "infeasible");
}

TEST_F(EmbeddedHostTest, LpsolveByNameRefusesASolverCodeThatIsNotOneNumber) {
  const Array c = Array::scalar(1), A = Array::scalar(1), b = Array::scalar(1);
  const Array x0 = Array::scalar(0);
  // No value, two values and a text are each refused. A missing error is recorded without leaving
  // the loop, so the remaining codes are still tried.
  for (const Array& code : {Array(), Array::zeros(1, 2), Array::text("matlab")}) {
    try {
      host.call("lpsolve", 3, {c, A, b, x0, code});
      ADD_FAILURE() << code.describe();
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "lpsolve: the input lpsolver must be a single number, not " + code.describe() + ".");
    }
  }
}

TEST(Etime, CountsSecondsAcrossDayAndMonthBoundaries) {
  RowVector t0(6), t1(6);
  t0 << 2026, 12, 31, 23, 59, 59.5;
  t1 << 2027, 1, 1, 0, 0, 1.25;
  // The later time comes first. From 59.5 to the full minute is 0.5 s, and 1.25 s follow in the
  // new year, which makes 1.75.
  EXPECT_NEAR(secondsBetween(Array::row(t1), Array::row(t0)), 1.75, 1e-9);
  EXPECT_THROW(secondsBetween(Array::scalar(1), Array::row(t0)), Error);
}

TEST_F(EmbeddedHostTest, ClockReadingsFeedEtime) {
  Array a = host.clock();
  Array b = host.clock();
  ASSERT_EQ(a.numel(), 6u);
  const double dt = secondsBetween(b, a);
  // Two readings in a row may be equal, so zero is allowed.
  EXPECT_GE(dt, 0.0);
  EXPECT_LT(dt, 5.0);
}

}  // namespace
}  // namespace tessela
