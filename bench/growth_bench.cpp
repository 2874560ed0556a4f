// How a conversion grows with the number of regions: the generated chains (2^K regions, one
// binary input of the mode logic) and grids (K x K cells, 2 (K - 1) binary variables) from about
// a thousand to 65,536 regions, each converted with the default greedy merge and its record
// written, in a child process of its own. Per model: the regions, the wall and CPU time, the
// peak resident set, the time inside the LP and MILP solver functions (timed wrappers of the
// same GLPK functions, as in convert_bench's solvers/ family) and outside them, and that outside
// time against regions * log2(regions), relative to the smallest model of the family; then the
// same phase by phase, from the progress callback's phase changes.
//
// Usage: growth_bench [--large] [--threads=N] [--write=mat|json|none] [chain:K|grid:K ...]
//   default models: chain 10 ... 13 and grid 32, 45, 64, 91 (1,024 to 8,281 regions);
//   --large adds chain 14 ... 16 and grid 128, 181, 256 (up to 65,536 regions, some
//   15 minutes at one thread);
//   --threads=N (default 1) converts on N threads with the library's own solver functions,
//   since replaced ones keep the exploration on the calling thread: no solver split then;
//   --write (default mat) writes the record as the tool does (a v7 MAT-file or JSON) into a
//   temporary directory, removed afterwards.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "io/model_files.h"
#include "model/mld.h"
#include "support/models.h"
#include "timed_solvers.h"

namespace tessela::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The phases as the progress callback names them, with the time before its first report in
// front and the writing of the record (done here, after the call) at the end.
constexpr std::array<const char*, 8> phaseNames = {
    "starting", "exploring", "closing gaps", "merging", "bound rows", "building the record",
    "writing", "other"};
constexpr std::size_t phaseCount = phaseNames.size();
constexpr std::size_t writingPhase = 6, otherPhase = 7;

std::size_t phaseIndex(const char* name) {
  for (std::size_t k = 1; k < writingPhase; ++k)
    if (std::strcmp(name, phaseNames[k]) == 0) return k;
  return otherPhase;
}

struct ModelSpec {
  std::string family;  // "chain" or "grid"
  int k = 0;
  std::string name() const { return family + "_" + std::to_string(k); }
};

// What a child sends back through its pipe (plain data).
struct Measure {
  bool ok = false;
  char error[512] = {};
  int regions = 0, nd = 0;
  bool solversTimed = false;
  double wall = 0, lpSeconds = 0, milpSeconds = 0;
  long lps = 0, milps = 0;
  std::array<double, phaseCount> phaseWall{}, phaseSolver{};
  // Filled in by the parent from the child's resource usage.
  double cpu = 0;
  long peakKib = 0;
  long peakBeforeWriteKib = 0;  // the child's own peak once the call has returned
};

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

struct Settings {
  int threads = 1;
  std::string write = "mat";
  std::string directory;  // where the records are written
};

// Splits the wall time between the phases at each phase change the callback reports, with the
// solver time by then, so that each phase gets its wall time and its time inside the solvers.
class PhaseClock {
 public:
  PhaseClock(Measure& m, const SolverClock& lp, const SolverClock& milp)
      : m_(m), lp_(lp), milp_(milp), start_(Clock::now()) {}
  void enter(std::size_t phase) {
    if (phase == current_) return;
    const double now = std::chrono::duration<double>(Clock::now() - start_).count();
    const double solver = lp_.seconds + milp_.seconds;
    m_.phaseWall[current_] += now - wallMark_;
    m_.phaseSolver[current_] += solver - solverMark_;
    wallMark_ = now;
    solverMark_ = solver;
    current_ = phase;
  }
  double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  Measure& m_;
  const SolverClock& lp_;
  const SolverClock& milp_;
  Clock::time_point start_;
  std::size_t current_ = 0;
  double wallMark_ = 0, solverMark_ = 0;
};

void convertAndWrite(const ModelSpec& spec, const Settings& settings, Measure& m) {
  const testing::TestModel model =
      spec.family == "chain" ? testing::chain(spec.k) : testing::grid(spec.k);
  m.nd = model.S.nd;
  const std::vector<Array> args = {mldToArray(model.S), Array::column(model.xmax),
                                   Array::column(model.umax), [&] {
                                     Array o = Array::record();
                                     o.setField("threads", Array::scalar(settings.threads));
                                     return o;
                                   }()};
  NullBuffer nothing;
  std::ostream sink(&nothing);
  EmbeddedHost host(sink);
  SolverClock lp, milp;
  m.solversTimed = settings.threads == 1;
  if (m.solversTimed) {
    host.registerFunction("lpsolve", std::make_shared<TimedLpsolve>(lp));
    host.registerFunction("miqp3_naf", std::make_shared<TimedMiqp3Naf>(milp, true));
  }
  PhaseClock phases(m, lp, milp);
  host.setProgress([&phases](const Progress& p) { phases.enter(phaseIndex(p.phase)); });
  const std::vector<Array> out = gateway::callTessela(host, 1, args);
  phases.enter(writingPhase);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  m.peakBeforeWriteKib = usage.ru_maxrss;
  if (settings.write != "none") {
    const std::string path =
        settings.directory + "/" + spec.name() + (settings.write == "json" ? ".json" : ".mat");
    io::ConversionResult result;
    result.P = out.front();
    result.MILPiter = host.global("MILPiter");
    result.LPiter = host.global("LPiter");
    result.REGiter = host.global("REGiter");
    io::writeResult(path, result);
    std::remove(path.c_str());
  }
  phases.enter(otherPhase);
  m.wall = phases.elapsed();
  m.regions = static_cast<int>(out.front().field("n").scalarValue());
  m.lpSeconds = lp.seconds;
  m.milpSeconds = milp.seconds;
  m.lps = lp.calls;
  m.milps = milp.calls;
  m.ok = true;
}

// Runs one model in a child process; its peak resident set and CPU time are the child's own.
Measure runChild(const ModelSpec& spec, const Settings& settings) {
  Measure m;
  int fds[2];
  if (pipe(fds) != 0) {
    std::snprintf(m.error, sizeof m.error, "pipe: %s", std::strerror(errno));
    return m;
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    std::snprintf(m.error, sizeof m.error, "fork: %s", std::strerror(errno));
    return m;
  }
  if (child == 0) {
    close(fds[0]);
    try {
      convertAndWrite(spec, settings, m);
    } catch (const std::exception& e) {
      std::snprintf(m.error, sizeof m.error, "%s", e.what());
    }
    const char* p = reinterpret_cast<const char*>(&m);
    std::size_t left = sizeof m;
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    std::_Exit(m.ok ? 0 : 1);
  }
  close(fds[1]);
  char* p = reinterpret_cast<char*>(&m);
  std::size_t got = 0;
  while (got < sizeof m) {
    const ssize_t n = read(fds[0], p + got, sizeof m - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (got != sizeof m) {
    m = Measure();
    std::snprintf(m.error, sizeof m.error, "the child ended without a result (status %d)", status);
    return m;
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
  m.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  m.peakKib = usage.ru_maxrss;
  return m;
}

double nLogN(int n) { return n > 1 ? n * std::log2(static_cast<double>(n)) : 1.0; }

struct Row {
  ModelSpec spec;
  Measure m;
};

double outside(const Measure& m) { return m.wall - m.lpSeconds - m.milpSeconds; }

// The first (smallest) model of each family is the reference of the relative columns.
const Row* reference(const std::vector<Row>& rows, const std::string& family) {
  for (const Row& r : rows)
    if (r.spec.family == family && r.m.ok) return &r;
  return nullptr;
}

void printModelHeader(const Settings& s) {
  std::printf("\nOne conversion per model (%d thread%s, greedy merge, record written as %s);\n"
              "\"outside\": wall time less the time inside lpsolve and miqp3_naf; \"rel\": relative to\n"
              "the family's smallest model (outside/(n log2 n), and wall per region per binary "
              "variable nd);\n\"call MiB\": the peak resident set by the end of the call, \"peak MiB\": "
              "with the record written.\n\n",
              s.threads, s.threads == 1 ? "" : "s", s.write.c_str());
  std::printf("%-10s %7s %4s %9s %9s %8s %8s %9s %8s %9s %9s %9s %11s %8s %10s %7s\n", "model",
              "regions", "nd", "wall s", "CPU s", "call MiB", "peak MiB", "LPs", "MILPs", "LP s", "MILP s",
              "outside s", "outside us/r", "rel nlogn", "wall ms/r", "rel /nd");
  std::fflush(stdout);
}

void printModelRow(const Row& r, const std::vector<Row>& rows) {
  const Measure& m = r.m;
  if (!m.ok) {
    std::printf("%-10s failed: %s\n", r.spec.name().c_str(), m.error);
    std::fflush(stdout);
    return;
  }
  const Row* ref = reference(rows, r.spec.family);
  const double n = m.regions;
  const double perRegion = m.wall / n;
  const double relNd = ref ? (perRegion / m.nd) / (ref->m.wall / ref->m.regions / ref->m.nd) : 1;
  if (m.solversTimed) {
    const double relOutside =
        ref ? (outside(m) / nLogN(m.regions)) / (outside(ref->m) / nLogN(ref->m.regions)) : 1;
    std::printf("%-10s %7d %4d %9.2f %9.2f %8.0f %8.0f %9ld %8ld %9.2f %9.2f %9.2f %11.1f %8.2f %10.3f %7.2f\n",
                r.spec.name().c_str(), m.regions, m.nd, m.wall, m.cpu, m.peakBeforeWriteKib / 1024.0,
                m.peakKib / 1024.0, m.lps,
                m.milps, m.lpSeconds, m.milpSeconds, outside(m), 1e6 * outside(m) / n, relOutside,
                1e3 * perRegion, relNd);
  } else {
    std::printf("%-10s %7d %4d %9.2f %9.2f %8.0f %8.0f %9s %8s %9s %9s %9s %11s %8s %10.3f %7.2f\n",
                r.spec.name().c_str(), m.regions, m.nd, m.wall, m.cpu, m.peakBeforeWriteKib / 1024.0,
                m.peakKib / 1024.0, "-",
                "-", "-", "-", "-", "-", "-", 1e3 * perRegion, relNd);
  }
  std::fflush(stdout);
}

// Phase by phase: wall seconds, and the outside time against n log2 n relative to the family's
// smallest model (only for phases that take at least a millisecond there).
void printPhases(const std::vector<Row>& rows) {
  std::vector<std::size_t> shown;
  for (std::size_t k = 0; k < phaseCount; ++k)
    for (const Row& r : rows)
      if (r.m.ok && r.m.phaseWall[k] >= 0.0005) {
        shown.push_back(k);
        break;
      }
  std::printf("\nPhase by phase: wall s (outside the solvers s, outside/(n log2 n) rel)\n\n%-10s %7s",
              "model", "regions");
  for (std::size_t k : shown) std::printf(" %28s", phaseNames[k]);
  std::printf("\n");
  for (const Row& r : rows) {
    if (!r.m.ok) continue;
    const Row* ref = reference(rows, r.spec.family);
    std::printf("%-10s %7d", r.spec.name().c_str(), r.m.regions);
    for (std::size_t k : shown) {
      const double wall = r.m.phaseWall[k];
      char cell[64];
      if (!r.m.solversTimed) {
        std::snprintf(cell, sizeof cell, "%.3f", wall);
      } else {
        const double out = wall - r.m.phaseSolver[k];
        const double refOut = ref->m.phaseWall[k] - ref->m.phaseSolver[k];
        if (refOut >= 0.001)
          std::snprintf(cell, sizeof cell, "%.3f (%.3f, %.2f)", wall, out,
                        (out / nLogN(r.m.regions)) / (refOut / nLogN(ref->m.regions)));
        else
          std::snprintf(cell, sizeof cell, "%.3f (%.3f, -)", wall, out);
      }
      std::printf(" %28s", cell);
    }
    std::printf("\n");
  }
}

bool parseModel(const std::string& arg, ModelSpec& spec) {
  const std::size_t colon = arg.find(':');
  if (colon == std::string::npos) return false;
  spec.family = arg.substr(0, colon);
  if (spec.family != "chain" && spec.family != "grid") return false;
  char* end = nullptr;
  const long k = std::strtol(arg.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || k < 2 || k > 1000) return false;
  spec.k = static_cast<int>(k);
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: growth_bench [--large] [--threads=N] [--write=mat|json|none] "
               "[chain:K|grid:K ...]\n");
  return 2;
}

}  // namespace
}  // namespace tessela::bench

int main(int argc, char** argv) {
  using namespace tessela::bench;
  Settings settings;
  bool large = false;
  std::vector<ModelSpec> models;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    ModelSpec spec;
    if (arg == "--large") {
      large = true;
    } else if (arg.rfind("--threads=", 0) == 0) {
      settings.threads = std::atoi(arg.c_str() + 10);
      if (settings.threads < 1) return usage();
    } else if (arg.rfind("--write=", 0) == 0) {
      settings.write = arg.substr(8);
      if (settings.write != "mat" && settings.write != "json" && settings.write != "none")
        return usage();
    } else if (parseModel(arg, spec)) {
      models.push_back(spec);
    } else {
      std::fprintf(stderr, "growth_bench: unknown argument '%s'\n", arg.c_str());
      return usage();
    }
  }
  if (models.empty()) {
    for (int k = 10; k <= (large ? 16 : 13); ++k) models.push_back({"chain", k});
    for (int k : {32, 45, 64, 91, 128, 181, 256})
      if (large || k <= 91) models.push_back({"grid", k});
  }
  char directory[] = "/tmp/growth_bench.XXXXXX";
  if (settings.write != "none") {
    if (!mkdtemp(directory)) {
      std::perror("growth_bench: mkdtemp");
      return 1;
    }
    settings.directory = directory;
  }
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3)
    std::printf("load average at the start: %.1f %.1f %.1f on %ld cores\n", load[0], load[1], load[2],
                sysconf(_SC_NPROCESSORS_ONLN));
  printModelHeader(settings);
  std::vector<Row> rows;
  int failures = 0;
  for (const ModelSpec& spec : models) {
    rows.push_back({spec, runChild(spec, settings)});
    if (!rows.back().m.ok) ++failures;
    printModelRow(rows.back(), rows);
  }
  printPhases(rows);
  if (settings.write != "none") rmdir(directory);
  return failures ? 1 : 0;
}
