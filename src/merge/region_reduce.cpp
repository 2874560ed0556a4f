#include "merge/region_reduce.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "explore/schedule.h"
#include "explore/worker_context.h"
#include "hostapi/error.h"
#include "merge/dynamics_filter.h"
#include "poly/polyunion.h"

namespace tessela {

namespace {

// [A B f; AL BL fL]: the real-state update above the binary-state update.
Matrix dynamics(const PwaRegion& r) {
  const Index nr = r.A.rows(), nb = r.AL.rows();
  const Index cx = r.A.cols(), cu = r.B.cols();
  const bool fits = r.B.rows() == nr && r.f.size() == nr && r.BL.rows() == nb &&
                    r.fL.size() == nb && (nb == 0 || (r.AL.cols() == cx && r.BL.cols() == cu));
  if (!fits) throw Error(std::string(text::dynamicsMismatch));
  Matrix m(nr + nb, cx + cu + 1);
  m.block(0, 0, nr, cx) = r.A;
  m.block(0, cx, nr, cu) = r.B;
  m.block(0, cx + cu, nr, 1) = r.f;
  m.block(nr, 0, nb, cx) = r.AL;
  m.block(nr, cx, nb, cu) = r.BL;
  m.block(nr, cx + cu, nb, 1) = r.fL;
  return m;
}

// [a b] as the host forms it: a 0-by-0 operand is skipped, otherwise the row counts must
// agree (an Error with `mismatch`, which a join attempt turns into a refusal).
Matrix hstack(const Matrix& a, const Matrix& b, std::string_view mismatch) {
  if (a.rows() == 0 && a.cols() == 0) return b;
  if (b.rows() == 0 && b.cols() == 0) return a;
  if (a.rows() != b.rows()) throw Error(std::string(mismatch));
  Matrix m(a.rows(), a.cols() + b.cols());
  m << a, b;
  return m;
}

Array indexColumn(const std::vector<int>& indices) {
  if (indices.empty()) return Array();
  Vector v(static_cast<Index>(indices.size()));
  for (std::size_t k = 0; k < indices.size(); ++k)
    v(static_cast<Index>(k)) = indices[k] + 1;
  return Array::column(v);
}

Array indexCells(const std::vector<std::vector<int>>& lists) {
  std::vector<Array> cells;
  for (const auto& l : lists) cells.push_back(indexColumn(l));
  return Array::cellRow(std::move(cells));
}

// The test of sameDynamics on the two stacked updates.
bool sameStackedDynamics(const Matrix& da, const Matrix& db, double tighteps) {
  if (da.rows() != db.rows() || da.cols() != db.cols())
    throw Error(std::string(text::dynamicsMismatch));
  if (da.size() == 0) return 0 <= tighteps;
  // Every row sum within tighteps, so that a NaN anywhere makes the dynamics differ.
  return ((da - db).cwiseAbs().rowwise().sum().array() <= tighteps).all();
}

// Each region's stacked update, built the first time it is compared (so that a region whose
// parts do not fit fails at the same comparison as before) and kept: joins leave it unchanged.
class DynamicsCache {
 public:
  explicit DynamicsCache(const PwaSystem& P) : P_(P), built_(P.regions.size()) {}
  const Matrix& of(int i) {
    std::optional<Matrix>& m = built_[static_cast<std::size_t>(i)];
    if (!m) m = dynamics(P_.regions[static_cast<std::size_t>(i)]);
    return *m;
  }
  // Every region's update when all of them can be built, for the candidate filter; nothing
  // when one cannot (the scan then meets its Error where it always did).
  std::optional<std::vector<const Matrix*>> all() {
    try {
      std::vector<const Matrix*> out;
      for (int i = 0; i < static_cast<int>(built_.size()); ++i) out.push_back(&of(i));
      return out;
    } catch (const Error&) {
      return std::nullopt;
    }
  }

 private:
  const PwaSystem& P_;
  std::vector<std::optional<Matrix>> built_;
};

// The partners region i is compared with, in scan order: those the filter leaves, or every
// later region without one. A pair the filter drops would fail the comparison.
std::vector<int> partners(const std::optional<DynamicsFilter>& filter, int i, int nR) {
  if (filter) return filter->candidates(i);
  std::vector<int> all;
  for (int j = i + 1; j < nR; ++j) all.push_back(j);
  return all;
}

// The polyhedron and mode columns of a region: what a join changes.
struct Shape {
  Matrix Hx, Hu, logic;
  Vector K;
};
using ShapePtr = std::shared_ptr<const Shape>;

// The region that joining a and b gives, or nothing when the join is refused (an Error).
std::optional<Shape> tryJoin(Context& ctx, const Shape& a, const Shape& b, double lpsolver,
                             double tighteps) {
  try {
    checkCounts(entry::polyunion, 2, 8);
    PolyunionResult u =
        polyunion(ctx, hstack(a.Hx, a.Hu, text::regionPartsMismatch), a.K,
                  hstack(b.Hx, b.Hu, text::regionPartsMismatch), b.K, lpsolver, true, tighteps,
                  true);
    Shape out;
    out.logic = hstack(a.logic, b.logic, text::logicHeightsMismatch);
    const Index nx = a.Hx.cols();
    out.K = std::move(u.B3);
    out.Hx = u.A3.leftCols(nx);
    out.Hu = u.A3.rightCols(u.A3.cols() - nx);
    return out;
  } catch (const Error&) {
    return std::nullopt;
  }
}

// A join attempt that a worker makes ahead of the scan: from region i as it stood when the
// batch began, with what the attempt did to the host. `redo`: the worker could not finish it
// (it needed the host, or failed otherwise).
struct Attempt {
  int j = 0;
  std::size_t next = 0;  // where the scan goes on when this attempt joins
  ShapePtr from, with;
  Journal journal;
  std::optional<Shape> joined;
  bool redo = false;
};

// The workers of a pass: the attempts of a batch of pairs of one region run in parallel, and
// the calling thread commits them in scan order, up to the first join (the later ones began
// from the region before it, and are made again). So the joins, the text and the draws of the
// host's generator are those of the scan on one thread.
class JoinWorkers {
 public:
  JoinWorkers(const WorkerSolvers& solvers, int threads, bool debugOn, double lpsolver,
              double tighteps)
      : solvers_(solvers),
        debugOn_(debugOn),
        lpsolver_(lpsolver),
        tighteps_(tighteps),
        arena_(workerArena(threads)),
        threads_(arena_.max_concurrency()),
        release_(arena_, solvers) {}
  JoinWorkers(const JoinWorkers&) = delete;
  JoinWorkers& operator=(const JoinWorkers&) = delete;

  int threads() const { return threads_; }

  void run(std::vector<Attempt>& batch) {
    arena_.execute([&] {
      tbb::parallel_for(std::size_t{0}, batch.size(), [&](std::size_t k) {
        Attempt& a = batch[k];
        WorkerContext wc(a.journal, solvers_, debugOn_);
        try {
          a.joined = tryJoin(wc.ctx(), *a.from, *a.with, lpsolver_, tighteps_);
        } catch (...) {
          a.redo = true;
        }
      });
    });
  }

 private:
  WorkerSolvers solvers_;
  bool debugOn_;
  double lpsolver_, tighteps_;
  tbb::task_arena& arena_;
  int threads_;
  SolverRelease release_;
};

std::unique_ptr<JoinWorkers> joinWorkers(Context& ctx, const ConversionOptions& options,
                                         double lpsolver) {
  const int threads = options.threads ? *options.threads : machineThreads();
  if (threads <= 1) return nullptr;
  const std::optional<WorkerSolvers> solvers = workerSolvers(ctx.host());
  if (!solvers) return nullptr;
  return std::make_unique<JoinWorkers>(*solvers, threads, ctx.debugOn(), lpsolver,
                                       options.tighteps);
}

}  // namespace

bool sameDynamics(const PwaRegion& a, const PwaRegion& b, double tighteps) {
  return sameStackedDynamics(dynamics(a), dynamics(b), tighteps);
}

RegionReduceResult region_reduce(Context& ctx, PwaSystem P, const ConversionOptions& options,
                                 bool announce) {
  const std::optional<double> lpsolver = lpsolverCode(options.solver);
  if (!lpsolver) throw Error(format(text::unknownSolver, options.solver.c_str()));
  const int nR = P.n();
  std::vector<std::vector<int>> same(static_cast<std::size_t>(nR));
  std::vector<std::vector<int>> samegain(static_cast<std::size_t>(nR));
  std::vector<bool> out(static_cast<std::size_t>(nR), false);  // joined into another region
  DynamicsCache dyn(P);
  std::optional<DynamicsFilter> filter;
  if (const std::optional<std::vector<const Matrix*>> all = dyn.all())
    filter = DynamicsFilter::build(*all, options.tighteps);

  std::vector<std::shared_ptr<Shape>> shapes(static_cast<std::size_t>(nR));
  for (int i = 0; i < nR; ++i) {
    PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
    shapes[static_cast<std::size_t>(i)] = std::make_shared<Shape>(
        Shape{std::move(r.Hx), std::move(r.Hu), std::move(r.logic), std::move(r.K)});
  }
  int turn = -1;
  auto turnTo = [&](int i) {
    while (turn < i) {
      ++turn;
      ctx.host().checkInterrupt();
      ctx.reportProgress("merging", nR, nR - turn);
    }
  };
  // The pair (i, j) in its turn: compared, announced, joined when its union is convex.
  // `made`: the attempt a worker made ahead, used when region i is still as it was then.
  auto commit = [&](int i, int j, Attempt* made) {
    samegain[static_cast<std::size_t>(i)].push_back(j);
    if (announce) ctx.display(format(text::sameDynamics, i + 1, j + 1));
    std::shared_ptr<Shape>& si = shapes[static_cast<std::size_t>(i)];
    std::optional<Shape> joined;
    if (made != nullptr && !made->redo && made->from == si) {
      replay(ctx, made->journal);
      joined = std::move(made->joined);
    } else {
      joined = tryJoin(ctx, *si, *shapes[static_cast<std::size_t>(j)], *lpsolver,
                       options.tighteps);
    }
    if (!joined) return false;
    si = std::make_shared<Shape>(std::move(*joined));
    out[static_cast<std::size_t>(j)] = true;
    same[static_cast<std::size_t>(i)].push_back(j);
    if (announce) ctx.display(format(text::regionsJoined, i + 1, j + 1));
    return true;
  };

  // Ahead of the scan only where the filter vouches for every comparison (none raises an
  // Error out of its turn).
  const std::unique_ptr<JoinWorkers> workers =
      filter ? joinWorkers(ctx, options, *lpsolver) : nullptr;
  if (!workers) {
    for (int i = 0; i < nR; ++i) {
      turnTo(i);
      if (out[static_cast<std::size_t>(i)]) continue;
      for (int j : partners(filter, i, nR)) {
        if (out[static_cast<std::size_t>(j)]) continue;
        if (!sameStackedDynamics(dyn.of(i), dyn.of(j), options.tighteps)) continue;
        commit(i, j, nullptr);
      }
    }
  } else {
    // Attempts per batch: from one per thread, doubled after each batch without a join (most
    // attempts are refused), back to one per thread after a join.
    const std::size_t firstWindow = static_cast<std::size_t>(workers->threads());
    const std::size_t widestWindow = 16 * firstWindow;
    for (int i = 0; i < nR; ++i) {
      turnTo(i);
      if (out[static_cast<std::size_t>(i)]) continue;
      const std::vector<int> cand = partners(filter, i, nR);
      std::size_t window = firstWindow;
      std::size_t p = 0;
      while (p < cand.size()) {
        std::vector<Attempt> batch;
        std::size_t q = p;
        while (q < cand.size() && batch.size() < window) {
          const int j = cand[q++];
          if (out[static_cast<std::size_t>(j)]) continue;
          if (!sameStackedDynamics(dyn.of(i), dyn.of(j), options.tighteps)) continue;
          Attempt& at = batch.emplace_back();
          at.j = j;
          at.next = q;
          at.from = shapes[static_cast<std::size_t>(i)];
          at.with = shapes[static_cast<std::size_t>(j)];
        }
        const bool ahead = batch.size() > 1;
        if (ahead) workers->run(batch);
        std::size_t resume = q;
        bool joinedOne = false;
        for (Attempt& at : batch) {
          if (!commit(i, at.j, ahead ? &at : nullptr) || !ahead) continue;
          resume = at.next;
          joinedOne = true;
          break;
        }
        if (joinedOne)
          window = firstWindow;
        else if (batch.size() == window)
          window = std::min(2 * window, widestWindow);
        p = resume;
      }
    }
  }
  turnTo(nR - 1);
  for (int i = 0; i < nR; ++i) {
    PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
    Shape& sh = *shapes[static_cast<std::size_t>(i)];
    r.Hx = std::move(sh.Hx);
    r.Hu = std::move(sh.Hu);
    r.logic = std::move(sh.logic);
    r.K = std::move(sh.K);
  }

  RegionReduceResult res;
  res.P1.dims = P.dims;
  for (int i = 0; i < nR; ++i) {
    if (out[static_cast<std::size_t>(i)]) continue;
    res.P1.regions.push_back(std::move(P.regions[static_cast<std::size_t>(i)]));
    res.same1.push_back(same[static_cast<std::size_t>(i)]);
    res.samegain1.push_back(samegain[static_cast<std::size_t>(i)]);
  }
  return res;
}

std::vector<Array> region_reduce_entry(Context& ctx, int, const std::vector<Array>& args) {
  if (args.empty()) throw Error(std::string(text::notEnoughInputArguments));
  const PwaSystem P = pwaFromArray(args[0]);
  const ConversionOptions options = readOptions(args.size() > 1 ? args[1] : Array());
  RegionReduceResult r = region_reduce(ctx, P, options);
  return {pwaToArray(r.P1), indexCells(r.same1), indexCells(r.samegain1)};
}

}  // namespace tessela
