// Runs the built tessela tool in a scratch directory and collects its status and output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tessela::cli::testing {

// status stays -1 unless the shell exits normally, so a test that expects 0, 1, 2 or 3 also fails
// when the shell is killed by a signal.
struct RunResult {
  int status = -1;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs that run at the same time apart, and the test name keeps
    // the tests of one program apart.
    dir = std::filesystem::temp_directory_path() /
          ("tessela_cli_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  static std::string example(const std::string& name) { return std::string(TESSELA_EXAMPLES) + "/" + name; }
  static std::string fixture(const std::string& name) { return std::string(TESSELA_CLI_FIXTURES) + "/" + name; }

  // A file that cannot be opened gives an empty string, which run relies on when standard output
  // went elsewhere.
  static std::string slurp(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // `args` is passed to the shell as written; standard output goes to `stdoutTo`.
  RunResult run(const std::string& args, const std::string& stdoutTo = ".stdout") const {
    // The cd makes relative file names in args, and a relative stdoutTo, land in the scratch
    // directory. Both paths are quoted for the shell, but args is not, so callers quote their own
    // file names.
    const std::string cmd = "cd '" + dir.string() + "' && '" + TESSELA_CLI + "' " + args +
                            " > " + stdoutTo + " 2> .stderr";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    // std::system returns a wait status, not the exit code: on Linux an exit with 3 arrives as
    // 768, and WEXITSTATUS turns it back into 3.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(path(".stdout"));
    r.err = slurp(path(".stderr"));
    std::filesystem::remove(path(".stdout"));  // absent when stdout went elsewhere
    std::filesystem::remove(path(".stderr"));
    return r;
  }

  // File names in the scratch directory, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so without the sort a comparison with a fixed
    // list could fail by chance.
    std::sort(out.begin(), out.end());
    return out;
  }
};

inline bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace tessela::cli::testing
