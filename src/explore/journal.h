// What an examination does to the host and to the counters, recorded on a worker thread so
// that the calling thread can do it later, in commit order: command-window text, warnings,
// draws of the host's random generator and the steps of MILPiter and LPiter.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "hostapi/context.h"
#include "hostapi/host.h"
#include "hostapi/solvers.h"

namespace tessela {

// The exploration's counter steps: the globals themselves on the calling thread, a journal on
// a worker.
class CounterSteps {
 public:
  virtual ~CounterSteps() = default;
  virtual void milpSolved() = 0;
  virtual void lpsSolved(int count) = 0;
};

// The counter steps applied to the globals of `ctx` at once.
class GlobalCounterSteps final : public CounterSteps {
 public:
  explicit GlobalCounterSteps(Context& ctx) : ctx_(ctx) {}
  void milpSolved() override;
  void lpsSolved(int count) override;

 private:
  Context& ctx_;
};

struct HostEvent {
  enum class Kind { Print, Warning, Rand, Milp, Lps };
  Kind kind;
  std::string text;            // Print, Warning
  Index rows = 0, cols = 0;    // Rand
  int count = 0;               // Lps
};

// Events in the order they happened, then the error that ended the steps, if one did.
struct Journal {
  std::vector<HostEvent> events;
  std::exception_ptr error;
};

// Does the events of `journal` through the host of `ctx` and its globals, then raises the
// journal's error, if any.
void replay(Context& ctx, const Journal& journal);

// Raised on a worker when an examination needs the host for something a journal cannot
// record; the calling thread then does the whole examination itself.
struct NeedsHost {};

// The solver functions a worker may call: the host's own typed functions, resolved on the
// calling thread, that say they may be called from several threads at once.
struct WorkerSolvers {
  LpsolveFunction* lpsolve = nullptr;
  Miqp3NafFunction* miqp3_naf = nullptr;
};

// The solver functions of `host` when both are safe on workers; nothing when either is a
// function of the host's own (a replaced one), which keeps the exploration sequential.
std::optional<WorkerSolvers> workerSolvers(Host& host);

// The host of a worker: records into a journal. The random generator is drawn at commit time,
// so a worker's draw returns NaN; the exploration never reads the numbers it draws (they are
// the start point of a polyhedron of fewer than two rows), only the generator's advance counts.
class JournalHost final : public Host, public CounterSteps {
 public:
  JournalHost(Journal& journal, const WorkerSolvers& solvers)
      : journal_(journal), solvers_(solvers) {}

  void print(std::string_view text) override;
  void warning(std::string_view message) override;
  Array importGlobal(const std::string& name) override;
  void exportGlobal(const std::string& name, const Array& value) override;
  std::vector<Array> call(const std::string& name, int nargout,
                          const std::vector<Array>& args) override;
  HostFunction* native(const std::string& name) override;
  Array clock() override;
  Matrix rand(Index rows, Index cols) override;

  void milpSolved() override;
  void lpsSolved(int count) override;

 private:
  Journal& journal_;
  WorkerSolvers solvers_;
};

}  // namespace tessela
