// Every input of the fuzz corpus (the seeds and each crash the fuzzer found) through the
// fuzz targets' entry points: built with the normal compiler here, and with the sanitizers
// when the build has them (TESSELA_SANITIZE).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace tessela::io::fuzz {
namespace {

namespace fs = std::filesystem;

struct Target {
  const char* corpus;
  void (*entry)(const std::uint8_t*, std::size_t);
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCorpusInputIsReadOrRefusedWithAnError) {
  const fs::path dir = fs::path(TESSELA_FUZZ_CORPUS) / GetParam().corpus;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << dir;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NO_THROW(GetParam().entry(bytes.data(), bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values(Target{"json_reader", readJsonInput},
                                           Target{"mat_reader", readMatInput},
                                           Target{"pwa_record", checkPwaInput}),
                         [](const auto& param) { return std::string(param.param.corpus); });

}  // namespace
}  // namespace tessela::io::fuzz
