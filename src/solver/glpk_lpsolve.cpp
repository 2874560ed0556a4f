// lpsolve on GLPK's simplex: minimise c x over A x <= b with free x (glpk_lp.h does the work).
#include "hostapi/constants.h"
#include "hostapi/error.h"
#include "solver/glpk_check.h"
#include "solver/glpk_lp.h"
#include "solver/glpk_guard.h"
#include "solver/glpk_solvers.h"

namespace tessela {

namespace {

std::string statusText(glpk::LpOutcome outcome) {
  switch (outcome) {
    case glpk::LpOutcome::Optimal: return std::string(text::statusOk);
    case glpk::LpOutcome::Infeasible: return std::string(text::statusInfeasible);
    case glpk::LpOutcome::Unbounded: return std::string(text::statusUnbounded);
    case glpk::LpOutcome::Failed: break;
  }
  return std::string(text::statusFailed);
}

class GlpkWalk : public LpWalk {
 public:
  GlpkWalk(const Matrix& A, const Vector& b, const Vector& x0, glpk::LpMethod method)
      : walk_(A, b, x0, method, "lpsolve") {}
  LpResult solveWithout(Index j, const RowVector& cost) override {
    glpk::LpAnswer answer = walk_.solveWithout(j, cost.transpose());
    return {std::move(answer.x), statusText(answer.outcome)};
  }
  void removeRow(Index j) override { walk_.removeRow(j); }

 private:
  glpk::RowWalk walk_;
};

class GlpkLpsolve : public LpsolveFunction {
 public:
  // None for solver code 2, whose every LP ends in the exact simplex, or for data lpsolve
  // would refuse (solve then says why).
  std::unique_ptr<LpWalk> walk(const Matrix& A, const Vector& b, const Vector& x0,
                               double lpsolver) override {
    if (lpsolver != 0 && lpsolver != 1) return nullptr;
    if (A.rows() != b.size() || !A.allFinite() || !b.allFinite()) return nullptr;
    return std::make_unique<GlpkWalk>(A, b, x0, glpk::lpMethod(lpsolver));
  }

  // With any status but "ok", xopt is the start point x0 (zeros when x0 is not n numbers).
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    const glpk::LpMethod method = glpk::lpMethod(lpsolver);
    if (A.rows() == 0 && A.cols() != c.size() && b.size() == 0)
      return solve(c, Matrix(0, c.size()), b, x0, lpsolver);
    if (A.cols() != c.size() || A.rows() != b.size())
      throw Error("lpsolve: A must have one row per entry of b and one column per entry of c.");
    glpk::requireFinite(c, "lpsolve", "c");
    glpk::requireFinite(A, "lpsolve", "A");
    glpk::requireFinite(b, "lpsolve", "b");
    const Vector cost = Eigen::Map<const Vector>(c.data(), c.size());
    glpk::LpAnswer answer = glpk::solveLp(cost, A, b, x0, method, "lpsolve");
    return {std::move(answer.x), statusText(answer.outcome)};
  }
  // GLPK's state is the calling thread's own (glpk_guard.h).
  bool concurrent() const override { return true; }
  bool mayBeSpared() const override { return true; }
  void releaseThread() override { glpk::releaseThreadState(); }
};

}  // namespace

std::shared_ptr<LpsolveFunction> makeGlpkLpsolve() { return std::make_shared<GlpkLpsolve>(); }

}  // namespace tessela
