// The library's GLPK solver functions behind timed wrappers, for benchmarks that split a
// conversion's time into the time inside the LP and MILP solvers and the time outside them.
// Registered in an EmbeddedHost as `lpsolve` and `miqp3_naf`, they solve with the same GLPK
// functions and the same walks; a host with replaced solver functions keeps the exploration
// and the merge on the calling thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "solver/glpk_solvers.h"

namespace tessela::bench {

struct SolverClock {
  double seconds = 0;
  long calls = 0;
};

// Adds the time of its scope to the clock, and one call unless `counted` is false.
class Stopwatch {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Stopwatch(SolverClock& c, bool counted = true)
      : clock_(c), counted_(counted), start_(Clock::now()) {}
  ~Stopwatch() {
    clock_.seconds += std::chrono::duration<double>(Clock::now() - start_).count();
    if (counted_) ++clock_.calls;
  }
  Stopwatch(const Stopwatch&) = delete;
  Stopwatch& operator=(const Stopwatch&) = delete;

 private:
  SolverClock& clock_;
  bool counted_;
  Clock::time_point start_;
};

// The library's walk, timed: an LP that a walk settles from the rows is not solved, so it is
// neither counted nor timed.
class TimedWalk : public LpWalk {
 public:
  TimedWalk(SolverClock& c, std::unique_ptr<LpWalk> inner) : clock_(c), inner_(std::move(inner)) {}
  LpResult solveWithout(Index j, const RowVector& cost) override {
    Stopwatch w(clock_);
    return inner_->solveWithout(j, cost);
  }
  void removeRow(Index j) override {
    Stopwatch w(clock_, false);
    inner_->removeRow(j);
  }

 private:
  SolverClock& clock_;
  std::unique_ptr<LpWalk> inner_;
};

// The library's lpsolve, timed, with its walks and the LPs they spare: the LPs the
// conversion really solves.
class TimedLpsolve : public LpsolveFunction {
 public:
  explicit TimedLpsolve(SolverClock& c) : clock_(c), inner_(makeGlpkLpsolve()) {}
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    Stopwatch w(clock_);
    return inner_->solve(c, A, b, x0, lpsolver);
  }
  std::unique_ptr<LpWalk> walk(const Matrix& A, const Vector& b, const Vector& x0,
                               double lpsolver) override {
    std::unique_ptr<LpWalk> inner = inner_->walk(A, b, x0, lpsolver);
    if (!inner) return nullptr;
    return std::make_unique<TimedWalk>(clock_, std::move(inner));
  }
  bool mayBeSpared() const override { return true; }

 private:
  SolverClock& clock_;
  std::shared_ptr<LpsolveFunction> inner_;
};

// The library's miqp3_naf, timed; with `spare` false every mode search calls it, as before
// the search read modes from the rows.
class TimedMiqp3Naf : public Miqp3NafFunction {
 public:
  TimedMiqp3Naf(SolverClock& c, bool spare) : clock_(c), spare_(spare), inner_(makeGlpkMiqp3Naf()) {}
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string& name) override {
    Stopwatch w(clock_);
    return inner_->solve(H, f, A, b, ivar, name);
  }
  bool mayBeSpared() const override { return spare_; }
  MilpResult solveLinear(const Vector& f, const SparseRows& A, const Vector& b,
                         const std::vector<Index>& ivar, const std::string& name) override {
    Stopwatch w(clock_);
    return inner_->solveLinear(f, A, b, ivar, name);
  }

 private:
  SolverClock& clock_;
  bool spare_;
  std::shared_ptr<Miqp3NafFunction> inner_;
};

}  // namespace tessela::bench
