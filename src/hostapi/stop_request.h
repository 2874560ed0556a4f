// Stopping a long solver step when the user interrupts the call. One MILP of thousands of rows
// can take seconds, longer than the user should wait after Ctrl-C: GLPK's branch and bound asks
// solverStopRequested() at every node and ends early when it says so; the solver then throws
// (throwSolverStop), so that a stopped search is never taken as an answer.
//
// The thread that runs the call holds a StopRequest over its host and installs it (StopScope);
// the workers of the call install the same one. On the host's own thread a request polls the
// host (Octave's interrupt state and Python's signals can be read there only) once a step has
// run 20 ms, then every 20 ms; every thread reads the request's flag and the host's stop flag,
// if it has one. A short step never polls: the exploration asks the host between regions.
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

namespace tessela {

class Host;

class StopRequest {
 public:
  // The host is polled on the thread that constructs the request.
  explicit StopRequest(Host& host);
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  // A long step begins: on the host's thread the host is polled from 20 ms on.
  void startStep() noexcept;
  // True once the call is to stop; on the host's thread the host is polled first when it is
  // time (what its poll throws is kept for rethrow). Never throws.
  bool poll() noexcept;
  // Stops the solvers of every thread of the call (the call is being abandoned).
  void request() noexcept { flag_.store(true, std::memory_order_relaxed); }
  bool requested() const noexcept;
  // True when a stop reaches every thread by itself (the host has a stop flag); otherwise
  // only polls on the host's thread see it.
  bool seenByEveryThread() const noexcept { return hostFlag_ != nullptr; }

  // What the host's poll threw (Interrupted, Python's KeyboardInterrupt), else Interrupted.
  [[noreturn]] void rethrow() const;
  void rethrowIfRequested() const {
    if (requested()) rethrow();
  }

 private:
  Host& host_;
  const std::thread::id hostThread_;
  const std::atomic<bool>* hostFlag_;
  std::chrono::steady_clock::time_point nextPoll_;
  std::atomic<bool> flag_{false};
  mutable std::mutex mutex_;
  std::exception_ptr thrown_;
};

// Installs a request as the thread's for its lifetime and puts back the one before.
class StopScope {
 public:
  explicit StopScope(StopRequest* request);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  StopRequest* previous_;
};

// The thread's stop request, or null.
StopRequest* currentStopRequest() noexcept;

// For a solver: a long step begins on this thread (StopRequest::startStep).
void solverStepStarts() noexcept;
// For a solver in a long step: true when the thread's call is to stop (never without a
// request); polls the host when it is time.
bool solverStopRequested() noexcept;
// The same without polling: whether a stop is already requested.
bool solverStopSet() noexcept;

// The exception of the thread's stopped call (StopRequest::rethrow), else Interrupted.
[[noreturn]] void throwSolverStop();

}  // namespace tessela
