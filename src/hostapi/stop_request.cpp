/*
 * Ends a long solver step through a shared flag and an exception kept under a mutex. A StopScope
 * puts a request in a thread-local pointer, which the free solver functions read, so a solver
 * needs no request passed to it. When the host's check throws, poll keeps the exception and sets
 * the flag, and rethrow raises it on whichever thread asks.
 */
#include "hostapi/stop_request.h"

#include "hostapi/error.h"
#include "hostapi/host.h"

namespace tessela {

namespace {

// Often enough to stop well within a second, seldom enough that a host whose poll takes a
// lock (Python's GIL) costs nothing noticeable.
constexpr std::chrono::milliseconds pollInterval{20};

thread_local StopRequest* current = nullptr;

}  // namespace

StopRequest::StopRequest(Host& host)
    : host_(host), hostThread_(std::this_thread::get_id()), hostFlag_(host.stopFlag()),
      nextPoll_(std::chrono::steady_clock::now() + pollInterval) {}

// Other threads return without effect: nextPoll_ is not atomic, so after construction only the
// host's thread touches it.
void StopRequest::startStep() noexcept {
  if (std::this_thread::get_id() == hostThread_)
    nextPoll_ = std::chrono::steady_clock::now() + pollInterval;
}

bool StopRequest::requested() const noexcept {
  return flag_.load(std::memory_order_relaxed) ||
         (hostFlag_ != nullptr && hostFlag_->load(std::memory_order_relaxed));
}

bool StopRequest::poll() noexcept {
  if (requested()) return true;
  if (std::this_thread::get_id() != hostThread_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextPoll_) return false;
  nextPoll_ = now + pollInterval;
  try {
    host_.checkInterrupt();
    return false;
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!thrown_) thrown_ = std::current_exception();
  }
  // Set after thrown_ is stored, so a thread that sees this flag finds the exception in rethrow.
  request();
  return true;
}

void StopRequest::rethrow() const {
  std::exception_ptr thrown;
  {
    std::lock_guard lock(mutex_);
    thrown = thrown_;
  }
  if (thrown) std::rethrow_exception(thrown);
  throw Interrupted();
}

// Scopes nest: each must end on its own thread, in reverse order, for previous_ to be right.
StopScope::StopScope(StopRequest* request) : previous_(current) { current = request; }

StopScope::~StopScope() { current = previous_; }

StopRequest* currentStopRequest() noexcept { return current; }

void solverStepStarts() noexcept {
  if (current != nullptr) current->startStep();
}

bool solverStopRequested() noexcept { return current != nullptr && current->poll(); }

bool solverStopSet() noexcept { return current != nullptr && current->requested(); }

void throwSolverStop() {
  if (current != nullptr) current->rethrow();
  throw Interrupted();
}

}  // namespace tessela
