// The parallel exploration: pending pieces are examined speculatively on worker threads, first
// in the commit order first, and the calling thread commits the results in depth-first
// pre-order, so that the text, the record and the counters are those of the sequential
// exploration.
#pragma once

#include <atomic>

#include <oneapi/tbb/task_arena.h>

#include "explore/budget.h"
#include "explore/examination.h"
#include "explore/worker_context.h"

namespace tessela {

// The rest of mipmain's loop on `threads` threads (at least 2), from the pieces the calling
// thread has left pending (the next one last) once it has examined the first. On the calling
// thread only: numbering the regions and the progress lines, the known-mode test against the
// regions committed, every call of the host (replayed from the workers' journals) and raising
// errors, in commit order.
PwaSystem exploreInParallel(Context& ctx, PwaSystem P, const MldSystem& S,
                            std::vector<RestRegion> pending, const ConversionOptions& options,
                            double lpsolver, const WorkerSolvers& solvers, int threads,
                            ExplorationBudget& budget, std::vector<RestRegion>* unexplored);

// The examinations a parallel exploration may hold ahead of its commit, per thread (512);
// past that, the workers wait until the commit has caught up. Results do not depend on it.
std::atomic<int>& aheadPerThread();

// The number of threads the machine offers this process.
int machineThreads();

// The arena of `threads` threads (at most threadLimit()) that the exploration runs in, kept
// between calls and ended by shutdownWorkers; for other parallel work of a conversion.
tbb::task_arena& workerArena(int threads);

// Ends the worker threads, each freeing its own solver state, and waits for them; for a host
// that is about to unload the library. False when they could not be stopped (a parallel
// exploration still running). The next parallel exploration starts new ones.
bool shutdownWorkers();

}  // namespace tessela
