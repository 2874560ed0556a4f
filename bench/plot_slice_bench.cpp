// The geometry behind the plots on results of a thousand regions: the choice of the default
// slice (every region's Chebyshev centre tried as a slice), the regions' solids of a 3-D view,
// and the polygons of a plane. The results come from one conversion per model, made before
// timing starts.
#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <streambuf>

#include "plot/region_slice.h"
#include "plot/region_solid.h"
#include "plot/slice_choice.h"
#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "model/pwa.h"
#include "support/models.h"

namespace tessela::bench {
namespace {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

struct Converted {
  PwaSystem P;
  plot::Box box;
};

// chain_10: x1 and u1 real, nine binary states (1024 regions, two in any slice);
// grid_32: x1, x2, u1 real (1024 regions, all in the slice through 0).
const Converted& converted(const std::string& name) {
  static std::map<std::string, Converted> done;
  auto found = done.find(name);
  if (found != done.end()) return found->second;
  const testing::TestModel m = name == "chain_10" ? testing::chain(10) : testing::grid(32);
  NullBuffer nothing;
  std::ostream sink(&nothing);
  EmbeddedHost host(sink);
  const std::vector<Array> out =
      gateway::callTessela(host, 1, {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax)});
  Converted c{pwaFromArray(out.front()), {}};
  c.box = *plot::boxFromBoundRows(c.P);
  return done.emplace(name, std::move(c)).first->second;
}

void defaultSlice(benchmark::State& state, const std::string& name, std::vector<int> axes) {
  const Converted& c = converted(name);
  NullBuffer nothing;
  std::ostream sink(&nothing);
  EmbeddedHost host(sink);
  Context ctx(host);
  int shown = 0;
  for (auto _ : state) {
    const Vector at = plot::defaultSlice(ctx, c.P, axes, c.box);
    shown = plot::regionsInSlice(c.P, axes, at, c.box);
    benchmark::DoNotOptimize(at);
  }
  state.counters["regions"] = c.P.n();
  state.counters["shown"] = shown;
}

void solids(benchmark::State& state) {
  const Converted& c = converted("grid_32");
  const Vector at = Vector::Zero(c.box.lo.size());
  std::size_t faces = 0;
  for (auto _ : state) {
    faces = 0;
    for (const PwaRegion& R : c.P.regions) faces += plot::sliceRegionSolid(R, {0, 1, 2}, at, c.box.lo, c.box.hi).faces.size();
    benchmark::DoNotOptimize(faces);
  }
  state.counters["faces"] = static_cast<double>(faces);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("default_slice/chain_10", defaultSlice, "chain_10", std::vector<int>{0, 10})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("default_slice/grid_32", defaultSlice, "grid_32", std::vector<int>{0, 1})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("default_slice_3d/grid_32", defaultSlice, "grid_32", std::vector<int>{0, 2, 1})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("solids/grid_32", solids)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace tessela::bench

BENCHMARK_MAIN();
