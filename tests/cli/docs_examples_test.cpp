// Runs every "$ tessela ..." example of docs/cli.md in order, in one scratch directory that
// sees the examples/ folder, and compares the printed text with the page, so that the page
// cannot drift from the tool. Only the elapsed time of the report is free.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli_runner.h"

namespace tessela::cli {
namespace {

using testing::CliTest;
using testing::RunResult;

struct DocExample {
  std::string args;            // after "$ tessela "
  std::string out, err;        // expected texts
  bool hasOut = false, hasErr = false;
};

// Example commands are the fenced lines that start with "$ tessela "; the lines after one,
// up to the next command or the fence, are its standard output, or its standard error after
// a line "(standard error)". An example that shows standard error alone leaves standard
// output unchecked.
std::vector<DocExample> examplesOf(const std::string& page) {
  std::vector<DocExample> out;
  std::istringstream in(page);
  std::string line;
  bool fenced = false, inErr = false;
  DocExample* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      current = nullptr;
      continue;
    }
    if (!fenced) continue;
    if (line.rfind("$ tessela ", 0) == 0) {
      out.emplace_back();
      out.back().args = line.substr(10);
      current = &out.back();
      inErr = false;
      while (!current->args.empty() && current->args.back() == '\\' && std::getline(in, line))
        current->args = current->args.substr(0, current->args.size() - 1) + line;
      continue;
    }
    if (!current) continue;
    if (line == "(standard error)") {
      inErr = true;
      current->hasErr = true;
      continue;
    }
    (inErr ? current->err : current->out) += line + "\n";
    if (!inErr) current->hasOut = true;
  }
  return out;
}

std::string withFreeTiming(const std::string& s) {
  return std::regex_replace(s, std::regex("Elapsed time to compute TESSELA: *[0-9.]+ s"),
                            "Elapsed time to compute TESSELA: (time) s");
}

TEST_F(CliTest, EveryExampleOfTheToolsPagePrintsWhatThePageShows) {
  std::filesystem::create_directory_symlink(TESSELA_EXAMPLES, path("examples"));
  const std::vector<DocExample> examples = examplesOf(slurp(TESSELA_CLI_DOCS));
  ASSERT_GE(examples.size(), 4u);
  for (const DocExample& e : examples) {
    SCOPED_TRACE("tessela " + e.args);
    const RunResult r = run(e.args);
    if (e.hasOut || !e.hasErr) {
      EXPECT_EQ(withFreeTiming(r.out), withFreeTiming(e.out));
    }
    if (e.hasErr) {
      EXPECT_EQ(r.err, e.err);
    }
  }
}

}  // namespace
}  // namespace tessela::cli
