#include "poly/polyreduce.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

#include "hostapi/error.h"
#include "hostapi/solver_step.h"
#include "poly/entry_args.h"
#include "poly/row_proofs.h"
#include "poly/polynormalize.h"
#include "poly/solve_lp.h"

namespace tessela {

namespace {
// How far `x` lies outside the rows `present` of A x <= b other than row `skip`, each measured
// by its largest coefficient `scales` (rows of zeros not counted); 0 when x meets them all.
double overshoot(const Matrix& A, const Vector& b, const std::vector<double>& scales,
                 const std::vector<Index>& present, const Vector& x, Index skip) {
  double worst = 0;
  for (Index i : present) {
    const double scale = scales[static_cast<std::size_t>(i)];
    if (i != skip && scale > 0) worst = std::max(worst, (A.row(i).dot(x) - b(i)) / scale);
  }
  return worst;
}

// Fewer than two rows: no LP; x0 is a uniform draw from the host's generator, mirrored in the
// row's hyperplane when it violates the row (NaN when the row is zero).
PolyreduceResult reduceFewRows(Context& ctx, const Matrix& A, const Vector& B) {
  PolyreduceResult r;
  r.At = A;
  r.Bt = B;
  r.keptrows.resize(static_cast<std::size_t>(B.size()));
  std::iota(r.keptrows.begin(), r.keptrows.end(), Index{0});
  const Index n = A.cols();
  if (n == 0) {
    r.x0 = Vector::Zero(0);
    return r;
  }
  r.x0 = ctx.rand(n, 1);
  if (B.size() == 1) {
    const RowVector a = A.row(0);
    const double excess = a.dot(r.x0) - B(0);
    if (excess > 0) r.x0 -= (2 * a.transpose() * excess) / a.squaredNorm();
  }
  return r;
}

// The rows `present` but the one at position j, in order.
std::vector<Index> allBut(const std::vector<Index>& present, std::size_t j) {
  std::vector<Index> rows;
  rows.reserve(present.size());
  for (std::size_t p = 0; p < present.size(); ++p)
    if (p != j) rows.push_back(present[p]);
  return rows;
}
}  // namespace

// A row kept with val no further above removetol than this (relative to the row and the
// maximiser) may be kept by the LP's rounding alone.
constexpr double roundingBand = 1e-9;

// One walk from the first row to the last over r.At x <= r.Bt, r.x0 the feasibility point:
// each row is tested against the rows present at that moment and deleted, so the next row
// moves into its position. Every redundancy LP starts from the feasibility point. The rows
// stay where they are during the walk (a list says which are present); r keeps the survivors.
// Returns whether a row was kept within the rounding band.
bool walkRows(Context& ctx, PolyreduceResult& r, double lpsolver, double removetol) {
  const Matrix& A = r.At;
  const Vector& b = r.Bt;
  // The library's own lpsolve solves the walk's LPs on one problem; any other is called.
  const std::unique_ptr<LpWalk> walk = ctx.lpWalk(A, b, r.x0, lpsolver);
  // Only with the library's own solver: a replaced lpsolve is called for every row. It reads
  // A and b in place, so it ends before they are replaced.
  std::unique_ptr<ParallelRows> parallel =
      walk && ctx.lpsolveMayBeSpared() ? std::make_unique<ParallelRows>(A, b) : nullptr;
  std::vector<double> scales(static_cast<std::size_t>(b.size()));
  for (Index i = 0; i < b.size(); ++i) scales[static_cast<std::size_t>(i)] = normInf(A.row(i));
  std::vector<Index> present(static_cast<std::size_t>(b.size()));
  std::iota(present.begin(), present.end(), Index{0});
  bool keptByRounding = false;
  // The tested row and its LP's cost, reused from row to row.
  RowVector f(A.cols()), cost(A.cols());
  std::size_t j = 0;
  while (j < present.size()) {
    const Index row = present[j];
    const Index position = static_cast<Index>(j);
    f = A.row(row);
    const double g = b(row);
    const double scale = scales[static_cast<std::size_t>(row)];
    const bool zero = std::abs(g) < 1e-8 && normInf(f) < 1e-8;
    bool keep = -1 > removetol;  // a row of zeros has val = -1 without an LP
    if (!zero && parallel && parallel->dominated(position, removetol)) {
      // A parallel row present proves it redundant: counted as the LP it spares.
      ++r.lpsolved;
    } else if (!zero && parallel && parallel->normalIsRay(position)) {
      // Its LP has no maximum ("unbounded"): it stays, counted as the LP it spares.
      ++r.lpsolved;
      keep = true;
    } else if (!zero) {
      LpResult lp;
      cost = -f;
      if (walk) {
        lp = walk->solveWithout(position, cost);
      } else {
        const std::vector<Index> others = allBut(present, j);
        lp = solveLp(ctx, cost, selectRows(A, others), selectRows(b, others), r.x0, lpsolver);
      }
      ++r.lpsolved;
      double val = f.dot(lp.xopt) - g;
      // A maximiser that overshoots the other rows by a rounding error overstates val by as
      // much: a copy of one of them, or a facet through the vertex, would stay by chance, and
      // a second reduction would remove it.
      if (lp.status == text::statusOk) val -= scale * overshoot(A, b, scales, present, lp.xopt, row);
      // A row whose LP the solver could not answer ("failed") is not shown redundant: it stays.
      keep = lp.status == text::statusUnbounded || lp.status == text::statusFailed ||
             val > removetol;
      if (keep && lp.status == text::statusOk &&
          val <= removetol + roundingBand * scale * (1 + lp.xopt.lpNorm<Eigen::Infinity>()))
        keptByRounding = true;
    }
    if (keep) {
      ++j;
    } else {
      present.erase(present.begin() + position);
      if (walk) walk->removeRow(position);
      if (parallel) parallel->remove(position);
    }
  }
  parallel.reset();
  if (present.size() != static_cast<std::size_t>(b.size())) {
    std::vector<Index> kept(present.size());
    for (std::size_t p = 0; p < present.size(); ++p)
      kept[p] = r.keptrows[static_cast<std::size_t>(present[p])];
    Matrix At = selectRows(A, present);
    Vector Bt = selectRows(b, present);
    r.At = std::move(At);
    r.Bt = std::move(Bt);
    r.keptrows = std::move(kept);
  }
  return keptByRounding && walk;
}

// The walk over r's rows (its own feasibility point, as a reduction of them would find),
// without counting its LPs; r's kept rows are narrowed to those it keeps. True when it
// removed a row.
bool walkAgain(Context& ctx, PolyreduceResult& r, double lpsolver, double removetol,
               bool& keptByRounding) {
  const Index n = r.At.cols();
  PolyreduceResult again;
  again.At = r.At;
  again.Bt = r.Bt;
  again.keptrows = r.keptrows;
  const LpResult feasible =
      ctx.lpsolve(Vector::Zero(n), again.At, again.Bt, Vector::Zero(n), lpsolver);
  if (feasible.status == text::statusInfeasible || feasible.xopt.size() != n) return false;
  again.x0 = feasible.xopt;
  keptByRounding = walkRows(ctx, again, lpsolver, removetol);
  if (again.Bt.size() == r.Bt.size()) return false;
  r.At = std::move(again.At);
  r.Bt = std::move(again.Bt);
  r.keptrows = std::move(again.keptrows);
  return true;
}

PolyreduceResult polyreduce(Context& ctx, const Matrix& A, const Vector& B, double lpsolver,
                            double removetol, bool normalize) {
  const Index q = B.size();
  const Index n = A.cols();
  if (q != A.rows()) throw Error(std::string(text::rowsMismatch));
  if (q < 2) return reduceFewRows(ctx, A, B);
  const SolverStep step("polyreduce");

  PolyreduceResult r;
  if (normalize) {
    PolynormalizeResult nr = polynormalize(A, B);
    r.At = std::move(nr.A1);
    r.Bt = std::move(nr.B1);
  } else {
    r.At = A;
    r.Bt = B;
  }
  r.keptrows.resize(static_cast<std::size_t>(q));
  std::iota(r.keptrows.begin(), r.keptrows.end(), Index{0});
  r.lpsolved = 1;

  // With "infeasible" the solver's point is not read, so it may have any size.
  const LpResult feasible = ctx.lpsolve(Vector::Zero(n), r.At, r.Bt, Vector::Zero(n), lpsolver);
  if (feasible.status == text::statusInfeasible) {
    r.isemptypoly = true;
    r.x0 = Vector::Constant(n, std::numeric_limits<double>::quiet_NaN());
    return r;
  }
  requirePointSize(feasible, n);
  r.x0 = feasible.xopt;
  bool keptByRounding = walkRows(ctx, r, lpsolver, removetol);
  // A row kept by rounding alone, at a vertex where other rows meet, may be found redundant by
  // a reduction of the result. Reduce the result again (only with the library's own solver,
  // whose calls have no effect on the host) until a walk removes nothing: a reduction of the
  // result then removes nothing either. These walks are not counted in lpsolved.
  while (keptByRounding && r.Bt.size() >= 2 &&
         walkAgain(ctx, r, lpsolver, removetol, keptByRounding)) {
  }
  return r;
}

std::vector<Array> polyreduce_entry(Context& ctx, int, const std::vector<Array>& args) {
  EntryArgs in("polyreduce", args);
  const Matrix A = in.matrix(0, "A");
  const Vector B = in.vector(1, "B");
  const double lpsolver = in.scalar(2, "lpsolver", 0);
  const double removetol = in.scalar(3, "removetol", 0);
  const bool normalize = in.flag(4, "normalize", false);
  PolyreduceResult r = polyreduce(ctx, A, B, lpsolver, removetol, normalize);
  return {Array::matrix(r.At),          Array::column(r.Bt),
          Array::scalar(r.isemptypoly), oneBasedColumn(r.keptrows),
          Array::scalar(r.lpsolved),    Array::column(r.x0)};
}

}  // namespace tessela
