// The growth of the equality search with the number of rows, on the rows of a model whose
// auxiliary variables are each pinned by z <= 0 and -z <= 0 (tests/support's pinnedAux):
//   equalityRows/<rows>   the pairing of the mode region's rows on its own (M = [E3 -E4 -E1]
//                         and the right-hand sides, as the mode region builds them);
//   equalityRows/narrow/<rows>  the same number of rows over 6 columns (random integer rows,
//                         each with its opposite): the pairing without the reading of a dense
//                         matrix whose width grows with the rows;
//   convert/<aux>         the whole conversion of that model, one thread, 50 to 5000
//                         auxiliary variables (figures before and after in bench/README.md).
// The row counts go from 100 to about 10,000 (5000 auxiliary variables).
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "poly/implicit_equalities.h"
#include "support/models.h"
#include "tessela/tessela.h"

namespace tessela::bench {
namespace {

// The rows of z of pinnedAux(n) over (z, xr, ur), as the mode region pairs them.
std::pair<Matrix, Vector> pinnedRows(int n) {
  const MldSystem S = testing::pinnedAux(n).S;
  Matrix M(S.ne, S.nz + S.nxr + S.nur);
  M << S.E3, -S.E4.leftCols(S.nxr), -S.E1.leftCols(S.nur);
  return {M, S.E5};
}

void equalityRowsGrowth(benchmark::State& state) {
  const auto [M, b] = pinnedRows(static_cast<int>(state.range(0)) / 2);
  std::size_t found = 0;
  for (auto _ : state) {
    const EqualityRows eq = equalityRows(M, b, 1e-7);
    found = eq.rows.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(M.rows());
  state.counters["equalities"] = static_cast<double>(found);
  state.SetComplexityN(M.rows());
}
BENCHMARK(equalityRowsGrowth)
    ->Name("equalityRows")
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void narrowGrowth(benchmark::State& state) {
  const Index m = state.range(0);
  std::mt19937 gen(1);
  Matrix M(m, 5);
  Vector b(m);
  for (Index i = 0; i + 1 < m; i += 2) {
    for (Index k = 0; k < 5; ++k) M(i, k) = static_cast<double>(gen() % 21u) - 10;
    b(i) = static_cast<double>(gen() % 21u) - 10;
    M.row(i + 1) = -M.row(i);
    b(i + 1) = -b(i);
  }
  if (m % 2) M.row(m - 1).setOnes(), b(m - 1) = 1;
  std::size_t found = 0;
  for (auto _ : state) {
    found = equalityRows(M, b, 1e-7).rows.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["equalities"] = static_cast<double>(found);
  state.SetComplexityN(m);
}
BENCHMARK(narrowGrowth)
    ->Name("equalityRows/narrow")
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void convertGrowth(benchmark::State& state) {
  const testing::TestModel m = testing::pinnedAux(static_cast<int>(state.range(0)));
  ConvertOptions options;
  options.threads = 1;
  double regions = 0;
  for (auto _ : state) {
    std::ostringstream out;
    regions = convert(m.S, m.xmax, m.umax, options, out).pwa.n();
  }
  state.counters["rows"] = m.S.ne;
  state.counters["regions"] = regions;
}
BENCHMARK(convertGrowth)
    ->Name("convert")
    ->Arg(50)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(2000)
    ->Arg(3000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tessela::bench

BENCHMARK_MAIN();
