// Whole conversions of the example models: wall time per conversion, MILPs and LPs solved,
// and the share of the time spent inside the GLPK-backed solver functions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <streambuf>

#include "driver/tessela.h"
#include "hostapi/embedded_host.h"
#include "solver/glpk_solvers.h"
#include "support/json_model.h"

namespace tessela {
namespace {

struct SolverClock {
  double seconds = 0;
  long calls = 0;
};

class Stopwatch {
 public:
  explicit Stopwatch(SolverClock& c) : clock_(c), start_(std::chrono::steady_clock::now()) {}
  ~Stopwatch() {
    clock_.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    ++clock_.calls;
  }

 private:
  SolverClock& clock_;
  std::chrono::steady_clock::time_point start_;
};

class TimedLpsolve : public LpsolveFunction {
 public:
  explicit TimedLpsolve(SolverClock& c) : clock_(c), inner_(makeGlpkLpsolve()) {}
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    Stopwatch w(clock_);
    return inner_->solve(c, A, b, x0, lpsolver);
  }

 private:
  SolverClock& clock_;
  std::shared_ptr<LpsolveFunction> inner_;
};

class TimedMiqp3Naf : public Miqp3NafFunction {
 public:
  explicit TimedMiqp3Naf(SolverClock& c) : clock_(c), inner_(makeGlpkMiqp3Naf()) {}
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string& name) override {
    Stopwatch w(clock_);
    return inner_->solve(H, f, A, b, ivar, name);
  }

 private:
  SolverClock& clock_;
  std::shared_ptr<Miqp3NafFunction> inner_;
};

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void convertExample(benchmark::State& state, const char* name, Vector xmax, Vector umax) {
  const Array S = testing::arrayFromJsonFile(testing::examplePath(name));
  NullBuffer nothing;
  std::ostream sink(&nothing);
  SolverClock lp, milp;
  double wall = 0;
  long conversions = 0;
  int regions = 0;
  for (auto _ : state) {
    EmbeddedHost host(sink);
    host.registerFunction("lpsolve", std::make_shared<TimedLpsolve>(lp));
    host.registerFunction("miqp3_naf", std::make_shared<TimedMiqp3Naf>(milp));
    Context ctx(host);
    ctx.globals().importFrom(host);
    const auto start = std::chrono::steady_clock::now();
    const auto out = tessela_entry(
        ctx, 1, {S, Array::column(xmax), Array::column(umax), Array()});
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++conversions;
    regions = static_cast<int>(out.front().field("n").scalarValue());
    benchmark::DoNotOptimize(out);
  }
  const double n = static_cast<double>(conversions);
  state.counters["MILPs"] = static_cast<double>(milp.calls) / n;
  state.counters["LPs"] = static_cast<double>(lp.calls) / n;
  state.counters["regions"] = regions;
  state.counters["glpk_share"] = wall > 0 ? (lp.seconds + milp.seconds) / wall : 0;
}

Vector vec(std::initializer_list<double> l) {
  Vector v(static_cast<Index>(l.size()));
  Index k = 0;
  for (double d : l) v(k++) = d;
  return v;
}

BENCHMARK_CAPTURE(convertExample, two_mode_rotation, "two_mode_rotation", vec({10, 10}),
                  vec({1}))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertExample, tank_valve, "tank_valve", vec({10, 1}), vec({1, 1}))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertExample, coulomb_friction, "coulomb_friction", vec({10, 10}),
                  vec({1}))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessela

BENCHMARK_MAIN();
