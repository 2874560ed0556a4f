#include <gtest/gtest.h>

#include <regex>

#include "cli_runner.h"
#include "io/model_files.h"
#include "support/region_lookup.h"
#include "support/vectors.h"

namespace tessela::cli {

using namespace tessela::io;
namespace {

using testing::CliTest;
using testing::contains;
using testing::RunResult;
using tessela::testing::regionAt;
using tessela::testing::rowOf;
using tessela::testing::vec;

class CheckTest : public CliTest {
 protected:
  std::string model = "'" + example("two_mode_rotation.json") + "'";
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(run("convert " + model + " --xmax 10 --umax 1 -o good.json").status, 0);
  }
  void writePwa(const std::string& name, const PwaSystem& P) const {
    writeResult(path(name), {pwaToArray(P), Array(), Array(), Array(), {}});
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

// A record converted in the default box covers only where the model's big-M rows hold: a check
// over that box judges no point and says so with its own status, unless --min-judged allows it.
TEST_F(CheckTest, ACheckThatJudgedTooFewPointsFailsWithStatusThree) {
  ASSERT_EQ(run("convert " + model + " -q -o default.json").status, 0);
  const RunResult r = run("check " + model + " default.json --samples 100");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_TRUE(contains(r.out, "  judged                0 where the MLD is feasible (at least 20 needed)\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "the MLD has no solution at 100; give the box the model holds in")) << r.out;
  EXPECT_TRUE(contains(r.out, "Result: FAILED (too few points judged: 0, at least 20 needed)\n")) << r.out;
  EXPECT_EQ(run("check " + model + " default.json --samples 100 --xmax 10 --umax 1").status, 0);
  EXPECT_EQ(run("check " + model + " default.json --samples 100 --min-judged 0").status, 0);
  EXPECT_EQ(run("convert " + model + " -q --check 100").status, 3);
  EXPECT_EQ(run("check " + model + " default.json --min-judged -1").status, 2);
}

// A bound that is not given is the one of the bound rows (here |u| <= 1: the default of 10000
// would leave most points in no region); without bound rows the one of the box a JSON result
// names, else 10000, and a note on standard error says so.
TEST_F(CheckTest, ABoundNotGivenComesFromTheBoundRows) {
  const RunResult r = run("check " + model + " good.json --samples 200 --xmax 10");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(run("check " + model + " good.json --samples 200 --umax 1").status, 0);
  ASSERT_EQ(run("convert " + model + " --xmax 10 --umax 1 --no-bounds -q -o rowless.json").status, 0);
  ASSERT_EQ(run("convert " + model + " --xmax 10 --umax 1 --no-bounds -q -o rowless.mat").status, 0);
  const RunResult named = run("check " + model + " rowless.json --samples 50 --xmax 10");
  EXPECT_EQ(named.status, 0) << named.out;
  EXPECT_EQ(named.err, "");
  const struct {
    std::string bounds, note;
  } cases[] = {
      {"", "the default box of 10000 (give --xmax and --umax)"},
      {" --xmax 10", "the default bound of 10000 on u (give --umax)"},
      {" --umax 1", "the default bound of 10000 on x (give --xmax)"},
  };
  for (const auto& c : cases) {
    const RunResult q = run("check " + model + " rowless.mat --samples 50" + c.bounds);
    EXPECT_EQ(q.err, "Note: the regions carry no bound rows; using " + c.note + "\n") << c.bounds;
    EXPECT_TRUE(contains(q.out, "Result: ")) << q.out;
  }
}

// The tank with a valve, z = [h, v, q, c]: faults that lie on a binary value or where the
// model has no solution fail with status 1; the same region twice is only a note.
TEST_F(CheckTest, BrokenRecordsFailAndAgreeingOverlapsAreANote) {
  const std::string tank = "'" + example("tank_valve.json") + "' ";
  ASSERT_EQ(run("convert " + tank + "--xmax 10,1 --umax 1,1 -q -o tank.json").status, 0);
  const PwaSystem good = readPwa(path("tank.json"));
  const std::size_t closedIdle = regionAt(good, vec({5, 0, 0, 0}));

  PwaSystem binaryFacet = good;  // c <= 0.5 widened to c <= 1: every point of c = 1 lies on it
  PwaRegion& widened = binaryFacet.regions[closedIdle];
  widened.K(rowOf(widened, vec({0, 0, 0, 1}))) = 1;
  writePwa("binary_facet.json", binaryFacet);

  PwaSystem apart = good;  // two next states where the model has no solution (12 <= h <= 20)
  for (double f : {0.0, 1.0}) {
    PwaRegion r;
    r.Hx = (Matrix(6, 2) << -1, 0, 1, 0, 0, 1, 0, -1, 0, 0, 0, 0).finished();
    r.Hu = (Matrix(6, 2) << 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1).finished();
    r.K = vec({-12, 20, 0.5, 0.5, 0.5, 0.5});
    r.A = r.B = Matrix::Ones(1, 1), r.f = vec({f});
    r.AL = r.BL = Matrix::Zero(1, 1), r.fL = vec({0});
    r.logic = good.regions[closedIdle].logic;
    apart.regions.push_back(r);
  }
  writePwa("apart.json", apart);

  PwaSystem twice = good;
  twice.regions.push_back(good.regions[closedIdle]);
  writePwa("twice.json", twice);

  struct Case {
    const char* file;
    const char* box;
    int status;
    const char* shows;
  };
  const Case cases[] = {
      {"binary_facet.json", "", 1, "Result: FAILED (wrong dynamics)\n"},
      {"apart.json", "--xmax 20,1", 1, "Result: FAILED (regions with different dynamics overlap)\n"},
      {"twice.json", "", 0, "Result: passed\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run("check " + tank + c.file + " --samples 300 " + c.box);
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.out;
    EXPECT_TRUE(contains(r.out, c.shows)) << c.file << "\n" << r.out;
  }
  const RunResult r = run("check " + tank + "twice.json --samples 300");
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  overlaps +([0-9]+) \\(\\1 with the same dynamics: a note, not a fault\\)\n")))
      << r.out;
  EXPECT_TRUE(contains(r.out, "  note: overlap of 2 regions with the same next state at (")) << r.out;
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
