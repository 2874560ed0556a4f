/*
 * Lets an examination run on a worker without touching the real host. JournalHost appends text,
 * warnings, random draws and counter steps to a journal, and replay performs them in the same
 * order on the calling thread. Solver calls are the exception: they run at once, through the
 * functions workerSolvers accepted.
 */
#include "explore/journal.h"

#include <limits>

namespace tessela {

// The read and the write are separate steps, so this belongs on one thread; workers record an
// event instead.
void GlobalCounterSteps::milpSolved() {
  GlobalSlots& g = ctx_.globals();
  g.setCounter(Global::MILPiter, g.counter(Global::MILPiter) + 1);
}

void GlobalCounterSteps::lpsSolved(int count) {
  GlobalSlots& g = ctx_.globals();
  g.setCounter(Global::LPiter, g.counter(Global::LPiter) + count);
}

void replay(Context& ctx, const Journal& journal) {
  GlobalCounterSteps counters(ctx);
  for (const HostEvent& e : journal.events) {
    switch (e.kind) {
      case HostEvent::Kind::Print: ctx.print(e.text); break;
      case HostEvent::Kind::Warning: ctx.warning(e.text); break;
      // The numbers are dropped; the draw only advances the generator.
      case HostEvent::Kind::Rand: ctx.rand(e.rows, e.cols); break;
      case HostEvent::Kind::Milp: counters.milpSolved(); break;
      case HostEvent::Kind::Lps: counters.lpsSolved(e.count); break;
    }
  }
  // Raised last, so the text and counts that preceded the failure still appear.
  if (journal.error) std::rethrow_exception(journal.error);
}

std::optional<WorkerSolvers> workerSolvers(Host& host) {
  WorkerSolvers s;
  // The cast gives null for a function of another type, and concurrent() is asked only once both
  // pointers are known to be set.
  s.lpsolve = dynamic_cast<LpsolveFunction*>(host.native(std::string(entry::lpsolve.name)));
  s.miqp3_naf = dynamic_cast<Miqp3NafFunction*>(host.native(std::string(entry::miqp3_naf.name)));
  if (s.lpsolve == nullptr || s.miqp3_naf == nullptr || !s.lpsolve->concurrent() ||
      !s.miqp3_naf->concurrent())
    return std::nullopt;
  return s;
}

void JournalHost::print(std::string_view text) {
  journal_.events.push_back({HostEvent::Kind::Print, std::string(text)});
}

void JournalHost::warning(std::string_view message) {
  journal_.events.push_back({HostEvent::Kind::Warning, std::string(message)});
}

// The caller needs the value now, which a later replay cannot supply.
Array JournalHost::importGlobal(const std::string&) { throw NeedsHost{}; }
void JournalHost::exportGlobal(const std::string&, const Array&) { throw NeedsHost{}; }

std::vector<Array> JournalHost::call(const std::string& name, int nargout,
                                     const std::vector<Array>& args) {
  if (HostFunction* own = native(name)) return own->call(nargout, args);
  throw NeedsHost{};
}

HostFunction* JournalHost::native(const std::string& name) {
  if (name == entry::lpsolve.name) return solvers_.lpsolve;
  if (name == entry::miqp3_naf.name) return solvers_.miqp3_naf;
  // Null rather than a throw, so that call can test the result and raise NeedsHost itself.
  return nullptr;
}

Array JournalHost::clock() { throw NeedsHost{}; }

Matrix JournalHost::rand(Index rows, Index cols) {
  // Only the shape is kept: rand(3, 1) records 3 and 1 and returns three NaNs.
  HostEvent e{HostEvent::Kind::Rand, {}};
  e.rows = rows;
  e.cols = cols;
  journal_.events.push_back(std::move(e));
  return Matrix::Constant(rows, cols, std::numeric_limits<double>::quiet_NaN());
}

void JournalHost::milpSolved() { journal_.events.push_back({HostEvent::Kind::Milp, {}}); }

void JournalHost::lpsSolved(int count) {
  HostEvent e{HostEvent::Kind::Lps, {}};
  // One event carries the whole count, so seven LPs replay as a single step of 7.
  e.count = count;
  journal_.events.push_back(std::move(e));
}

}  // namespace tessela
