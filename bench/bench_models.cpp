#include "bench_models.h"

#include "support/json_model.h"
#include "support/models.h"

namespace tessela::bench {

namespace {

BenchModel generated(const testing::TestModel& m) {
  return {m.name, mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax)};
}

}  // namespace

std::vector<BenchModel> benchModels() {
  std::vector<BenchModel> all;
  for (const auto& [name, box] : testing::exampleBoxes())
    all.push_back({name, testing::arrayFromJsonFile(testing::examplePath(name)),
                   Array::column(box.xmax), Array::column(box.umax)});
  all.push_back(generated(testing::thermostat()));
  all.push_back(generated(testing::tank3()));
  all.push_back(generated(testing::grid(10)));
  all.push_back(generated(testing::chain(8)));
  all.push_back(generated(testing::grid(30)));
  all.push_back(generated(testing::chain(10)));
  return all;
}

}  // namespace tessela::bench
