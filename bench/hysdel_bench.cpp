// Compile time of HYSDEL text against the number of items: the chain of N tanks of
// examples/tank_chain.hys (3.0: vectors and FOR loops; 3 N items, 6 N rows), N set from
// outside as -D N=... would.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "tessela/hysdel.h"

namespace {

std::string chainText() {
  std::ifstream in(std::string(TESSELA_EXAMPLES_DIR) + "/tank_chain.hys");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void compileChain(benchmark::State& state) {
  const std::string text = chainText();
  tessela::HysdelOptions options;
  options.parameters["N"] = tessela::Matrix::Constant(1, 1, static_cast<double>(state.range(0)));
  int rows = 0;
  for (auto _ : state) {
    const tessela::HysdelModel m = tessela::compileHysdelText(text, options, "tank_chain.hys");
    rows = m.S.ne;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["items"] = static_cast<double>(3 * state.range(0));
  state.counters["rows"] = rows;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(compileChain)->RangeMultiplier(2)->Range(5, 640)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
