// The context of an examination step on a worker thread: a journal host over the solver
// functions resolved on the calling thread, and the caller's DEBUG_ON.
#pragma once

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

// What a worker needs to make a worker context.
struct WorkerSetup {
  WorkerSolvers solvers;
  bool debugOn = false;
};

}  // namespace tessela
