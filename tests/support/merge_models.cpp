/*
 * Builds small MLD test models whose update changes from cell to cell of a state and input box.
 * The seeded builders draw from an mt19937, turn affine expressions into indicators and combine
 * these into the update. Draws are taken in sequence, so adding or moving one changes the model an
 * existing seed gives. A Patchwork keeps its drawn patterns, from which its smallest region count
 * follows.
 */
#include "support/merge_models.h"

#include <random>
#include <string>

#include "support/mld_builder.h"

namespace tessela::testing {

namespace {

// Counts the places where a run of value starts: 0 0 1 0 has two runs of 0.
int runs(const std::vector<int>& pattern, int value) {
  int n = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] == value && (i == 0 || pattern[i - 1] != value)) ++n;
  return n;
}

// A whole number from -r to r, in eighths.
double eighths(std::mt19937& gen, int r) {
  // The cast to int comes before the subtraction, which would wrap around in unsigned arithmetic.
  return static_cast<double>(static_cast<int>(gen() % static_cast<unsigned>(2 * r + 1)) - r) / 8;
}

}  // namespace

// A rectangle with one offset lies in one run of F and one of G. Cells (0, 1) and (1, 0) share the
// sum 1 but differ in both coordinates, so they are counted apart. F = 0 0 1 0 with G = 1 1 0
// gives 3 * 2 = 6.
int Patchwork::minimum() const {
  int total = 0;
  for (int a : {0, 1})
    for (int b : {0, 1}) total += runs(F, a) * runs(G, b);
  return total;
}

Patchwork patchwork(int cols, int rows, unsigned seed) {
  std::mt19937 gen(seed);
  Patchwork p;
  for (int i = 0; i < cols; ++i) p.F.push_back(static_cast<int>(gen() % 2u));
  for (int j = 0; j < rows; ++j) p.G.push_back(static_cast<int>(gen() % 2u));
  const Vector xmax = Vector::Constant(1, 10.0), umax = Vector::Constant(1, 1.0);
  MldBuilder m(1, 0, 1, 0, xmax, umax);
  // F(i) - F(0) from the steps at the thresholds below interval i, likewise G (an update has
  // no constant; the shift by F(0) + G(0) changes no comparison of two cells).
  Lin offset;
  // With F = 0 1 1 0 the thresholds are -5, 0, 5 and the steps 1, 0, -1; x = 2 passes the first
  // two and gets 1. A zero step still creates its indicator, so equal neighbours stay separate
  // cells.
  for (int i = 1; i < cols; ++i)
    offset = offset + static_cast<double>(p.F[static_cast<std::size_t>(i)] - p.F[static_cast<std::size_t>(i - 1)]) *
                          m.indicator(m.x(0) - (-10.0 + 20.0 * i / cols), 0);
  for (int j = 1; j < rows; ++j)
    offset = offset + static_cast<double>(p.G[static_cast<std::size_t>(j)] - p.G[static_cast<std::size_t>(j - 1)]) *
                          m.indicator(m.u(0) - (-1.0 + 2.0 * j / rows), 0);
  m.next(0, 0.5 * m.x(0) + 0.5 * m.u(0) + offset);
  p.model = {"patchwork_" + std::to_string(cols) + "x" + std::to_string(rows) + "_" +
                 std::to_string(seed),
             m.build(), xmax, umax};
  return p;
}

TestModel lineArrangement(int lines, unsigned seed, double gap) {
  std::mt19937 gen(seed);
  // The qualified call is needed because the plain name already means this lambda here.
  auto eighths = [&gen](int r) { return tessela::testing::eighths(gen, r); };
  const Vector xmax = Vector::Constant(1, 10.0), umax = Vector::Constant(1, 1.0);
  MldBuilder m(1, 0, 1, 0, xmax, umax);
  std::vector<Lin> side;
  for (int l = 0; l < lines; ++l) {
    double a = eighths(8), b = eighths(8);
    if (a == 0 && b == 0) a = 1;
    side.push_back(m.indicator(a / 8 * m.x(0) + b * m.u(0) + eighths(4), gap));
  }
  Lin offset;
  // Bit l of pattern picks the side of line l. At most one pattern holds at a point, so the offset
  // is 0 or 1. Needs at least one line, as side[0] is read.
  for (unsigned pattern = 0; pattern < (1u << lines); ++pattern) {
    if (gen() % 2u == 0) continue;
    Lin all = (pattern & 1u) ? side[0] : constant(1) - side[0];
    for (int l = 1; l < lines; ++l)
      all = m.both(all, (pattern >> l & 1u) ? side[static_cast<std::size_t>(l)]
                                            : constant(1) - side[static_cast<std::size_t>(l)]);
    offset = offset + all;
  }
  m.next(0, 0.5 * m.x(0) + 0.5 * m.u(0) + offset);
  std::string name = "lines_" + std::to_string(lines) + "_" + std::to_string(seed);
  if (gap > 0) name += "_gap";
  return {name, m.build(), xmax, umax};
}

TestModel slabPwa(int planes, int switching, unsigned seed) {
  std::mt19937 gen(seed);
  auto draw = [&gen](int r) { return eighths(gen, r); };
  const Vector xmax = Vector::Constant(2, 5.0), umax = Vector::Constant(1, 1.0);
  MldBuilder m(2, 0, 1, 0, xmax, umax);
  // Plane p leans on coordinate p (x1, x2, u, then x1 again), so that the planes cross inside
  // the box and cut it into 2^planes cells.
  std::vector<Lin> side;
  for (int p = 0; p < planes; ++p) {
    Lin g = constant(draw(4) / 4);
    const int lead = p % 3;
    for (int k = 0; k < 3; ++k) {
      // The small weights keep each plane inside the box: where u leads, |u| is at most 2 * 5/16 +
      // 1/8 = 0.75 on the plane, below 1.
      const double w = k == lead ? 1 : draw(2) / 4;
      g = g + w * (k < 2 ? m.x(k) : m.u(0));
    }
    side.push_back(m.indicator(g, 1e-6));
  }
  Lin x1 = 0.5 * m.x(0) + 0.25 * m.x(1) + 0.5 * m.u(0);
  Lin x2 = -0.25 * m.x(0) + 0.5 * m.x(1);
  // Needs switching <= planes. The remaining planes cut cells without changing the update: 4
  // planes with 2 switching give at most 4 different updates.
  for (int p = 0; p < switching; ++p) {
    x1 = x1 + m.product(side[static_cast<std::size_t>(p)], draw(8) * m.x(0) + draw(8) * m.u(0));
    x2 = x2 + m.product(side[static_cast<std::size_t>(p)], draw(8) * m.x(1));
  }
  m.next(0, x1);
  m.next(1, x2);
  return {"slab_" + std::to_string(planes) + "_" + std::to_string(switching) + "_" +
              std::to_string(seed),
          m.build(), xmax, umax};
}

TestModel toggle(double gap) {
  // x = [b0, b1] (binary states), u (real input): p = [u >= 0], b0+ = b0 xor p,
  // b1+ = b1 xor (b0 and p).
  const Vector xmax = Vector::Constant(2, 1.0), umax = Vector::Constant(1, 1.0);
  MldBuilder m(0, 2, 1, 0, xmax, umax);
  const Lin b0 = m.x(0), b1 = m.x(1);
  const Lin p = m.indicator(m.u(0), gap);
  auto exclusive = [&m](const Lin& a, const Lin& b) {
    return m.either(m.both(a, constant(1) - b), m.both(constant(1) - a, b));
  };
  // Both updates read the present b0. While u >= 0 the states run 00, 10, 01, 11 and back to 00.
  m.next(0, exclusive(b0, p));
  m.next(1, exclusive(b1, m.both(b0, p)));
  return {"toggle", m.build(), xmax, umax};
}

TestModel gaplessThermostat() {
  TestModel m = thermostat(0);
  m.name = "gapless_thermostat";
  return m;
}

}  // namespace tessela::testing
