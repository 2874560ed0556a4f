/*
 * Runs the command-line tool end to end: a convert or compile step writes a file, and info must
 * then summarise it. The steps depend on their order, because tank.json is first a converted
 * partition and later a compiled model that the last conversion reads. Those setup steps use
 * ASSERT, since the info checks after them need the written file.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace tessela::cli {
namespace {

using testing::CliTest;
using testing::RunResult;

TEST_F(CliTest, InfoSummarisesResultsAndModels) {
  const std::string model = example("tank_valve.json");
  // Bounds are given per variable, yet the binary x2 and u2 are reported with the box [-0.1, 1.1],
  // not with the 1 passed here.
  ASSERT_EQ(run("convert '" + model + "' --xmax 10,1 --umax 1,1 -q -o tank.json").status, 0);
  const RunResult pwa = run("info tank.json");
  EXPECT_EQ(pwa.status, 0) << pwa.err;
  EXPECT_EQ(pwa.out,
            "tank.json: PWA system: 6 regions, 4 distinct dynamics, 8 modes\n"
            "  state x: nx = 2 (x1 real, x2 binary); input u: nu = 2 (u1 real, u2 binary)\n"
            "  box: x1 in [-10, 10], x2 in [-0.1, 1.1], u1 in [-1, 1], u2 in [-0.1, 1.1]\n"
            "  rows per region: 14 to 14 (mean 14.0)\n"
            "  largest region: 1 (Chebyshev radius 1); smallest: 1 (Chebyshev radius 1)\n");
  ASSERT_EQ(run("convert '" + example("two_mode_rotation.json") + "' --xmax 10 --umax 1 -q --no-bounds -o two.json").status, 0);
  // Without bound rows the JSON result still yields the conversion's box, and the summary must say
  // that the regions do not enforce it.
  const RunResult unbounded = run("info two.json");
  EXPECT_EQ(unbounded.status, 0) << unbounded.err;
  EXPECT_NE(unbounded.out.find("  box: x1 in [-10, 10], x2 in [-10, 10], u1 in [-1, 1] (of the conversion; the regions carry no bound rows)\n"),
            std::string::npos) << unbounded.out;
  // The same conversion written as .mat leaves info no box to report, so it prints unknown.
  ASSERT_EQ(run("convert '" + example("two_mode_rotation.json") + "' --xmax 10 --umax 1 -q --no-bounds -o two.mat").status, 0);
  EXPECT_NE(run("info two.mat").out.find("  box: unknown (the regions carry no bound rows)\n"), std::string::npos);
  const RunResult mld = run("info '" + model + "'");
  EXPECT_EQ(mld.status, 0) << mld.err;
  EXPECT_NE(mld.out.find(": MLD model: nd = 2 binary and nz = 1 real auxiliary variables, ne = 9 inequality rows\n"
                         "  state x: nx = 2 (x1 real, x2 binary); input u: nu = 2 (u1 real, u2 binary)\n"),
            std::string::npos)
      << mld.out;
  // A compiled model's names name its variables, in the model's summary and in the result's.
  ASSERT_EQ(run("compile '" + example("tank_overflow.hys") + "' -o tank.json").status, 0);
  EXPECT_NE(run("info tank.json").out.find("  state x: nx = 1 (h real); input u: nu = 2 (Q real, valve binary)\n"),
            std::string::npos) << run("info tank.json").out;
  ASSERT_EQ(run("convert tank.json --box model -q -o tankpwa.json").status, 0);
  const RunResult named = run("info tankpwa.json");
  EXPECT_NE(named.out.find("  state x: nx = 1 (h real); input u: nu = 2 (Q real, valve binary)\n  box: h in ["),
            std::string::npos) << named.out;
  write("bad.json", "{\"x\": 1}");
  // Well-formed JSON that is neither a model nor a result must still fail, with status 1.
  EXPECT_EQ(run("info bad.json").status, 1);
}

}  // namespace
}  // namespace tessela::cli
