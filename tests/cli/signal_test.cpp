// SIGINT and SIGTERM sent to the tool during a conversion of several seconds (a chain of 12
// switched units, 4096 regions; one MILP of seconds) and while it writes its result: it ends promptly with 128 + the
// signal, says why, and leaves neither the output nor a temporary file behind.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "cli_runner.h"
#include "io/model_files.h"
#include "support/models.h"

extern char** environ;

namespace tessela::cli::testing {
namespace {

using Clock = std::chrono::steady_clock;

class SignalTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    io::writeVariables(path("chain.json"), {{"S", mldToArray(tessela::testing::chain(12).S)}});
  }

  // Starts the tool with stdout and stderr into files of the scratch directory.
  pid_t start(const std::string& threads, const std::string& out,
              const std::string& model = "chain.json --var S --xmax 10,1,1,1,1,1,1,1,1,1,1,1 --umax 1") {
    std::filesystem::remove(path(".stdout"));
    const std::string cmd = "cd '" + dir.string() + "' && exec '" + TESSELA_CLI + "' convert " +
                            model + " --threads " + threads + " -o " + out +
                            " > .stdout 2> .stderr";
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    return pid;
  }

  // Waits until the tool's stdout holds `mark` (at most 60 s).
  void waitFor(const std::string& mark) const {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!contains(slurp(path(".stdout")), mark) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  // Sends `sig` and returns the exit status and the seconds until the tool ended.
  static std::pair<int, double> stop(pid_t pid, int sig) {
    const auto sent = Clock::now();
    kill(pid, sig);
    int raw = 0;
    waitpid(pid, &raw, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, seconds};
  }

  std::vector<std::string> leftOver() const {
    std::vector<std::string> left;
    for (const std::string& f : files())
      if (f != "chain.json" && f != ".stdout" && f != ".stderr") left.push_back(f);
    return left;
  }
};

TEST_F(SignalTest, ASignalDuringTheExplorationEndsTheToolAtOnce) {
  for (const auto& [sig, threads] : {std::pair{SIGINT, "1"}, std::pair{SIGINT, "4"},
                                     std::pair{SIGTERM, "1"}, std::pair{SIGTERM, "4"}}) {
    const pid_t pid = start(threads, "out.mat");
    waitFor("Examining region 200 ");
    const auto [status, seconds] = stop(pid, sig);
    EXPECT_EQ(status, 128 + sig) << threads << " threads";
    // Measured: 0.01 to 0.1 s; the bound leaves room for a loaded machine.
    EXPECT_LT(seconds, 3.0) << threads << " threads";
    EXPECT_EQ(slurp(path(".stderr")), "Error: The conversion was interrupted.\n");
    EXPECT_FALSE(contains(slurp(path(".stdout")), "Total number of regions"));
    EXPECT_EQ(leftOver(), std::vector<std::string>{}) << threads << " threads";
  }
}

// One MILP of seconds: x(k+1) = x/2 + u with the rows 2 (d1 + ... + d19) = 19, which no
// binary combination meets and branch and bound proves only after some 2^19 nodes.
std::string longMilpModel() {
  const int n = 19;
  std::string twos, minus;
  for (int k = 0; k < n; ++k) {
    twos += std::string(k ? ", " : "") + "2";
    minus += std::string(k ? ", " : "") + "-2";
  }
  return "{\"nx\": 1, \"nxr\": 1, \"nxb\": 0, \"nu\": 1, \"nur\": 1, \"nub\": 0, \"nd\": " +
         std::to_string(n) + ", \"nz\": 0, \"ne\": 2, \"A\": 0.5, \"B1\": 1, \"B2\": [[" + twos +
         "]], \"B3\": {\"size\": [1, 0], \"data\": []}, \"E1\": [0, 0], \"E2\": [[" + twos +
         "], [" + minus + "]], \"E3\": {\"size\": [2, 0], \"data\": []}, \"E4\": [0, 0], \"E5\": [" +
         std::to_string(n) + ", " + std::to_string(-n) + "]}";
}

// The signal meets the mode search's one long MILP, at any thread count: the search stops at
// its next node.
TEST_F(SignalTest, ASignalDuringOneLongMilpEndsTheToolAtOnce) {
  std::ofstream(path("milp.json")) << longMilpModel();
  for (const auto& [sig, threads] : {std::pair{SIGINT, "1"}, std::pair{SIGINT, "4"},
                                     std::pair{SIGTERM, "1"}, std::pair{SIGTERM, "4"}}) {
    const pid_t pid = start(threads, "out.json", "milp.json --xmax 1 --umax 1");
    // Well inside the MILP, which the tool reports only once it is done on more threads.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto [status, seconds] = stop(pid, sig);
    EXPECT_EQ(status, 128 + sig) << threads << " threads";
    // Measured: 0.01 s; the whole MILP takes over 10 s.
    EXPECT_LT(seconds, 3.0) << threads << " threads";
    EXPECT_EQ(slurp(path(".stderr")), "Error: The conversion was interrupted.\n");
  }
}

// Whether the signal meets the write itself or its last moments, no temporary file stays and
// the output is either absent or the complete one.
TEST_F(SignalTest, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  const pid_t pid = start("4", "out.json");
  waitFor("Total number of regions");
  const auto [status, seconds] = stop(pid, SIGINT);
  EXPECT_LT(seconds, 3.0);
  const std::vector<std::string> left = leftOver();
  if (status == 130) {
    EXPECT_EQ(left, std::vector<std::string>{});
  } else {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(left, std::vector<std::string>{"out.json"});
    EXPECT_EQ(io::readPwa(path("out.json")).n(), 4096);
  }
}

}  // namespace
}  // namespace tessela::cli::testing
