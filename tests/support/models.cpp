/*
 * States each model through MldBuilder: thresholds become indicator deltas, switched terms become
 * products, and every state gets one update before build() makes the matrices. The box handed to
 * the builder is returned with the model, since the big-M rows are derived from it and hold only
 * inside it. The order of the builder calls numbers the deltas, the z and the rows, so moving a
 * call changes the matrices even where the dynamics stay the same.
 */
#include "support/models.h"

#include <random>

#include "support/mld_builder.h"

namespace tessela::testing {

namespace {

Vector filled(int n, double v) { return Vector::Constant(n, v); }

}  // namespace

TestModel tank3(double gap) {
  // x = [h1 h2 h3], u = [Q1 Q3 V12 V23 V3]; levels are deviations, tank bottoms at -1.
  const Vector xmax = filled(3, 1.0), umax = filled(5, 1.0);
  MldBuilder m(3, 0, 2, 3, xmax, umax);
  const Lin h1 = m.x(0), h2 = m.x(1), h3 = m.x(2);
  const Lin q1 = m.u(0), q3 = m.u(1), v12 = m.u(2), v23 = m.u(3), v3 = m.u(4);
  // Upper pipes 1-2 and 2-3 at heights 0.25 and 0.125, the overflow of tank 3 at -0.25
  // (binary fractions: a row that loses all its coefficients keeps an exact zero bound).
  const Lin o1 = m.indicator(h1 - 0.25, gap), o2 = m.indicator(h2 - 0.125, gap),
            o3 = m.indicator(h3 + 0.25, gap);
  // Each s is the height above its pipe, or 0 below it: h1 = 0.75 gives o1 = 1 and s1 = 0.5, h1 =
  // 0 gives s1 = 0.
  const Lin s1 = m.product(o1, h1 - 0.25), s2 = m.product(o2, h2 - 0.125),
            s3 = m.product(o3, h3 + 0.25);
  // An open valve passes flow in proportion to the level difference, in either direction; the
  // outlet flow p3 counts from the tank bottom at -1, so it is never negative.
  const Lin p12 = m.product(v12, h1 - h2), p23 = m.product(v23, h2 - h3),
            p3 = m.product(v3, h3 + 1.0);
  // A full tank 2 must drain through one of its lower valves.
  m.require(o2 - v12 - v23);
  const Lin up12 = 0.05 * (s1 - s2), up23 = 0.04 * (s2 - s3);
  // What leaves one tank through a pipe enters the next with the same coefficient, so only the
  // pumps, the outlet and the overflow change the sum of the levels.
  m.next(0, h1 + 0.1 * q1 - up12 - 0.12 * p12);
  m.next(1, h2 + up12 + 0.12 * p12 - up23 - 0.1 * p23);
  m.next(2, h3 + 0.08 * q3 + up23 + 0.1 * p23 - 0.06 * p3 - 0.03 * s3);
  return {"tank3", m.build(), xmax, umax};
}

// k must be at least 1, as x(0) is the real state; state i from 1 on is the bit b_i.
TestModel chain(int k) {
  // x = [x, b1 .. b(k-1)], u = [u].
  Vector xmax = filled(k, 1.0);
  xmax(0) = 10;
  const Vector umax = filled(1, 1.0);
  MldBuilder m(1, k - 1, 1, 0, xmax, umax);
  const Lin d = m.indicator(m.x(0) - 0.375);
  Lin x = 0.8 * m.x(0) + m.u(0);
  double w = 1;
  // The weight is halved before use: 1/2 for b1, 1/4 for b2 and so on, so each bit pattern has its
  // own sum. For k = 3 the sums are 0, 0.25, 0.5 and 0.75.
  for (int i = 1; i < k; ++i) x = x + (w /= 2) * m.x(i);
  m.next(0, x);
  // With k = 1 there is no bit to store d in, and next(1, d) would throw.
  if (k > 1) m.next(1, d);
  for (int i = 2; i < k; ++i) m.next(i, m.x(i - 1));
  return {"chain_" + std::to_string(k), m.build(), xmax, umax};
}

TestModel grid(int n) {
  const Vector xmax = filled(2, 10.0), umax = filled(1, 1.0);
  MldBuilder m(2, 0, 1, 0, xmax, umax);
  Lin off1, off2;
  for (int i = 1; i < n; ++i) {
    // Thresholds at equal steps, nudged so that no two cells mirror each other.
    const double t = -10.0 + 20.0 * i / n + 0.01 * ((i * 7) % 5);
    // Each threshold passed adds its weight, so the offsets pile up along an axis. For n = 3 the
    // thresholds are about -3.313 and 3.373, and off1 takes the values 0, 0.11 and 0.23.
    off1 = off1 + (0.1 + 0.01 * i) * m.indicator(m.x(0) - t);
    off2 = off2 + (0.2 - 0.005 * i) * m.indicator(m.x(1) - t);
  }
  m.next(0, 0.9 * m.x(0) - 0.2 * m.x(1) + off1);
  m.next(1, 0.2 * m.x(0) + 0.9 * m.x(1) + m.u(0) + off2);
  return {"grid_" + std::to_string(n), m.build(), xmax, umax};
}

TestModel randomPwa(unsigned seed) {
  // The raw output of mt19937 is fixed by the C++ standard, unlike that of the library
  // distributions, so a seed gives the same numbers everywhere. Adding or moving a draw changes
  // all later ones.
  std::mt19937 gen(seed);
  // An integer in [-r, r] times `step` (binary fractions, so that bounds cancel exactly).
  auto draw = [&gen](int r, double step) {
    // The cast to int comes before the subtraction, which would wrap in unsigned. draw(6, 0.125)
    // takes gen() % 13 and yields -0.75 to 0.75.
    return static_cast<double>(static_cast<int>(gen() % static_cast<unsigned>(2 * r + 1)) - r) *
           step;
  };
  const int nx = 1 + static_cast<int>(gen() % 2u), planes = 1 + static_cast<int>(gen() % 2u);
  const Vector xmax = filled(nx, 5.0), umax = filled(1, 1.0);
  MldBuilder m(nx, 0, 1, 0, xmax, umax);
  auto affine = [&](double constantTerm) {
    Lin e = constant(constantTerm);
    for (int j = 0; j < nx; ++j) e = e + draw(6, 0.125) * m.x(j);
    return e + draw(8, 0.125) * m.u(0);
  };
  std::vector<Lin> next;
  // The base map takes constant 0 because next() rejects any other; the constants of the switched
  // maps below end up in the rows of their z.
  for (int i = 0; i < nx; ++i) next.push_back(affine(0));
  for (int p = 0; p < planes; ++p) {
    Lin g = constant(draw(8, 0.125));
    g = g + (1.0 + draw(4, 0.125)) * m.x(p % nx);
    for (int j = 0; j < nx; ++j) g = g + draw(4, 0.125) * m.x(j);
    g = g + draw(4, 0.125) * m.u(0);
    const Lin d = m.indicator(g);
    // Each plane adds its own map while d = 1, so two planes can give up to four different sums.
    for (int i = 0; i < nx; ++i) next[static_cast<std::size_t>(i)] = next[static_cast<std::size_t>(i)] + m.product(d, affine(draw(8, 0.125)));
  }
  for (int i = 0; i < nx; ++i) m.next(i, next[static_cast<std::size_t>(i)]);
  return {"random_" + std::to_string(seed), m.build(), xmax, umax};
}

TestModel thermostat(double gap) {
  // x = [T, h], u = [w, e].
  const Vector xmax = (Vector(2) << 5, 1).finished(), umax = filled(2, 1.0);
  MldBuilder m(1, 1, 1, 1, xmax, umax);
  const Lin T = m.x(0), h = m.x(1), w = m.u(0), e = m.u(1);
  const Lin cold = m.indicator(constant(-1.0) - T, gap), hot = m.indicator(T - 1.0, gap);
  // At T = 0 with h = 1, cold and hot are 0 and keep is 1, so the heater follows e; with h = 0 it
  // stays off. At T = 2 hot clears keep, and at T = -2 cold switches on whatever h is.
  const Lin keep = m.both(h, constant(1) - hot);
  const Lin on = m.both(e, m.either(cold, keep));
  m.next(0, 0.9 * T + 0.5 * h + 0.2 * w);
  m.next(1, on);
  return {"thermostat", m.build(), xmax, umax};
}

TestModel coupledThermostats(int k) {
  Vector xmax = filled(2 * k, 1.0), umax = filled(2 * k, 1.0);
  xmax.head(k).setConstant(5);
  MldBuilder m(k, k, k, k, xmax, umax);
  for (int i = 0; i < k; ++i) {
    const Lin T = m.x(i), h = m.x(k + i), w = m.u(i), e = m.u(k + i);
    const Lin cold = m.indicator(constant(-1.0) - T), hot = m.indicator(T - 1.0);
    const Lin keep = m.both(h, constant(1) - hot);
    Lin next = 0.9 * T + 0.5 * h + 0.2 * w;
    // The end rooms have one neighbour and get one of these terms. A middle room gets both, which
    // brings its own coefficient to 0.9 - 0.05 - 0.05 = 0.8.
    if (i > 0) next = next + 0.05 * (m.x(i - 1) - T);
    if (i + 1 < k) next = next + 0.05 * (m.x(i + 1) - T);
    m.next(i, next);
    m.next(k + i, m.both(e, m.either(cold, keep)));
  }
  return {"thermostats_" + std::to_string(k), m.build(), xmax, umax};
}

TestModel fsmToggle(double gap) {
  const Vector xmax = filled(2, 1.0), umax = filled(1, 1.0);
  MldBuilder m(0, 2, 1, 0, xmax, umax);
  const Lin b0 = m.x(0), b1 = m.x(1);
  const Lin p = m.indicator(m.u(0), gap);
  // a xor b as (a or b) and not (a and b), which takes three deltas.
  auto exclusive = [&m](const Lin& a, const Lin& b) {
    return m.both(m.either(a, b), constant(1) - m.both(a, b));
  };
  m.next(0, exclusive(b0, p));
  // b0 and p is the carry: from b0 = 1, b1 = 0 with p = 1 the next state is b0 = 0, b1 = 1.
  m.next(1, exclusive(b1, m.both(b0, p)));
  return {"fsm_toggle", m.build(), xmax, umax};
}

TestModel pinnedAux(int n) {
  TestModel t = chain(2);
  MldSystem& S = t.S;
  // The sizes before growth: they locate the new rows and columns, so they are copied before S
  // changes.
  const Index ne = S.ne, nz = S.nz, nu = S.nu, nd = S.nd, nx = S.nx;
  auto grown = [](const Matrix& M, Index rows, Index cols) {
    Matrix G = Matrix::Zero(rows, cols);
    G.topLeftCorner(M.rows(), M.cols()) = M;
    return G;
  };
  S.E1 = grown(S.E1, ne + 2 * n, nu);
  S.E2 = grown(S.E2, ne + 2 * n, nd);
  S.E4 = grown(S.E4, ne + 2 * n, nx);
  S.E3 = grown(S.E3, ne + 2 * n, nz + n);
  for (Index k = 0; k < n; ++k) {
    // chain(2) has 2 rows and no z, so with n = 2 the new z fill columns 0 and 1 and rows 2 to 5,
    // counted from 0. Their right-hand sides stay 0 in E5.
    S.E3(ne + 2 * k, nz + k) = 1;
    S.E3(ne + 2 * k + 1, nz + k) = -1;
  }
  Vector E5 = Vector::Zero(ne + 2 * n);
  E5.head(ne) = S.E5;
  S.E5 = E5;
  // The new columns are zero, so the pinned variables never reach the update.
  S.B3 = grown(S.B3, nx, nz + n);
  S.nz += n;
  S.ne += 2 * n;
  t.name = "pinned_aux_" + std::to_string(n);
  return t;
}

}  // namespace tessela::testing
