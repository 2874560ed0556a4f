#include <gtest/gtest.h>

#include <regex>

#include "cli_runner.h"
#include "io/model_files.h"

namespace tessela::cli {

using namespace tessela::io;
namespace {

using testing::CliTest;
using testing::contains;
using testing::RunResult;

class CheckTest : public CliTest {
 protected:
  std::string model = "'" + example("two_mode_rotation.json") + "'";
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(run("convert " + model + " --xmax 10 --umax 1 -o good.json").status, 0);
  }
  void writePwa(const std::string& name, const PwaSystem& P) const {
    writeResult(path(name), {pwaToArray(P), Array(), Array(), Array()});
  }
};

TEST_F(CheckTest, CorrectResultPasses) {
  const RunResult r = run("check " + model + " good.json --samples 200 --seed 3");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "Sampling check: 200 points (seed 3)"));
  EXPECT_TRUE(contains(r.out, "wrong dynamics        0"));
  EXPECT_TRUE(contains(r.out, "Result: passed"));
}

TEST_F(CheckTest, WrongDynamicsFailWithStatusOne) {
  PwaSystem P = readPwa(path("good.json"));
  P.regions[0].A(0, 0) += 0.5;
  writePwa("bad.json", P);
  const RunResult r = run("check " + model + " bad.json --samples 200");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(contains(r.out, "wrong dynamics        0"));
  EXPECT_TRUE(contains(r.out, "Result: FAILED (wrong dynamics)"));
}

// Points of the box in no region fail the check unless --max-uncovered allows their share.
TEST_F(CheckTest, MissingRegionFailsAsCoverageGap) {
  PwaSystem P = readPwa(path("good.json"));
  P.regions.pop_back();
  writePwa("gap.mat", P);
  const RunResult r = run("check " + model + " gap.mat --samples 200");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(contains(r.out, "coverage gaps         0"));
  EXPECT_TRUE(contains(r.out, "Result: FAILED (points in no region; see --max-uncovered)")) << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("uncovered share +0\\.[0-9]+ of [0-9]+ feasible points")))
      << r.out;
  EXPECT_EQ(run("check " + model + " gap.mat --samples 200 --max-uncovered 0.9").status, 0);
}

TEST_F(CheckTest, ConvertRunsTheCheckAfterwards) {
  const RunResult r = run("convert " + model + " --xmax 10 --umax 1 --check 50");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Total number of regions: 2"));
  EXPECT_TRUE(contains(r.out, "Sampling check: 50 points"));
}

TEST_F(CheckTest, ModelOfOtherDimensionsIsRefused) {
  const RunResult r = run("check '" + example("tank_valve.json") + "' good.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "nx = 2, nu = 1 but the model has nx = 2, nu = 2")) << r.err;
}

// The record is checked against its sizes when it is read, before check or plot use it.
TEST_F(CheckTest, RecordsThatDoNotFitTheirSizesAreRefusedByCheckAndPlot) {
  PwaSystem P = readPwa(path("good.json"));
  P.regions[0].Hu = Matrix::Zero(1, 2);
  writePwa("misfit.json", P);
  const std::string message = "misfit.json: P.Hu{1} must be ";
  for (const std::string& command : {"check " + model + " misfit.json", std::string("plot misfit.json")}) {
    SCOPED_TRACE(command);
    const RunResult r = run(command);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, message)) << r.err;
  }
}

}  // namespace
}  // namespace tessela::cli
