// The step of the conversion on whose behalf the solver functions run on this thread, so that
// a solver that gives up can say where (a scope sets it, the innermost scope wins).
#pragma once

namespace tessela {

class SolverStep {
 public:
  explicit SolverStep(const char* name) : previous_(current_) { current_ = name; }
  ~SolverStep() { current_ = previous_; }
  SolverStep(const SolverStep&) = delete;
  SolverStep& operator=(const SolverStep&) = delete;

  // The innermost step's name, or `fallback` outside every step.
  static const char* current(const char* fallback) { return current_ ? current_ : fallback; }

 private:
  const char* previous_;
  static inline thread_local const char* current_ = nullptr;
};

}  // namespace tessela
