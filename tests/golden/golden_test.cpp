// Every stored conversion must come out byte for byte as stored: text, record and counters,
// at every thread count of the exploration.
// TESSELA_GOLDEN_UPDATE=1 rewrites the stored files instead; do that only when a change is
// meant to give a different result, and say so in the commit.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "explore/schedule.h"
#include "golden/golden_cases.h"

namespace tessela::golden {
namespace {

std::string storedPath(const std::string& name) {
  return std::string(TESSELA_GOLDEN_DIR) + "/" + name + ".golden";
}

bool updating() {
  const char* v = std::getenv("TESSELA_GOLDEN_UPDATE");
  return v != nullptr && std::string(v) == "1";
}

// The part of `text` that starts at the line "==== <section>" and ends before the next one.
std::string section(const std::string& text, const std::string& name) {
  const std::string head = "==== " + name + "\n";
  const std::size_t start = text.find(head);
  if (start == std::string::npos) return "(no section " + name + ")";
  const std::size_t end = text.find("\n==== ", start + head.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// The first line at which two texts differ, for the failure message.
std::string firstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "(texts differ only in line ends)";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + ":\n  stored: " + (ha ? la : "(end)") +
             "\n  now:    " + (hb ? lb : "(end)");
  }
}

// Compares a run with the stored file, section by section. Only the sequential run rewrites
// it.
void expectStored(const std::string& name, const std::string& got, int threads) {
  const std::string path = storedPath(name);
  if (updating()) {
    if (threads == 1) std::ofstream(path, std::ios::binary) << got;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no stored output " << path
                  << " (a new case: run once with TESSELA_GOLDEN_UPDATE=1)";
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string want = ss.str();
  for (const char* part : {"text", "record", "counters"}) {
    const std::string w = section(want, part), g = section(got, part);
    EXPECT_TRUE(w == g) << name << " on " << threads << " threads: the " << part
                        << " differs at " << firstDifference(w, g);
  }
  EXPECT_TRUE(want == got) << name << " on " << threads << " threads: the stored file differs";
}

// One thread is the sequential exploration; the last count is the machine's cores.
const int threadCounts[] = {1, 2, 4, machineThreads()};

class GoldenTest : public ::testing::TestWithParam<std::tuple<GoldenCase, int>> {};

TEST_P(GoldenTest, ConversionIsAsStored) {
  const auto& [c, threads] = GetParam();
  Array extra = Array::record();
  extra.setField("threads", Array::scalar(threads));
  expectStored(c.name, runCase(c, extra), threads);
}

INSTANTIATE_TEST_SUITE_P(Models, GoldenTest,
                         ::testing::Combine(::testing::ValuesIn(goldenCases()),
                                            ::testing::ValuesIn(threadCounts)),
                         [](const ::testing::TestParamInfo<std::tuple<GoldenCase, int>>& param) {
                           std::string n = std::get<0>(param.param).name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           const int threads = std::get<1>(param.param);
                           return n + (param.index % std::size(threadCounts) + 1 ==
                                               std::size(threadCounts)
                                           ? "_all_threads"
                                           : "_" + std::to_string(threads) + "_threads");
                         });

// With TESSELA_MODE_SEARCH_VERIFY=1 every mode the search reads from the rows is checked
// against the MILP's (an error when they differ), and the output is still the stored one.
class VerifiedModeSearch : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override { setenv("TESSELA_MODE_SEARCH_VERIFY", "1", 1); }
  void TearDown() override { unsetenv("TESSELA_MODE_SEARCH_VERIFY"); }
};

TEST_P(VerifiedModeSearch, ConversionIsAsStored) {
  if (updating()) GTEST_SKIP();
  for (int threads : {1, machineThreads()}) {
    Array extra = Array::record();
    extra.setField("threads", Array::scalar(threads));
    expectStored(GetParam().name, runCase(GetParam(), extra), threads);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, VerifiedModeSearch, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                           std::string n = param.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace tessela::golden
