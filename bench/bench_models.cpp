/*
 * Builds the list of models that the conversion benchmarks register at start-up. Examples are
 * loaded from JSON and paired with their boxes; test models, including a random one assembled
 * here, pass through one conversion to host arrays. Both routes end in the same form, ready to be
 * passed as call arguments.
 */
#include "bench_models.h"

#include <random>

#include "support/json_model.h"
#include "support/mld_builder.h"
#include "support/models.h"

namespace tessela::bench {

namespace {

BenchModel generated(const testing::TestModel& m) {
  return {m.name, mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax)};
}

// A random PWA system of three real states and one real input: four random hyperplanes through
// the middle of the box (16 cells, each its own mode) switch random affine terms into the
// update. Fixed seed; binary fractions, as in tests/support.
testing::TestModel randomPwa3() {
  using testing::Lin;
  std::mt19937 gen(2026);
  // Gives a whole number from -r to r times step: draw(6, 0.125) lies in -0.75 ... 0.75. All draws
  // share one generator, so adding or moving one changes every later coefficient.
  auto draw = [&gen](int r, double step) {
    return static_cast<double>(static_cast<int>(gen() % static_cast<unsigned>(2 * r + 1)) - r) *
           step;
  };
  const int nx = 3, planes = 4;
  const Vector xmax = Vector::Constant(nx, 5.0), umax = Vector::Constant(1, 1.0);
  testing::MldBuilder m(nx, 0, 1, 0, xmax, umax);
  auto affine = [&](double constantTerm) {
    Lin e = testing::constant(constantTerm);
    for (int j = 0; j < nx; ++j) e = e + draw(6, 0.125) * m.x(j);
    return e + draw(8, 0.125) * m.u(0);
  };
  std::vector<Lin> next;
  for (int i = 0; i < nx; ++i) next.push_back(affine(0));
  for (int p = 0; p < planes; ++p) {
    Lin g = testing::constant(draw(4, 0.125));
    // The added 1 keeps the coefficient of x(p % 3) within 0.5 ... 1.5, so no plane degenerates.
    for (int j = 0; j < nx; ++j) g = g + (j == p % nx ? 1.0 : 0.0) * m.x(j) + draw(4, 0.125) * m.x(j);
    // Plane 3 leans on x(0) as plane 0 does; the extra 2 on the input, giving 1.5 ... 2.5, sets
    // them apart.
    g = g + (p == nx ? 2.0 : 0.0) * m.u(0) + draw(4, 0.125) * m.u(0);
    const Lin d = m.indicator(g);
    for (int i = 0; i < nx; ++i)
      next[static_cast<std::size_t>(i)] =
          next[static_cast<std::size_t>(i)] + m.product(d, affine(draw(8, 0.125)));
  }
  for (int i = 0; i < nx; ++i) m.next(i, next[static_cast<std::size_t>(i)]);
  return {"random3", m.build(), xmax, umax};
}

}  // namespace

// Names must stay distinct: convert_bench keys its one-thread times by them.
std::vector<BenchModel> benchModels() {
  std::vector<BenchModel> all;
  for (const auto& [name, box] : testing::exampleBoxes())
    all.push_back({name, testing::arrayFromJsonFile(testing::examplePath(name)),
                   Array::column(box.xmax), Array::column(box.umax)});
  all.push_back(generated(testing::thermostat()));
  all.push_back(generated(randomPwa3()));
  all.push_back(generated(testing::grid(7)));
  for (unsigned seed : {1u, 2u, 3u}) all.push_back(generated(testing::randomPwa(seed)));
  all.push_back(generated(testing::tank3()));
  all.push_back(generated(testing::grid(10)));
  all.push_back(generated(testing::chain(8)));
  all.push_back(generated(testing::grid(30)));
  all.push_back(generated(testing::chain(10)));
  return all;
}

}  // namespace tessela::bench
