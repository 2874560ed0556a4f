/*
 * Runs the command-line tool on example models and judges it by exit status and printed text. One
 * test converts a model to pwa.json, writes random input rows to a file and has the simulate
 * command step the model and the converted system side by side. The other covers a single good
 * step, a step the model cannot take and arguments the command refuses. The conversion has to come
 * first, since simulate reads the file it writes.
 */
#include <gtest/gtest.h>

#include <random>

#include "cli_runner.h"

namespace tessela::cli {
namespace {

using testing::CliTest;
using testing::contains;
using testing::RunResult;

struct SimulateCase {
  const char* file;
  const char* bounds;
  int nur, nub;
};

// The tank has a binary state and a binary input.
const SimulateCase examples[] = {
    {"two_mode_rotation.json", "--xmax 10 --umax 1", 1, 0},
    {"coulomb_friction.json", "--xmax 10 --umax 1", 1, 0},
    {"tank_valve.json", "--xmax 10,1 --umax 1,1", 1, 1},
};

TEST_F(CliTest, ModelAndPwaSystemTakeTheSame50Steps) {
  // With a fixed seed a failure repeats on the next run. The generator lives outside the loop, so
  // the next model continues the sequence instead of getting the same draws again.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const SimulateCase& c : examples) {
    SCOPED_TRACE(c.file);
    const std::string model = example(c.file);
    ASSERT_EQ(run("convert '" + model + "' " + c.bounds + " -q -o pwa.json").status, 0);
    std::string inputs = "# one step a line\n";
    // A row holds the real inputs first, then the binary ones: with nur = 1 and nub = 1, draws of
    // 0.25 and then -0.4 give "0.250000 0 ".
    for (int k = 0; k < 50; ++k) {
      for (int i = 0; i < c.nur; ++i) inputs += std::to_string(unit(gen)) + " ";
      for (int i = 0; i < c.nub; ++i) inputs += unit(gen) > 0 ? "1 " : "0 ";
      inputs += "\n";
    }
    write("inputs.txt", inputs);
    const RunResult r = run("simulate '" + model + "' --x0 3,0 --inputs inputs.txt --pwa pwa.json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\nstep 50: x = [")) << r.out;
    EXPECT_TRUE(contains(r.out, "\nPWA and MLD agree at all 50 steps\n")) << r.out;
  }
}

TEST_F(CliTest, SimulateNamesTheStepWhereTheModelFails) {
  const std::string model = example("two_mode_rotation.json");
  const RunResult one = run("simulate '" + model + "' --x0 3,-2 --u 0.5");
  EXPECT_EQ(one.status, 0) << one.err;
  // rfind with position 0 can match only at the start of the text, so this is a prefix test; the
  // values of z stay open.
  EXPECT_EQ(one.out.rfind("step 1: x = [3, -2], u = [0.5], delta = [1], z = [", 0), 0u) << one.out;
  // The model's rows bound x1 by 10: the rotation leaves that range in the second step.
  const RunResult out = run("simulate '" + model + "' --x0 9,9 --u 1 --steps 3");
  EXPECT_EQ(out.status, 1);
  EXPECT_TRUE(contains(out.err, "Error: step ")) << out.err;
  EXPECT_TRUE(contains(out.err, ": the MLD has no feasible (delta, z) at x = [")) << out.err;

  struct Usage {
    const char* args;
    const char* message;
  };
  const Usage usage[] = {
      {"--x0 1,2", "give the inputs: --u (once a step), --inputs FILE, or --steps N"},
      {"--x0 1,2 --u 1 --u 2 --steps 4", "--steps: holds one input"},
      {"--x0 1,2 --u 1,2", "the input of step 1 has 2 numbers; the model has nu = 1"},
      {"--x0 1,a --u 1", "--x0: 'a' is not a number"},
  };
  for (const Usage& u : usage) {
    const RunResult r = run("simulate '" + model + "' " + u.args);
    EXPECT_EQ(r.status, 2) << u.args;
    EXPECT_TRUE(contains(r.err, u.message)) << r.err;
  }
  const RunResult badX = run("simulate '" + model + "' --x0 1 --u 1");
  EXPECT_EQ(badX.status, 1);
  EXPECT_TRUE(contains(badX.err, "Error: x0 must hold nx = 2 numbers, not 1.")) << badX.err;
}

}  // namespace
}  // namespace tessela::cli
