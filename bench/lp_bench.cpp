// The GLPK solver functions on small problems of the size the conversion solves: one LP per
// call (a 2-D box with 6 rows, a 20-row polytope in 4-D, a polyreduce-like sweep of it) and
// one mode-search MILP, for each lpsolver code.
#include <benchmark/benchmark.h>

#include <random>

#include "solver/glpk_solvers.h"

namespace {

using tessela::Index;
using tessela::Matrix;
using tessela::Vector;

// [-1, 1]^2 with two corners cut: six rows.
void box2d(Matrix& A, Vector& b) {
  A.resize(6, 2);
  A << 1, 0, -1, 0, 0, 1, 0, -1, 1, 1, -1, -1;
  b.resize(6);
  b << 1, 1, 1, 1, 1.5, 1.5;
}

// [-1, 1]^4 and twelve random unit cuts at depths 0.8 to 2.2, shifted by `offset` in every
// coordinate (so that 0 is outside for a large offset).
void polytope4d(Matrix& A, Vector& b, double offset) {
  A.resize(20, 4);
  b.resize(20);
  A.topRows(4) = Matrix::Identity(4, 4);
  A.middleRows(4, 4) = -Matrix::Identity(4, 4);
  b.head(8).setOnes();
  std::mt19937 gen(12345);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> depth(0.8, 2.2);
  for (Index k = 8; k < 20; ++k) {
    for (Index j = 0; j < 4; ++j) A(k, j) = normal(gen);
    A.row(k).normalize();
    b(k) = depth(gen);
  }
  b += A * Vector::Constant(4, offset);
}

void BM_lpsolve_box2d(benchmark::State& state) {
  auto lp = tessela::makeGlpkLpsolve();
  Matrix A;
  Vector b;
  box2d(A, b);
  const Vector c = (Vector(2) << 1, 2).finished();
  const Vector x0 = Vector::Zero(2);
  for (auto _ : state) benchmark::DoNotOptimize(lp->solve(c, A, b, x0, static_cast<double>(state.range(0))));
}
BENCHMARK(BM_lpsolve_box2d)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_lpsolve_polytope4d(benchmark::State& state) {
  auto lp = tessela::makeGlpkLpsolve();
  Matrix A;
  Vector b;
  polytope4d(A, b, 0);
  const Vector c = (Vector(4) << 1, -2, 3, -4).finished();
  const Vector x0 = Vector::Zero(4);
  for (auto _ : state) benchmark::DoNotOptimize(lp->solve(c, A, b, x0, static_cast<double>(state.range(0))));
}
BENCHMARK(BM_lpsolve_polytope4d)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The start point as a hint: the polytope moved to 5 + [-1, 1]^4, started from 0 (outside)
// or from its centre (inside, so the simplex starts feasible). Range: 0 outside, 1 centre.
void BM_lpsolve_polytope4d_start(benchmark::State& state) {
  auto lp = tessela::makeGlpkLpsolve();
  Matrix A;
  Vector b;
  polytope4d(A, b, 5);
  const Vector c = (Vector(4) << 1, -2, 3, -4).finished();
  const Vector x0 = Vector::Constant(4, state.range(0) == 0 ? 0.0 : 5.0);
  for (auto _ : state) benchmark::DoNotOptimize(lp->solve(c, A, b, x0, 0));
}
BENCHMARK(BM_lpsolve_polytope4d_start)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Twenty redundancy LPs, each row's maximum over the other nineteen, as polyreduce solves them.
void BM_lpsolve_redundancy_sweep(benchmark::State& state) {
  auto lp = tessela::makeGlpkLpsolve();
  Matrix A;
  Vector b;
  polytope4d(A, b, 0);
  std::vector<Matrix> others;
  std::vector<Vector> rhs;
  for (Index j = 0; j < 20; ++j) {
    Matrix Aj(19, 4);
    Vector bj(19);
    for (Index i = 0, r = 0; i < 20; ++i)
      if (i != j) {
        Aj.row(r) = A.row(i);
        bj(r++) = b(i);
      }
    others.push_back(Aj);
    rhs.push_back(bj);
  }
  const Vector x0 = Vector::Zero(4);
  for (auto _ : state)
    for (Index j = 0; j < 20; ++j)
      benchmark::DoNotOptimize(
          lp->solve(-A.row(j), others[static_cast<std::size_t>(j)], rhs[static_cast<std::size_t>(j)],
                    x0, static_cast<double>(state.range(0))));
}
BENCHMARK(BM_lpsolve_redundancy_sweep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The mode search of a one-state system x+ = 0.8 x + u if x >= 0, -0.8 x + u otherwise, in
// MLD form with d = [x >= 0] and z = d x (M = 10): v = [x; u; d; z; t], nearest feasible point
// to the centre (0.3, 0.1) of the box |x|, |u| <= 10. Fourteen rows, one binary.
void BM_miqp3_naf_mode_search(benchmark::State& state) {
  auto milp = tessela::makeGlpkMiqp3Naf();
  Matrix A(14, 5);
  Vector b(14);
  const double M = 10, eps = 1e-6;
  // |x - 0.3| <= t, |u - 0.1| <= t
  A.row(0) << 1, 0, 0, 0, -1;
  A.row(1) << 0, 1, 0, 0, -1;
  A.row(2) << -1, 0, 0, 0, -1;
  A.row(3) << 0, -1, 0, 0, -1;
  b.head(4) << 0.3, 0.1, -0.3, -0.1;
  // d = 1 -> x >= 0; d = 0 -> x <= -eps; z = d x.
  A.row(4) << -1, 0, M, 0, 0;
  A.row(5) << 1, 0, -(M + eps), 0, 0;
  A.row(6) << 0, 0, -M, 1, 0;
  A.row(7) << 0, 0, -M, -1, 0;
  A.row(8) << -1, 0, M, 1, 0;
  A.row(9) << 1, 0, M, -1, 0;
  b.segment(4, 6) << M, -eps, 0, 0, M, M;
  // The box.
  A.bottomRows(4).setZero();
  A(10, 0) = 1;
  A(11, 1) = 1;
  A(12, 0) = -1;
  A(13, 1) = -1;
  b.tail(4).setConstant(M);
  const Vector f = (Vector(5) << 0, 0, 0, 0, 1).finished();
  const Matrix H = Matrix::Zero(5, 5);
  for (auto _ : state) benchmark::DoNotOptimize(milp->solve(H, f, A, b, {3}, "matlab"));
}
BENCHMARK(BM_miqp3_naf_mode_search)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
