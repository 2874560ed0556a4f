// lpsolve on GLPK's simplex: minimise c x over A x <= b with free x (glpk_lp.h does the work).
#include "hostapi/constants.h"
#include "hostapi/error.h"
#include "solver/glpk_check.h"
#include "solver/glpk_lp.h"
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

class GlpkLpsolve : public LpsolveFunction {
 public:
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
};

}  // namespace

std::shared_ptr<LpsolveFunction> makeGlpkLpsolve() { return std::make_shared<GlpkLpsolve>(); }

}  // namespace tessela
