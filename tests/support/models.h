// Generated MLD models for tests and benchmarks, each with the box to convert it in. The
// generators are part of the stored golden output: changing one changes its expected result.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "hostapi/linalg.h"
#include "model/mld.h"

namespace tessela::testing {

struct TestModel {
  std::string name;
  MldSystem S;
  Vector xmax, umax;
};

// GoogleTest shows a model by its name.
inline void PrintTo(const TestModel& m, std::ostream* os) { *os << m.name; }

// Three tanks in a row: levels h1..h3 (deviations from the pipe height), pump flows into tanks
// 1 and 3, binary valves in the lower pipes 1-2 and 2-3 and in the outlet of tank 3; the upper
// pipes carry water only above their height. 64 modes. `gap`: the margin of the thresholds.
TestModel tank3(double gap = 1e-4);

// k binary switches: d = [x >= 0] feeds a delay line of k - 1 binary states, and the real state
// x+ = 0.8 x + u + sum of weights of the stored bits. 2^k modes, none with the dynamics of another.
TestModel chain(int k);

// An n-by-n grid of cells over two real states (thresholds at equal steps, one real input),
// each cell with its own offset in the update: n^2 modes.
TestModel grid(int n);

// A seeded random PWA system in MLD form: 1 or 2 real states, one real input, one or two
// random hyperplanes switching the update between random affine maps.
TestModel randomPwa(unsigned seed);

// A thermostat: temperature T (real state), heater h (binary state), ambient disturbance w (real
// input), enable e (binary input); the heater switches on below T = -1 and off above T = 1
// while enabled, and keeps its state between the two. `gap`: that of the two thresholds.
TestModel thermostat(double gap = 1e-4);

// k thermostats in a row of rooms, each as above, with heat flowing between neighbouring rooms
// (0.05 of their difference per step): x = [T1..Tk, h1..hk], u = [w1..wk, e1..ek]. Every room
// has the same three temperature bands and heater laws, so many regions share their dynamics:
// a model for the merge.
TestModel coupledThermostats(int k);

// A two-bit counter: Boolean states b0, b1, one real input u, p = [u >= 0] (d = 0 below -gap),
// b0+ = b0 xor p, b1+ = b1 xor (b0 and p). 8 modes.
TestModel fsmToggle(double gap);

// chain(2) with `n` more real auxiliary variables, each pinned by the rows z <= 0 and -z <= 0
// (2n more rows, all after the chain's own): a model whose equality search sees many rows.
TestModel pinnedAux(int n);

}  // namespace tessela::testing
