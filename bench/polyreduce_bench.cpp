// One polyreduce of a 20-row polyhedron in 4 dimensions on the GLPK lpsolve: time per call and
// the number of LPs it solves.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "hostapi/embedded_host.h"
#include "poly/polyreduce.h"

namespace {

// The box |z_i| <= 1 and 12 cuts a z <= b with unit normals a: the deeper cuts are kept,
// the shallow ones (b beyond the box's reach) are redundant. Fixed seed, same rows each run.
void twentyRows(tessela::Matrix& A, tessela::Vector& B) {
  const int n = 4;
  A.resize(20, n);
  B.resize(20);
  A.topRows(n) = tessela::Matrix::Identity(n, n);
  A.middleRows(n, n) = -tessela::Matrix::Identity(n, n);
  B.head(2 * n).setOnes();
  std::mt19937 gen(12345);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> depth(0.8, 2.2);
  for (int k = 2 * n; k < 20; ++k) {
    for (int j = 0; j < n; ++j) A(k, j) = normal(gen);
    A.row(k).normalize();
    B(k) = depth(gen);
  }
}

// The argument is the LP solver code (1 is what the conversion uses by default).
void BM_polyreduce_20x4(benchmark::State& state) {
  const double lpsolver = static_cast<double>(state.range(0));
  std::ostringstream out;
  tessela::EmbeddedHost host(out);
  tessela::Context ctx(host);
  tessela::Matrix A;
  tessela::Vector B;
  twentyRows(A, B);
  tessela::PolyreduceResult r;
  for (auto _ : state) {
    r = tessela::polyreduce(ctx, A, B, lpsolver);
    benchmark::DoNotOptimize(r);
  }
  state.counters["lpsolved"] = r.lpsolved;
  state.counters["kept"] = static_cast<double>(r.keptrows.size());
}
BENCHMARK(BM_polyreduce_20x4)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
