// Peak memory of one conversion per model, each in a child process of its own so that one
// model's peak does not hide another's: the growth of the resident set from just before the
// call to its peak (getrusage), per 1000 regions, the heap still in use after the call with the
// result held (mallinfo2: the record's own size) and the peak over that size.
// Usage: memory_probe [--threads=N] [--write=mat|json] [model names...] (default: all models,
// on the machine's cores). A name chain_K or grid_K that is not a benchmark model is generated
// (tests/support/models.h). --write also writes the record as the tool writes it, to a
// temporary file, within the measured peak.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <algorithm>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_models.h"
#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "io/model_files.h"
#include "model/mld.h"
#include "support/models.h"

namespace {

using tessela::Array;
using tessela::bench::BenchModel;

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// Resident set now, in KiB (the second field of /proc/self/statm, in pages).
long residentKib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The record written as the tool writes it (its writer reads the record where it is), to a
// temporary file that is removed again.
void writeRecord(const Array& P, const tessela::EmbeddedHost& host, const std::string& format) {
  const Array milps = host.global("MILPiter"), lps = host.global("LPiter"),
              examined = host.global("REGiter");
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("memory_probe_" + std::to_string(getpid()) + "." + format))
                               .string();
  tessela::io::writeVariables(path, {{"P", P}, {"MILPiter", milps}, {"LPiter", lps},
                                     {"REGiter", examined}});
  std::remove(path.c_str());
}

void probe(const BenchModel& m, int threads, const std::string& write) {
  NullBuffer nothing;
  std::ostream sink(&nothing);
  tessela::EmbeddedHost host(sink);
  const long before = residentKib();
  const std::size_t heapBefore = mallinfo2().uordblks;
  const auto start = std::chrono::steady_clock::now();
  Array options = Array::record();
  if (threads > 0) options.setField("threads", Array::scalar(threads));
  const auto out = tessela::gateway::callTessela(host, 1, {m.S, m.xmax, m.umax, options});
  const double heldMib =
      static_cast<double>(mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
  if (!write.empty()) writeRecord(out.front(), host, write);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double growthMib = static_cast<double>(peakKib() - before) / 1024.0;
  const double regions = out.front().field("n").scalarValue();
  std::printf("%-20s %8.0f %9.3f %12.2f %14.2f %12.2f %8.2f\n", m.name.c_str(), regions, seconds,
              growthMib, regions > 0 ? 1000.0 * growthMib / regions : 0.0, heldMib,
              heldMib > 0 ? growthMib / heldMib : 0.0);
  std::fflush(stdout);
}

// chain_K or grid_K, generated.
std::optional<BenchModel> generatedModel(const std::string& name) {
  const std::size_t bar = name.find('_');
  if (bar == std::string::npos) return std::nullopt;
  const std::string family = name.substr(0, bar);
  int k = 0;
  try {
    k = std::stoi(name.substr(bar + 1));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (k < 1 || (family != "chain" && family != "grid")) return std::nullopt;
  const tessela::testing::TestModel t =
      family == "chain" ? tessela::testing::chain(k) : tessela::testing::grid(k);
  return BenchModel{name, tessela::mldToArray(t.S), Array::column(t.xmax), Array::column(t.umax)};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> wanted;
  int threads = 0;
  std::string write;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg.rfind("--threads=", 0) == 0) {
      threads = std::stoi(arg.substr(10));
    } else if (arg.rfind("--write=", 0) == 0) {
      write = arg.substr(8);
      if (write != "mat" && write != "json") {
        std::fprintf(stderr, "memory_probe: --write=mat or --write=json, not %s\n", arg.c_str());
        return 2;
      }
    } else {
      wanted.push_back(arg);
    }
  }
  std::vector<BenchModel> models;
  for (BenchModel& m : tessela::bench::benchModels())
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), m.name) != wanted.end())
      models.push_back(std::move(m));
  for (const std::string& name : wanted) {
    if (std::any_of(models.begin(), models.end(), [&](const BenchModel& m) { return m.name == name; }))
      continue;
    std::optional<BenchModel> m = generatedModel(name);
    if (!m) {
      std::fprintf(stderr, "memory_probe: no model '%s'\n", name.c_str());
      return 2;
    }
    models.push_back(std::move(*m));
  }
  std::printf("%-20s %8s %9s %12s %14s %12s %8s\n", "model", "regions", "seconds", "peak+ MiB",
              "MiB/1000 reg", "record MiB", "ratio");
  std::fflush(stdout);
  int failures = 0;
  for (const BenchModel& m : models) {
    const pid_t child = fork();
    if (child == 0) {
      probe(m, threads, write);
      std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s: the probe failed\n", m.name.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
