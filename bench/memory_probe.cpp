// Peak memory of one conversion per model, each in a child process of its own so that one
// model's peak does not hide another's: the growth of the resident set from just before the
// call to its peak (getrusage), per 1000 regions, and the heap still in use after the call
// with the result held (mallinfo2). Usage: memory_probe [--threads=N] [model names...]
// (default: all models, on the machine's cores).
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>

#include "bench_models.h"
#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"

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

void probe(const BenchModel& m, int threads) {
  NullBuffer nothing;
  std::ostream sink(&nothing);
  tessela::EmbeddedHost host(sink);
  const long before = residentKib();
  const std::size_t heapBefore = mallinfo2().uordblks;
  const auto start = std::chrono::steady_clock::now();
  Array options = Array::record();
  if (threads > 0) options.setField("threads", Array::scalar(threads));
  const auto out = tessela::gateway::callTessela(host, 1, {m.S, m.xmax, m.umax, options});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double heldMib =
      static_cast<double>(mallinfo2().uordblks - heapBefore) / (1024.0 * 1024.0);
  const double growthMib = static_cast<double>(peakKib() - before) / 1024.0;
  const double regions = out.front().field("n").scalarValue();
  std::printf("%-20s %8.0f %9.3f %12.2f %14.2f %12.2f\n", m.name.c_str(), regions, seconds,
              growthMib, regions > 0 ? 1000.0 * growthMib / regions : 0.0, heldMib);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::string> wanted;
  int threads = 0;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg.rfind("--threads=", 0) == 0)
      threads = std::stoi(arg.substr(10));
    else
      wanted.insert(arg);
  }
  std::printf("%-20s %8s %9s %12s %14s %12s\n", "model", "regions", "seconds", "peak+ MiB",
              "MiB/1000 reg", "held MiB");
  std::fflush(stdout);
  int failures = 0;
  for (const BenchModel& m : tessela::bench::benchModels()) {
    if (!wanted.empty() && !wanted.count(m.name)) continue;
    const pid_t child = fork();
    if (child == 0) {
      probe(m, threads);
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
