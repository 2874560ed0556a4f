#include "explore/schedule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <thread>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "explore/budget.h"
#include "explore/parallel_rest.h"
#include "hostapi/error.h"
#include "hostapi/stop_request.h"

namespace tessela {

namespace {

// What a worker found for one piece, to be committed on the calling thread.
struct Speculation {
  bool needsHost = false;  // the calling thread examines the piece itself
  Journal mode;            // centre, mode search and mode region
  std::optional<ModeFound> found;
  bool restDone = false;  // false when the mode is certainly known already
  Journal rest;
};

struct Node {
  RestRegion piece;
  Node* parent = nullptr;
  Vector logic;  // the piece's mode, set before its children exist
  std::atomic<bool> claimed{false};
  std::atomic<bool> dropped{false};
  std::atomic<bool> counted{false};   // its results are among those held ahead of the commit
  std::atomic<bool> computed{false};  // set last by the examination that claimed it
  Speculation spec;
  std::vector<Node*> children;  // complete when the examination is
  // Isolated: the nodes' groups outlive one another in any order.
  tbb::task_group_context group_context{tbb::task_group_context::isolated,
                                        tbb::task_group_context::concurrent_wait};
  tbb::task_group group{group_context};
};

// The modes of the regions committed so far, for the workers' early known-mode test.
class CommittedModes {
 public:
  void add(const Vector& logic) {
    std::unique_lock lock(mutex_);
    modes_.add(logic);
  }
  bool contains(const Vector& logic) const {
    std::shared_lock lock(mutex_);
    return modes_.contains(logic);
  }

 private:
  mutable std::shared_mutex mutex_;
  ModeIndex modes_;
};

class Exploration {
 public:
  Exploration(const MldSystem& S, const ConversionOptions& options, double lpsolver,
              const WorkerSetup& setup, int threads)
      : S_(S), options_(options), lpsolver_(lpsolver), setup_(setup),
        aheadLimit_(static_cast<long>(aheadPerThread()) * threads), stop_(currentStopRequest()) {}
  Exploration(const Exploration&) = delete;
  Exploration& operator=(const Exploration&) = delete;
  // Stops what is still speculated and waits for every task.
  ~Exploration();

  PwaSystem commitAll(Context& ctx, PwaSystem P, std::vector<RestRegion> start,
                      ExplorationBudget& budget, std::vector<RestRegion>* unexplored);

 private:
  Node& newNode(RestRegion piece, Node* parent);
  void spawn(Node& n);
  void spawnChildren(Node& n, std::vector<RestRegion> pieces);
  void run(Node& n);
  void resumeDeferred();
  void uncount(Node& n);
  void release(Node& n);
  void compute(Node& n);
  void waitFor(Node& n);
  bool dropped(const Node& n) const;
  bool certainlyKnown(const Node& n, const Vector& logic) const;
  std::vector<Node*> commit(Context& ctx, PwaSystem& P, Node& n);
  std::vector<Node*> examineHere(Context& ctx, PwaSystem& P, Node& n);
  // A new mode's region into P and the known modes.
  void store(PwaSystem& P, const ModeFound& found);

  const MldSystem& S_;
  const ConversionOptions& options_;
  const double lpsolver_;
  const WorkerSetup setup_;
  // A budget may hand pieces back unexamined, so speculation keeps them.
  const bool keepPieces_ = std::isfinite(options_.maxregions) || std::isfinite(options_.timelimit);
  std::atomic<bool> abandoned_{false};
  // Examinations done ahead of the commit hold their results until it comes; past a bound a
  // worker leaves a piece for later (or for the calling thread), so that memory stays near
  // that of the regions committed.
  const long aheadLimit_;
  std::atomic<long> ahead_{0};
  std::mutex deferredMutex_;
  std::vector<Node*> deferred_;
  CommittedModes committed_;
  ModeIndex known_;  // the modes of the regions stored, for the commits' known-mode test
  std::mutex nodesMutex_;
  std::deque<std::unique_ptr<Node>> nodes_;
  // The call's stop request (the calling thread's), installed in every examination.
  StopRequest* const stop_;
};

Exploration::~Exploration() {
  abandoned_ = true;
  // Left by an error or an interrupt: the workers' long MILPs end at their next node.
  if (stop_ != nullptr && std::uncaught_exceptions() > 0) stop_->request();
  for (std::size_t i = 0;; ++i) {
    Node* n;
    {
      std::lock_guard lock(nodesMutex_);
      if (i >= nodes_.size()) break;
      n = nodes_[i].get();
    }
    try {
      n->group.wait();
    } catch (...) {
      // A task records its failures in its journal; nothing is left to report here.
    }
  }
}

Node& Exploration::newNode(RestRegion piece, Node* parent) {
  auto node = std::make_unique<Node>();
  node->piece = std::move(piece);
  node->parent = parent;
  Node& n = *node;
  std::lock_guard lock(nodesMutex_);
  nodes_.push_back(std::move(node));
  return n;
}

void Exploration::spawn(Node& n) {
  n.group.run([this, node = &n] { run(*node); });
}

// The children in order for the commit; spawned last first, so that the thread that made them
// takes the first one next (depth first) and thieves take the later ones.
void Exploration::spawnChildren(Node& n, std::vector<RestRegion> pieces) {
  for (RestRegion& p : pieces) n.children.push_back(&newNode(std::move(p), &n));
  if (abandoned_) return;
  for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) spawn(**it);
}

void Exploration::run(Node& n) {
  if (ahead_.load(std::memory_order_relaxed) >= aheadLimit_) {
    std::lock_guard lock(deferredMutex_);
    deferred_.push_back(&n);
    return;
  }
  if (!n.claimed.exchange(true)) compute(n);
}

// Hands the pieces left for later back to the workers once the commit has caught up; a piece
// the calling thread has examined meanwhile is claimed and skipped.
void Exploration::resumeDeferred() {
  if (ahead_.load(std::memory_order_relaxed) > aheadLimit_ / 2 || abandoned_) return;
  std::vector<Node*> resumed;
  {
    std::lock_guard lock(deferredMutex_);
    resumed.swap(deferred_);
  }
  for (Node* n : resumed)
    if (!n->claimed.load()) n->group.run([this, n] { run(*n); });
}

void Exploration::uncount(Node& n) {
  if (n.counted.exchange(false)) --ahead_;
}

// Frees what the examinations below a dropped piece hold: none of them will be committed. A
// descendant still being examined frees its own results when it ends.
void Exploration::release(Node& n) {
  std::vector<Node*> stack(n.children.begin(), n.children.end());
  while (!stack.empty()) {
    Node* d = stack.back();
    stack.pop_back();
    if (!d->computed.load(std::memory_order_acquire)) continue;
    uncount(*d);
    d->spec = Speculation{};
    stack.insert(stack.end(), d->children.begin(), d->children.end());
  }
}

bool Exploration::dropped(const Node& n) const {
  for (const Node* p = &n; p != nullptr; p = p->parent)
    if (p->dropped.load(std::memory_order_relaxed)) return true;
  return false;
}

// A piece is committed only after each of its ancestors has stored its own mode, and the
// committed modes stay: either way the commit will find the mode known.
bool Exploration::certainlyKnown(const Node& n, const Vector& logic) const {
  for (const Node* p = n.parent; p != nullptr; p = p->parent)
    if (sameMode(p->logic, logic)) return true;
  return committed_.contains(logic);
}

void Exploration::compute(Node& n) {
  // Last of all, after the children exist: a piece dropped meanwhile gives up its results.
  struct Done {
    Exploration& e;
    Node& n;
    ~Done() {
      if (e.dropped(n)) {
        e.uncount(n);
        n.spec = Speculation{};
        n.piece = RestRegion{};
      }
      n.computed.store(true, std::memory_order_release);
    }
  } done{*this, n};
  if (abandoned_ || dropped(n)) return;
  StopScope stopScope(stop_);
  Speculation& s = n.spec;
  std::vector<RestRegion> pieces;
  try {
    {
      WorkerContext wc(s.mode, setup_.solvers, setup_.debugOn);
      try {
        s.found = findMode(wc.ctx(), wc.counters(), S_, n.piece.A, n.piece.b, options_,
                           lpsolver_);
      } catch (const NeedsHost&) {
        throw;
      } catch (...) {
        s.mode.error = std::current_exception();
        return;
      }
    }
    if (!s.found) return;
    n.logic = s.found->logic;
    if (endsExamination(*s.found, certainlyKnown(n, n.logic))) return;
    try {
      pieces = parallelRestPieces(setup_, s.rest, n.piece.A, n.piece.b, *s.found, options_,
                                  lpsolver_);
    } catch (const NeedsHost&) {
      throw;
    } catch (...) {
      s.rest.error = std::current_exception();
    }
    s.restDone = true;
    n.counted = true;
    ++ahead_;
    // The commit reads neither the piece nor the mode region's rows once the rest is done.
    if (!keepPieces_) n.piece = RestRegion{};
    s.found->region.newCRA = Matrix();
    s.found->region.newCRb = Vector();
  } catch (const NeedsHost&) {
    s = Speculation{};
    s.needsHost = true;
    return;
  }
  if (s.rest.error) return;
  try {
    spawnChildren(n, std::move(pieces));
  } catch (...) {
    s.rest.error = std::current_exception();
  }
}

// A worker examines `n`: the calling thread takes other tasks while it waits, unless the host's
// interrupt state can be read on this thread only (Octave, Python). Then it asks the host every
// 20 ms until the worker is done, so that an interrupt during the worker's long MILP stops it
// (the request's flag ends the MILP at its next node) instead of waiting for its end.
void Exploration::waitFor(Node& n) {
  if (stop_ != nullptr && !stop_->seenByEveryThread()) {
    stop_->startStep();
    for (int spins = 0; !n.computed.load(std::memory_order_acquire); ++spins) {
      if (stop_->poll()) stop_->rethrow();
      if (spins < 1000)
        std::this_thread::yield();
      else
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  n.group.wait();
}

void Exploration::store(PwaSystem& P, const ModeFound& found) {
  P.regions.push_back(storedRegion(S_, found));
  known_.add(found.logic);
  committed_.add(found.logic);
}

// The examination of `n` on the calling thread, when a worker could not do it.
std::vector<Node*> Exploration::examineHere(Context& ctx, PwaSystem& P, Node& n) {
  GlobalCounterSteps counters(ctx);
  const std::optional<ModeFound> found =
      findMode(ctx, counters, S_, n.piece.A, n.piece.b, options_, lpsolver_);
  if (!found) return {};
  const bool known = known_.contains(found->logic);
  if (endsExamination(*found, known)) return {};
  if (!known) store(P, *found);
  n.logic = found->logic;
  spawnChildren(n, restPieces(ctx, n.piece.A, n.piece.b, *found, options_, lpsolver_));
  return n.children;
}

std::vector<Node*> Exploration::commit(Context& ctx, PwaSystem& P, Node& n) {
  beginExamination(ctx, P);
  Speculation s = std::move(n.spec);
  uncount(n);
  if (s.needsHost) return examineHere(ctx, P, n);
  replay(ctx, s.mode);
  if (!s.found) return {};
  const bool known = known_.contains(s.found->logic);
  if (endsExamination(*s.found, known)) {
    n.dropped = true;
    release(n);
    return {};
  }
  if (!known) store(P, *s.found);
  if (!s.restDone) {
    spawnChildren(n, restPieces(ctx, n.piece.A, n.piece.b, *s.found, options_, lpsolver_));
    return n.children;
  }
  replay(ctx, s.rest);
  return n.children;
}

PwaSystem Exploration::commitAll(Context& ctx, PwaSystem P, std::vector<RestRegion> start,
                                 ExplorationBudget& budget, std::vector<RestRegion>* unexplored) {
  known_ = ModeIndex(P);
  for (const PwaRegion& r : P.regions) committed_.add(r.logic);
  // The pieces left pending, the next one last: spawned in that order, so that the next one
  // is taken first.
  std::vector<Node*> pending;
  for (RestRegion& piece : start) pending.push_back(&newNode(std::move(piece), nullptr));
  for (Node* n : pending) spawn(*n);
  while (!pending.empty()) {
    if (budget.spent(P.n())) {
      for (auto it = pending.rbegin(); unexplored != nullptr && it != pending.rend(); ++it)
        unexplored->push_back((*it)->piece);
      break;
    }
    ctx.reportProgress("exploring", P.n(), static_cast<long>(pending.size()));
    Node* n = pending.back();
    pending.pop_back();
    ctx.host().checkInterrupt();
    // An interrupt a MILP met may sit in the journal of a piece never committed.
    if (stop_ != nullptr) stop_->rethrowIfRequested();
    checkCounts(entry::mipmain, 1, 5);
    // The calling thread examines a piece no worker has started; otherwise it waits for it.
    if (!n->claimed.exchange(true))
      compute(*n);
    else
      waitFor(*n);
    const std::vector<Node*> next = commit(ctx, P, *n);
    resumeDeferred();
    n->piece = RestRegion{};  // examined: only its mode and its children are read again
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(*it);
  }
  if (stop_ != nullptr) stop_->rethrowIfRequested();
  return P;
}

// The worker pool, referenced so that shutdownWorkers can wait for its end, and the arena of
// the last thread count, kept between calls.
std::mutex poolMutex;
tbb::task_scheduler_handle* pool = nullptr;
tbb::task_arena* lastArena = nullptr;

// At most threadLimit() threads: an arena's slots are allocated up front.
tbb::task_arena& arenaFor(int threads) {
  threads = std::min(threads, threadLimit());
  std::lock_guard lock(poolMutex);
  if (pool == nullptr) pool = new tbb::task_scheduler_handle(tbb::attach{});
  if (lastArena != nullptr && lastArena->max_concurrency() != threads) {
    delete lastArena;
    lastArena = nullptr;
  }
  if (lastArena == nullptr) {
    lastArena = new tbb::task_arena(threads);
    lastArena->initialize();
  }
  return *lastArena;
}

}  // namespace

PwaSystem exploreInParallel(Context& ctx, PwaSystem P, const MldSystem& S,
                            std::vector<RestRegion> pending, const ConversionOptions& options,
                            double lpsolver, const WorkerSolvers& solvers, int threads,
                            ExplorationBudget& budget, std::vector<RestRegion>* unexplored) {
  const WorkerSetup setup{solvers, ctx.debugOn()};
  tbb::task_arena& arena = arenaFor(threads);
  SolverRelease release(arena, solvers);
  std::exception_ptr failure;
  arena.execute([&] {
    try {
      Exploration exploration(S, options, lpsolver, setup, threads);
      P = exploration.commitAll(ctx, std::move(P), std::move(pending), budget, unexplored);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
  return P;
}

std::atomic<int>& aheadPerThread() {
  static std::atomic<int> perThread{512};
  return perThread;
}

int machineThreads() { return std::max(1, tbb::info::default_concurrency()); }

tbb::task_arena& workerArena(int threads) { return arenaFor(threads); }

bool shutdownWorkers() {
  std::lock_guard lock(poolMutex);
  delete lastArena;
  lastArena = nullptr;
  if (pool == nullptr) return true;
  const bool stopped = tbb::finalize(*pool, std::nothrow);
  delete pool;
  pool = nullptr;
  return stopped;
}

}  // namespace tessela
