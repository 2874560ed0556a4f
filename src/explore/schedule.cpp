#include "explore/schedule.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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

// A piece of the exploration. It is owned by its task, by its parent until it is committed
// or dropped, by the commit's pending pieces and by its children (whose examinations read its
// mode and whether it was dropped), so that a node is freed once its own subtree is committed
// and memory follows the pieces still open, not all the pieces ever made.
struct Node;
using NodePtr = std::shared_ptr<Node>;

struct Node {
  Node(RestRegion p, NodePtr up, std::size_t i)
      : piece(std::move(p)), parent(std::move(up)), index(i),
        depth(parent ? parent->depth + 1 : 0) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Ancestors freed one after another, not by recursion: a chain of pieces may be deep.
  ~Node() {
    NodePtr up = std::move(parent);
    while (up && up.use_count() == 1) {
      NodePtr next = std::move(up->parent);
      up = std::move(next);
    }
  }

  RestRegion piece;
  NodePtr parent;
  // Its place among its parent's children (or the first pieces) in the commit order.
  const std::size_t index;
  const std::size_t depth;
  Vector logic;  // the piece's mode, set before its children exist
  std::atomic<bool> claimed{false};
  std::atomic<bool> dropped{false};
  std::atomic<bool> counted{false};   // its results are among those held ahead of the commit
  std::atomic<bool> computed{false};  // set last by the examination that claimed it
  Speculation spec;
  std::vector<NodePtr> children;  // complete when the examination is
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
  void offer(std::vector<NodePtr> nodes);
  void spawnChildren(const NodePtr& n, std::vector<RestRegion> pieces);
  NodePtr takeFirst();
  void work();
  void resumeParked();
  void uncount(Node& n);
  void release(Node& n);
  void compute(const NodePtr& n);
  void waitFor(Node& n);
  bool dropped(const Node& n) const;
  bool certainlyKnown(const Node& n, const Vector& logic) const;
  std::vector<NodePtr> commit(Context& ctx, PwaSystem& P, const NodePtr& n);
  std::vector<NodePtr> examineHere(Context& ctx, PwaSystem& P, const NodePtr& n);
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
  // worker stops until the commit has caught up (the calling thread examines what it needs
  // meanwhile), so that memory stays near that of the regions committed.
  const long aheadLimit_;
  std::atomic<long> ahead_{0};
  std::atomic<long> parked_{0};  // workers' turns given up past the bound, to be resumed
  // The pieces offered to the workers: a heap whose top is the first in the commit order.
  // Each worker's turn takes the first piece not yet claimed, so that the work stays next to
  // the commit and the results held ahead of it are few.
  std::mutex offeredMutex_;
  std::vector<NodePtr> offered_;
  CommittedModes committed_;
  ModeIndex known_;  // the modes of the regions stored, for the commits' known-mode test
  // The pieces to commit, the next one last; with their subtrees, every piece not yet
  // committed or dropped.
  std::vector<NodePtr> pending_;
  // The call's stop request (the calling thread's), installed in every examination.
  StopRequest* const stop_;
  // Every examination task; waited for before the nodes are let go.
  tbb::task_group tasks_;
};

// Each parent holds its children and each child its parent: the pieces left when the
// exploration ends early (an error, an interrupt, a budget) are let go by undoing the first.
void cutLinks(std::vector<NodePtr> stack) {
  while (!stack.empty()) {
    NodePtr n = std::move(stack.back());
    stack.pop_back();
    for (NodePtr& c : n->children) stack.push_back(std::move(c));
    n->children.clear();
  }
}

Exploration::~Exploration() {
  abandoned_ = true;
  // Left by an error or an interrupt: the workers' long MILPs end at their next node.
  if (stop_ != nullptr && std::uncaught_exceptions() > 0) stop_->request();
  try {
    tasks_.wait();
  } catch (...) {
    // A task records its failures in its journal; nothing is left to report here.
  }
  cutLinks(std::move(pending_));
  cutLinks(std::move(offered_));
}

// Whether `a` comes after `b` in the commit's pre-order: below their last common ancestor
// the later child comes later, and a piece comes after its ancestors.
bool laterInCommitOrder(const NodePtr& a, const NodePtr& b) {
  const Node* x = a.get();
  const Node* y = b.get();
  while (x->depth > y->depth) x = x->parent.get();
  while (y->depth > x->depth) y = y->parent.get();
  if (x == y) return a->depth > b->depth;
  while (x->parent != y->parent) {
    x = x->parent.get();
    y = y->parent.get();
  }
  return x->index > y->index;
}

// The pieces go on the heap, and each brings one worker's turn.
void Exploration::offer(std::vector<NodePtr> nodes) {
  if (abandoned_) return;
  {
    std::lock_guard lock(offeredMutex_);
    for (NodePtr& n : nodes) {
      offered_.push_back(std::move(n));
      std::push_heap(offered_.begin(), offered_.end(), laterInCommitOrder);
    }
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) tasks_.run([this] { work(); });
}

void Exploration::spawnChildren(const NodePtr& n, std::vector<RestRegion> pieces) {
  for (std::size_t i = 0; i < pieces.size(); ++i)
    n->children.push_back(
        std::make_shared<Node>(std::move(pieces[i]), n, i));
  offer(n->children);
}

// The first offered piece in the commit order that nobody has claimed, or null. Pieces
// claimed meanwhile, and those below a dropped piece, are taken off on the way.
NodePtr Exploration::takeFirst() {
  std::lock_guard lock(offeredMutex_);
  while (!offered_.empty()) {
    std::pop_heap(offered_.begin(), offered_.end(), laterInCommitOrder);
    NodePtr first = std::move(offered_.back());
    offered_.pop_back();
    if (!first->claimed.load(std::memory_order_relaxed) && !dropped(*first)) return first;
  }
  return nullptr;
}

// One worker's turn.
void Exploration::work() {
  if (abandoned_) return;
  if (ahead_.load(std::memory_order_relaxed) >= aheadLimit_) {
    ++parked_;
    return;
  }
  if (NodePtr n = takeFirst(); n && !n->claimed.exchange(true)) compute(n);
}

// Gives the turns given up past the bound back to the workers once the commit has caught up.
void Exploration::resumeParked() {
  if (ahead_.load(std::memory_order_relaxed) > aheadLimit_ / 2 || abandoned_) return;
  for (long k = parked_.exchange(0); k > 0; --k) tasks_.run([this] { work(); });
}

void Exploration::uncount(Node& n) {
  if (n.counted.exchange(false)) --ahead_;
}

// Frees what the examinations below a dropped piece hold: none of them will be committed. A
// descendant still being examined frees its own results when it ends.
void Exploration::release(Node& n) {
  std::vector<NodePtr> stack = std::move(n.children);
  n.children.clear();
  while (!stack.empty()) {
    NodePtr d = std::move(stack.back());
    stack.pop_back();
    if (!d->computed.load(std::memory_order_acquire)) continue;
    uncount(*d);
    d->spec = Speculation{};
    for (NodePtr& c : d->children) stack.push_back(std::move(c));
    d->children.clear();
  }
}

bool Exploration::dropped(const Node& n) const {
  for (const Node* p = &n; p != nullptr; p = p->parent.get())
    if (p->dropped.load(std::memory_order_relaxed)) return true;
  return false;
}

// A piece is committed only after each of its ancestors has stored its own mode, and the
// committed modes stay: either way the commit will find the mode known.
bool Exploration::certainlyKnown(const Node& n, const Vector& logic) const {
  for (const Node* p = n.parent.get(); p != nullptr; p = p->parent.get())
    if (sameMode(p->logic, logic)) return true;
  return committed_.contains(logic);
}

void Exploration::compute(const NodePtr& node) {
  Node& n = *node;
  // Last of all, after the children exist: a piece dropped meanwhile, or left by an
  // exploration that ends, gives up its results and its children.
  struct Done {
    Exploration& e;
    Node& n;
    ~Done() {
      if (e.abandoned_ || e.dropped(n)) {
        e.uncount(n);
        n.spec = Speculation{};
        n.piece = RestRegion{};
        cutLinks(std::move(n.children));
        n.children.clear();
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
    spawnChildren(node, std::move(pieces));
  } catch (...) {
    s.rest.error = std::current_exception();
  }
}

// A worker examines `n`: meanwhile the calling thread examines the first piece nobody has
// claimed, as a worker would (otherwise, with few threads, one thread would always wait for
// the other). Where the host's interrupt state can be read on this thread only (Octave,
// Python) it asks the host every 20 ms while it waits, so that an interrupt during the
// worker's long MILP stops it (the request's flag ends the MILP at its next node) instead of
// waiting for its end.
void Exploration::waitFor(Node& n) {
  const bool askHost = stop_ != nullptr && !stop_->seenByEveryThread();
  if (askHost) stop_->startStep();
  for (int idle = 0; !n.computed.load(std::memory_order_acquire);) {
    if (askHost && stop_->poll()) stop_->rethrow();
    if (ahead_.load(std::memory_order_relaxed) < aheadLimit_) {
      if (NodePtr m = takeFirst()) {
        if (!m->claimed.exchange(true)) compute(m);
        if (askHost) stop_->startStep();
        idle = 0;
        continue;
      }
    }
    if (++idle < 1000)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void Exploration::store(PwaSystem& P, const ModeFound& found) {
  P.regions.push_back(storedRegion(S_, found));
  known_.add(found.logic);
  committed_.add(found.logic);
}

// The examination of `n` on the calling thread, when a worker could not do it.
std::vector<NodePtr> Exploration::examineHere(Context& ctx, PwaSystem& P, const NodePtr& node) {
  Node& n = *node;
  GlobalCounterSteps counters(ctx);
  const std::optional<ModeFound> found =
      findMode(ctx, counters, S_, n.piece.A, n.piece.b, options_, lpsolver_);
  if (!found) return {};
  const bool known = known_.contains(found->logic);
  if (endsExamination(*found, known)) return {};
  if (!known) store(P, *found);
  n.logic = found->logic;
  spawnChildren(node, restPieces(ctx, n.piece.A, n.piece.b, *found, options_, lpsolver_));
  return std::move(n.children);
}

// The pieces to commit after `n`, which no longer holds them.
std::vector<NodePtr> Exploration::commit(Context& ctx, PwaSystem& P, const NodePtr& node) {
  Node& n = *node;
  beginExamination(ctx, P);
  Speculation s = std::move(n.spec);
  uncount(n);
  if (s.needsHost) return examineHere(ctx, P, node);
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
    spawnChildren(node, restPieces(ctx, n.piece.A, n.piece.b, *s.found, options_, lpsolver_));
    return std::move(n.children);
  }
  replay(ctx, s.rest);
  return std::move(n.children);
}

PwaSystem Exploration::commitAll(Context& ctx, PwaSystem P, std::vector<RestRegion> start,
                                 ExplorationBudget& budget, std::vector<RestRegion>* unexplored) {
  known_ = ModeIndex(P);
  for (const PwaRegion& r : P.regions) committed_.add(r.logic);
  // The pieces left pending, the next one last: spawned in that order, so that the next one
  // is taken first.
  std::vector<NodePtr>& pending = pending_;
  for (std::size_t i = 0; i < start.size(); ++i)
    pending.push_back(std::make_shared<Node>(std::move(start[i]), nullptr, start.size() - 1 - i));
  offer(pending);
  while (!pending.empty()) {
    if (budget.spent(P.n())) {
      for (auto it = pending.rbegin(); unexplored != nullptr && it != pending.rend(); ++it)
        unexplored->push_back((*it)->piece);
      break;
    }
    ctx.reportProgress("exploring", P.n(), static_cast<long>(pending.size()));
    NodePtr n = std::move(pending.back());
    pending.pop_back();
    ctx.host().checkInterrupt();
    // An interrupt a MILP met may sit in the journal of a piece never committed.
    if (stop_ != nullptr) stop_->rethrowIfRequested();
    checkCounts(entry::mipmain, 1, 5);
    // The calling thread examines a piece no worker has started; otherwise it waits for it.
    if (!n->claimed.exchange(true))
      compute(n);
    else
      waitFor(*n);
    std::vector<NodePtr> next = commit(ctx, P, n);
    resumeParked();
    n->piece = RestRegion{};  // examined: only its mode is read again, by its descendants
    for (auto it = next.rbegin(); it != next.rend(); ++it) pending.push_back(std::move(*it));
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
