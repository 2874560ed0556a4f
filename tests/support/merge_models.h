// Models whose fewest merged regions are known by hand, for the tests and the benchmark of the
// optimal merge.
#pragma once

#include <vector>

#include "support/models.h"

namespace tessela::testing {

// A patchwork over x in [-10, 10] (one real state) and u in [-1, 1] (one real input): `cols`
// equal intervals of x and `rows` of u, thresholds without a gap, and
//   x+ = 0.5 x + 0.5 u + F(i) + G(j) - F(0) - G(0)
// on cell (i, j), with F and G seeded random 0/1 patterns: three dynamics over cols * rows
// cells.
struct Patchwork {
  TestModel model;
  std::vector<int> F, G;
  // The fewest disjoint convex regions: a convex set of one dynamics lies in one run of equal
  // F times one run of equal G (it cannot pass a cell of other dynamics, and the two kinds of
  // cells with value 1 meet only at corners), and each such rectangle is convex. So the
  // minimum is the sum over (a, b) of runs(F = a) * runs(G = b).
  int minimum() const;
};
Patchwork patchwork(int cols, int rows, unsigned seed);

// The thermostat of models.h with thresholds that leave no gap, so that regions of one
// dynamics meet across T = -1 and T = 1. Its 12 modes have 4 dynamics: (h, h+) = (0, 0) on
// the cells (cold, e = 0), mid and hot, an L of the (T, e) plane: 2 regions; (0, 1) on (cold,
// e = 1): 1; (1, 1) on cold and mid with e = 1: 1; (1, 0) on (cold, 0), (mid, 0) and hot:
// an L again, 2. Fewest: 6.
TestModel gaplessThermostat();

// `lines` seeded random lines across x in [-10, 10], u in [-1, 1] (thresholds without a gap)
// and one of two offsets in x+ = 0.5 x + 0.5 u + offset for each side pattern: two dynamics
// over the cells of a line arrangement. The update joins 2^lines side patterns: keep it small.
// `gap` is that of each threshold (0: none, so that cells of one dynamics meet).
TestModel lineArrangement(int lines, unsigned seed, double gap = 0);

// Over x in [-5, 5]^2 and u in [-1, 1]: `planes` seeded random planes, each the threshold of a
// delta with a slab of 1e-6 where the model has no solution, cut the box into 2^planes cells;
// the update switches on the first `switching` planes only, so that 2^switching convex sets
// of one dynamics each cover the box once the slabs are closed.
TestModel slabPwa(int planes, int switching, unsigned seed);

// A two-bit counter with binary states b0, b1 and a real input u: p = [u >= 0] (threshold gap
// `gap`), b0+ = b0 xor p, b1+ = b1 xor (b0 and p). 8 modes, 8 distinct dynamics.
TestModel toggle(double gap = 1e-6);

}  // namespace tessela::testing
