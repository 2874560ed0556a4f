// Whole conversions through the embedded host (gateway::callTessela), of the examples and of
// generated models up to more than a thousand regions. Two families:
//   convert/<model>  the host as a user has it: wall time, regions and the library's counters
//                    REGiter, MILPiter, LPiter;
//   solvers/<model>  lpsolve and miqp3_naf replaced by timed wrappers of the same GLPK
//                    functions (with the same walks): every LP and MILP solved (not only those
//                    LPiter counts, and not those settled from the rows), the time per LP
//                    inside lpsolve, the share of the wall time inside GLPK, how many
//                    GLPK optima were checked from their basis and how many rejected, and how
//                    many modes were read from the rows and how many found by the MILP;
//                    every_milp:1 solves the MILP of every mode search.
// convert/<model>/threads:N runs the exploration on N threads (1, 2, 4, 8 and the machine's
// cores) and reports its speed-up over the model's one-thread run. The solvers family replaces
// the host's solver functions, which keeps the exploration sequential.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>

#include "bench_models.h"
#include "explore/mode_search.h"
#include "explore/schedule.h"
#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "solver/glpk_optimality.h"
#include "timed_solvers.h"

namespace tessela::bench {
namespace {

using Clock = std::chrono::steady_clock;

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// The options record of every benchmarked call: the thread count of convert/, when it has one.
Array conversionOptions(const benchmark::State& state) {
  Array o = Array::record();
  if (state.range(0) > 0) o.setField("threads", Array::scalar(static_cast<double>(state.range(0))));
  return o;
}

// Wall seconds per conversion of each model's one-thread run, for the speed-up of the others
// (the one-thread run is registered, and so run, first).
std::map<std::string, double> oneThreadSeconds;

double global(EmbeddedHost& host, const char* name) { return host.global(name).scalarValue(); }

// One conversion; returns its wall time.
double convertOnce(EmbeddedHost& host, const BenchModel& m, const benchmark::State& state,
                   int& regions) {
  const auto start = Clock::now();
  const auto out =
      gateway::callTessela(host, 1, {m.S, m.xmax, m.umax, conversionOptions(state)});
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  regions = static_cast<int>(out.front().field("n").scalarValue());
  benchmark::DoNotOptimize(out);
  return wall;
}

void convert(benchmark::State& state, const BenchModel& m) {
  NullBuffer nothing;
  std::ostream sink(&nothing);
  int regions = 0;
  double regiter = 0, milpiter = 0, lpiter = 0, wall = 0;
  for (auto _ : state) {
    EmbeddedHost host(sink);
    wall += convertOnce(host, m, state, regions);
    regiter = global(host, "REGiter");
    milpiter = global(host, "MILPiter");
    lpiter = global(host, "LPiter");
  }
  state.counters["regions"] = regions;
  state.counters["REGiter"] = regiter;
  state.counters["MILPiter"] = milpiter;
  state.counters["LPiter"] = lpiter;
  const double perCall = wall / static_cast<double>(state.iterations());
  if (state.range(0) == 1) oneThreadSeconds[m.name] = perCall;
  const auto one = oneThreadSeconds.find(m.name);
  if (one != oneThreadSeconds.end() && perCall > 0) state.counters["speedup"] = one->second / perCall;
}

void solvers(benchmark::State& state, const BenchModel& m) {
  NullBuffer nothing;
  std::ostream sink(&nothing);
  SolverClock lp, milp;
  double wall = 0;
  int regions = 0;
  const glpk::OptimalityCounts before = glpk::optimalityCounts();
  const ModeSearchCounts searchesBefore = modeSearchCounts();
  for (auto _ : state) {
    EmbeddedHost host(sink);
    host.registerFunction("lpsolve", std::make_shared<TimedLpsolve>(lp));
    host.registerFunction("miqp3_naf", std::make_shared<TimedMiqp3Naf>(milp, state.range(1) == 0));
    wall += convertOnce(host, m, state, regions);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["regions"] = regions;
  state.counters["LPs"] = static_cast<double>(lp.calls) / n;
  state.counters["MILPs"] = static_cast<double>(milp.calls) / n;
  state.counters["us_per_LP"] = lp.calls ? 1e6 * lp.seconds / static_cast<double>(lp.calls) : 0;
  state.counters["us_per_MILP"] =
      milp.calls ? 1e6 * milp.seconds / static_cast<double>(milp.calls) : 0;
  state.counters["glpk_share"] = wall > 0 ? (lp.seconds + milp.seconds) / wall : 0;
  const glpk::OptimalityCounts after = glpk::optimalityCounts();
  state.counters["optima_checked"] = static_cast<double>(after.checked - before.checked) / n;
  state.counters["optima_rejected"] = static_cast<double>(after.rejected - before.rejected) / n;
  const ModeSearchCounts searches = modeSearchCounts();
  state.counters["modes_from_rows"] =
      static_cast<double>(searches.fromRows - searchesBefore.fromRows) / n;
  state.counters["modes_by_MILP"] =
      static_cast<double>(searches.byMilp - searchesBefore.byMilp) / n;
}

const int registered = [] {
  for (const BenchModel& m : benchModels()) {
    benchmark::RegisterBenchmark(("convert/" + m.name).c_str(), convert, m)
        ->ArgName("threads")
        ->Args({1})
        ->Args({2})
        ->Args({4})
        ->Args({8})
        ->Args({machineThreads()})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("solvers/" + m.name).c_str(), solvers, m)
        ->ArgNames({"", "every_milp"})
        ->Args({0, 0})
        ->Args({0, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}();

}  // namespace
}  // namespace tessela::bench

BENCHMARK_MAIN();
