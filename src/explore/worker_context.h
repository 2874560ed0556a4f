// The context of an examination step on a worker thread: a journal host over the solver
// functions resolved on the calling thread, and the caller's DEBUG_ON.
#pragma once

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include "explore/journal.h"

namespace tessela {

class WorkerContext {
 public:
  WorkerContext(Journal& journal, const WorkerSolvers& solvers, bool debugOn)
      : host_(journal, solvers), ctx_(host_) {
    ctx_.globals()[Global::DEBUG_ON] = Array::logical(debugOn);
  }
  WorkerContext(const WorkerContext&) = delete;
  WorkerContext& operator=(const WorkerContext&) = delete;

  Context& ctx() { return ctx_; }
  CounterSteps& counters() { return host_; }

 private:
  JournalHost host_;
  Context ctx_;
};

// A worker that leaves `arena` frees its solver state, so that an idle pool holds none; the
// calling thread keeps its own.
class SolverRelease final : public tbb::task_scheduler_observer {
 public:
  SolverRelease(tbb::task_arena& arena, const WorkerSolvers& solvers)
      : tbb::task_scheduler_observer(arena), solvers_(solvers) {
    observe(true);
  }
  ~SolverRelease() override { observe(false); }
  void on_scheduler_exit(bool isWorker) override {
    if (!isWorker) return;
    solvers_.lpsolve->releaseThread();
    solvers_.miqp3_naf->releaseThread();
  }

 private:
  WorkerSolvers solvers_;
};

// What a worker needs to make a worker context.
struct WorkerSetup {
  WorkerSolvers solvers;
  bool debugOn = false;
};

}  // namespace tessela
