// The narrow context the core is handed for one call of the library: the host, the slots of
// the seven globals, and typed access to the host services the algorithms use.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/array.h"
#include "hostapi/constants.h"
#include "hostapi/host.h"
#include "hostapi/solvers.h"

namespace tessela {

// The library's slots for the host globals during a call (imported at its start, exported
// at its end by the gateway).
class GlobalSlots {
 public:
  Array& operator[](Global g) { return slots_[static_cast<std::size_t>(g)]; }
  const Array& operator[](Global g) const { return slots_[static_cast<std::size_t>(g)]; }

  // Imports every global, also past one the host refuses (so that each exists in the host
  // afterwards); then the first refusal is thrown.
  void importFrom(Host& host);
  void exportTo(Host& host) const;

  // Numeric value of a counter slot (REGiter, MILPiter, LPiter); a clear error otherwise.
  double counter(Global g) const;
  void setCounter(Global g, double value) { (*this)[g] = Array::scalar(value); }

 private:
  std::array<Array, globalNames.size()> slots_;
};

class Context {
 public:
  explicit Context(Host& host) : host_(host) {}

  Host& host() { return host_; }
  GlobalSlots& globals() { return globals_; }

  // Command window: text as is; printf-style format; a text followed by a line feed. A quiet
  // context prints nothing (warnings and errors are not printed through these).
  void setQuiet(bool quiet) { quiet_ = quiet; }
  void print(std::string_view text) {
    if (!quiet_) host_.print(text);
  }
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void display(std::string_view text);
  void warning(std::string_view message) { host_.warning(message); }

  // The user's DEBUG_ON flag, by the truth test.
  bool debugOn() const { return globals_[Global::DEBUG_ON].truth(); }

  Matrix rand(Index rows, Index cols) { return host_.rand(rows, cols); }

  // Hands the host a Progress at most every 0.1 s, and at once when the phase changes; costs
  // a clock reading otherwise.
  void reportProgress(const char* phase, long regions, long pending);

  // A host function by name through its host-call entry: count check, then the host.
  std::vector<Array> callHost(const EntrySpec& spec, int nargout, const std::vector<Array>& args);

  // The solver functions, typed. The typed path is taken when the host's function under that
  // name is one of the library's own; otherwise the call goes through the host by name.
  LpResult lpsolve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                   double lpsolver);
  // True when the host's lpsolve is a native function whose calls have no effect beyond
  // their answers (the library's own): an LP proven from its rows may then be left unsolved.
  bool lpsolveMayBeSpared();
  // The same for the host's miqp3_naf.
  bool miqp3MayBeSpared();
  // The solver's walk over the redundancy LPs of A x <= b when the host's lpsolve is one of
  // the library's own and has one; null otherwise.
  std::unique_ptr<LpWalk> lpWalk(const Matrix& A, const Vector& b, const Vector& x0,
                                 double lpsolver);
  MilpResult miqp3_naf(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                       const std::vector<Index>& ivar, const std::string& name);
  // The same with H = 0 and the rows held by their entries: the library's own solver reads
  // them as they are, a host function is called with the dense H and A.
  MilpResult miqp3_naf(const Vector& f, const SparseRows& A, const Vector& b,
                       const std::vector<Index>& ivar, const std::string& name);

 private:
  Host& host_;
  GlobalSlots globals_;
  bool quiet_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastReport_ = start_;
  std::string_view lastPhase_;
};

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A number for a message, as the host shows it: 15 significant digits in %g style (1e+07,
// 1e-300, 2.5), NaN, Inf, -Inf.
std::string numberText(double x);

}  // namespace tessela
