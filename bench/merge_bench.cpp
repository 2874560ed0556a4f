// The merge methods side by side: for each model, the regions of the exploration, after the
// greedy merge and after the optimal merge (with the minimum where it is known by hand), and
// the time of each merge; then the closing pass of gaps "close" and the merges after it; then
// the greedy merge of the coupled thermostats on 1 to 8 threads (with --large, also the four
// thermostats: 20,736 explored regions, about a minute on one thread).
// A timed program: one run per model, tables on standard output.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "explore/close_gaps.h"
#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "merge/greedy_merge.h"
#include "merge/optimal_merge.h"
#include "support/json_model.h"
#include "support/merge_models.h"
#include "support/models.h"

namespace tessela {
namespace {

struct Case {
  testing::TestModel model;
  int minimum = -1;  // -1: not known
};

double seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The exploration's regions, without merging and without the box rows.
PwaSystem explored(EmbeddedHost& host, const testing::TestModel& m) {
  Array options = Array::record();
  options.setField("merge", Array::text("none"));
  options.setField("bounds", Array::scalar(0));
  const std::vector<Array> out = gateway::callTessela(
      host, 1, {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax), options});
  return pwaFromArray(out.front());
}

std::vector<Case> cases() {
  std::vector<Case> c;
  auto vec = [](std::initializer_list<double> l) {
    Vector v(static_cast<Index>(l.size()));
    Index k = 0;
    for (double d : l) v(k++) = d;
    return v;
  };
  c.push_back({{"tank_valve", testing::exampleModel("tank_valve"), vec({10, 1}), vec({1, 1})}});
  c.push_back({testing::thermostat(), 9});
  c.push_back({testing::gaplessThermostat(), 6});
  for (unsigned seed : {1u, 2u, 3u}) c.push_back({testing::randomPwa(seed)});
  c.push_back({testing::chain(3)});
  c.push_back({testing::tank3()});
  c.push_back({testing::grid(4)});
  for (int lines : {4, 6, 8})
    for (unsigned seed = 1; seed <= 4; ++seed) c.push_back({testing::lineArrangement(lines, seed)});
  for (unsigned seed : {1u, 2u, 3u}) {
    const testing::Patchwork p = testing::patchwork(4, 4, seed);
    c.push_back({p.model, p.minimum()});
  }
  for (unsigned seed : {1u, 2u}) {
    const testing::Patchwork p = testing::patchwork(8, 8, seed);
    c.push_back({p.model, p.minimum()});
  }
  const testing::Patchwork large = testing::patchwork(16, 16, 5);
  c.push_back({large.model, large.minimum()});
  return c;
}

}  // namespace
}  // namespace tessela

int main(int argc, char** argv) {
  using namespace tessela;
  const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
  std::printf("%-22s %8s %7s %8s %8s %11s %12s %9s\n", "model", "explored", "greedy", "optimal",
              "minimum", "greedy [s]", "optimal [s]", "nodes");
  for (const Case& c : cases()) {
    std::ostringstream sink;
    EmbeddedHost host(sink, sink);
    const PwaSystem P = explored(host, c.model);
    Context ctx(host);
    ConversionOptions options;
    PwaSystem greedy;
    OptimalMergeResult optimal;
    const double tg = seconds([&] { greedy = greedyMerge(ctx, P, options).P; });
    const double to = seconds([&] { optimal = optimalMerge(ctx, P, options); });
    const std::string minimum = c.minimum < 0 ? "-" : std::to_string(c.minimum);
    std::printf("%-22s %8d %7d %8d %8s %11.4f %12.4f %9ld%s\n", c.model.name.c_str(), P.n(),
                greedy.n(), optimal.P.n(), minimum.c_str(), tg, to, optimal.nodes,
                optimal.cutShort ? " (budget reached)" : "");
  }
  std::printf("\n%-22s %8s %10s %8s %6s %7s %8s\n", "gaps close", "explored", "close [s]",
              "widened", "open", "greedy", "optimal");
  std::vector<testing::TestModel> slabbed = {testing::thermostat(), testing::slabPwa(3, 1, 1),
                                             testing::slabPwa(4, 2, 1), testing::toggle(),
                                             testing::lineArrangement(6, 1, 1e-6),
                                             testing::tank3(), testing::chain(8), testing::grid(10),
                                             testing::grid(30)};
  for (const testing::TestModel& m : slabbed) {
    std::ostringstream sink;
    EmbeddedHost host(sink, sink);
    PwaSystem P = explored(host, m);
    Context ctx(host);
    ConversionOptions options;
    options.gaps = "close";
    Vector half(m.xmax.size() + m.umax.size());
    half << m.xmax, m.umax;
    const int before = P.n();
    GapClosing closed;
    const double tc = seconds([&] { closed = closeGaps(ctx, m.S, P, half, options); });
    const int greedy = greedyMerge(ctx, P, options).P.n();
    const int optimal = optimalMerge(ctx, P, options).P.n();
    std::printf("%-22s %8d %10.4f %8d %6d %7d %8d\n", m.name.c_str(), before, tc, closed.moved,
                closed.refused, greedy, optimal);
  }

  // The greedy merge on threads: wall and CPU seconds of the calling process, and whether the
  // text and the regions are those of one thread.
  std::printf("\n%-22s %8s %7s %8s %9s %9s %6s\n", "greedy on threads", "explored", "greedy",
              "threads", "wall [s]", "CPU [s]", "same");
  std::vector<int> rooms = {2, 3};
  if (large) rooms.push_back(4);
  for (int k : rooms) {
    const testing::TestModel m = testing::coupledThermostats(k);
    std::ostringstream sink;
    EmbeddedHost host(sink, sink);
    const PwaSystem P = explored(host, m);
    std::string first;
    for (int threads : {1, 2, 4, 8}) {
      std::ostringstream text;
      EmbeddedHost quiet(text, text);
      Context ctx(quiet);
      ConversionOptions options;
      options.threads = threads;
      PwaSystem greedy;
      const std::clock_t cpu = std::clock();
      const double tg = seconds([&] { greedy = greedyMerge(ctx, P, options).P; });
      const double tc = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
      if (threads == 1) first = text.str();
      std::printf("%-22s %8d %7d %8d %9.3f %9.3f %6s\n", m.name.c_str(), P.n(), greedy.n(),
                  threads, tg, tc, text.str() == first ? "yes" : "NO");
    }
  }
  return 0;
}
