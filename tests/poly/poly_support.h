// Helpers for the toolkit's tests: small matrices written row by row, a recorder that wraps the real GLPK lpsolve and
// keeps every call with its result, and a scripted lpsolve that answers from a list.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "solver/glpk_solvers.h"
#include "support/vectors.h"

namespace tessela::testing {

struct LpCall {
  Matrix c;
  Matrix A;
  Vector b;
  Vector x0;
  double lpsolver;
  LpResult result;
};

class RecordingLpsolve : public LpsolveFunction {
 public:
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    LpResult r = real_->solve(c, A, b, x0, lpsolver);
    calls.push_back({c, A, b, x0, lpsolver, r});
    return r;
  }
  std::vector<LpCall> calls;

 private:
  std::shared_ptr<LpsolveFunction> real_ = makeGlpkLpsolve();
};

// The library's GLPK lpsolve with its walks, but without leave to spare an LP: every LP of a
// walk is solved on the walk's problem, none is settled from the rows.
class WalkingLpsolve : public LpsolveFunction {
 public:
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    return real_->solve(c, A, b, x0, lpsolver);
  }
  std::unique_ptr<LpWalk> walk(const Matrix& A, const Vector& b, const Vector& x0,
                               double lpsolver) override {
    return real_->walk(A, b, x0, lpsolver);
  }

 private:
  std::shared_ptr<LpsolveFunction> real_ = makeGlpkLpsolve();
};

// Answers each call with the next scripted result (xopt sized to the cost when left empty);
// fails the call when the script is exhausted.
class ScriptedLpsolve : public LpsolveFunction {
 public:
  explicit ScriptedLpsolve(std::deque<LpResult> script) : script_(std::move(script)) {}
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    if (script_.empty()) throw Error("unexpected LP");
    LpResult r = script_.front();
    script_.pop_front();
    if (r.xopt.size() == 0) r.xopt = Vector::Zero(c.size());
    calls.push_back({c, A, b, x0, lpsolver, r});
    return r;
  }
  std::vector<LpCall> calls;

 private:
  std::deque<LpResult> script_;
};

template <class F>
std::shared_ptr<F> install(EmbeddedHost& host, std::shared_ptr<F> f) {
  host.registerFunction("lpsolve", std::static_pointer_cast<HostFunction>(f));
  return f;
}

// rows-by-cols matrix from its entries written row by row.
inline Matrix mat(Index rows, Index cols, std::initializer_list<double> v) {
  Matrix out(rows, cols);
  auto it = v.begin();
  for (Index i = 0; i < rows; ++i)
    for (Index j = 0; j < cols; ++j) out(i, j) = *it++;
  return out;
}


// The same as host values.
inline Array hmat(Index rows, Index cols, std::initializer_list<double> v) {
  return Array::matrix(mat(rows, cols, v));
}
inline Array hcol(std::initializer_list<double> v) { return Array::column(vec(v)); }
inline Array hrow(std::initializer_list<double> v) { return Array::row(vec(v).transpose()); }

}  // namespace tessela::testing
