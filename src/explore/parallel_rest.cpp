/*
 * Walks the facets of a mode's region in order on the calling thread while each candidate piece is
 * reduced in a TBB task. The walk and each task write to journals of their own, which are merged
 * after all tasks have ended. The merge follows facet order, so events and pieces come out as if
 * each candidate had been reduced as soon as it was found.
 */
#include "explore/parallel_rest.h"

#include <deque>

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "poly/polyreduce.h"

namespace tessela {

namespace {

// One candidate piece: where its events go among the walk's, and what its reduction gave.
struct Reduction {
  std::size_t mark = 0;
  Journal journal;
  std::optional<RestRegion> piece;
  bool needsHost = false;
};

void reduce(const WorkerSetup& setup, Reduction& r, const RestRegion& candidate,
            double lpsolver) {
  WorkerContext wc(r.journal, setup.solvers, setup.debugOn);
  try {
    PolyreduceResult p = polyreduce(wc.ctx(), candidate.A, candidate.b, lpsolver);
    if (!p.isemptypoly)
      r.piece = RestRegion{std::move(p.At), std::move(p.Bt)};
    else
      wc.ctx().display(text::emptyPolyhedron);
  } catch (const NeedsHost&) {
    // No exception leaves the task: both outcomes are stored in the slot, and the merge acts on
    // them in facet order, not in order of completion.
    r.needsHost = true;
  } catch (...) {
    r.journal.error = std::current_exception();
  }
}

void append(Journal& to, const std::vector<HostEvent>& from, std::size_t begin, std::size_t end) {
  to.events.insert(to.events.end(), from.begin() + static_cast<std::ptrdiff_t>(begin),
                   from.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

std::vector<RestRegion> parallelRestPieces(const WorkerSetup& setup, Journal& journal,
                                           const Matrix& crA, const Vector& crb,
                                           const ModeFound& found,
                                           const ConversionOptions& options, double lpsolver) {
  Journal walked;
  std::deque<Reduction> reductions;  // stable addresses for the tasks
  bool walkNeedsHost = false;
  tbb::task_group tasks;
  // Isolated: while it waits for its reductions this thread takes no other examination.
  tbb::this_task_arena::isolate([&] {
    WorkerContext wc(walked, setup.solvers, setup.debugOn);
    try {
      FacetWalk walk(wc.ctx(), crA, crb, found.region.newCRA, found.region.newCRb, restMargin,
                     lpsolver);
      for (Index i = 0; i < walk.facets(); ++i) {
        if (options.verbose) wc.ctx().printf(text::examiningFacet, static_cast<int>(i + 1));
        std::optional<RestRegion> candidate = walk.step(wc.ctx(), i);
        if (!candidate) continue;
        Reduction& r = reductions.emplace_back();
        // The number of walk events so far, which is where this reduction's events belong in the
        // merged journal.
        r.mark = walked.events.size();
        // The candidate is moved into the task because the loop's variable ends with the
        // iteration; the slot is taken by reference.
        tasks.run([&setup, &r, c = std::move(*candidate), lpsolver] { reduce(setup, r, c, lpsolver); });
      }
    } catch (const NeedsHost&) {
      walkNeedsHost = true;
    } catch (...) {
      walked.error = std::current_exception();
    }
    // Outside the try block, so the tasks are awaited even when the walk has failed; they still
    // refer to the slots.
    tasks.wait();
  });

  std::vector<RestRegion> pieces;
  std::size_t done = 0;
  for (Reduction& r : reductions) {
    // With marks 3 and 5 and 8 walk events, the order is walk events 0 to 2, the first
    // reduction's, 3 and 4, the second's, then 5 to 7.
    append(journal, walked.events, done, r.mark);
    done = r.mark;
    if (r.needsHost) throw NeedsHost{};
    append(journal, r.journal.events, 0, r.journal.events.size());
    // The first failure in facet order wins: later events are left out and the pieces gathered so
    // far are discarded.
    if (r.journal.error) {
      journal.error = r.journal.error;
      return {};
    }
    if (r.piece) pieces.push_back(std::move(*r.piece));
  }
  // Tested after the reductions because they belong to facets before the one where the walk
  // stopped, so their failures come first.
  if (walkNeedsHost) throw NeedsHost{};
  append(journal, walked.events, done, walked.events.size());
  journal.error = walked.error;
  return pieces;
}

}  // namespace tessela
