// lpsolve on GLPK's simplex (first version: primal simplex, presolve off).
#include <glpk.h>

#include <csetjmp>
#include <vector>

#include "hostapi/error.h"
#include "hostapi/glpk_solvers.h"

namespace tessela {

namespace {

// Each thread jumps back to its own setjmp, so a failure on one thread cannot land in the stack of
// another.
thread_local std::jmp_buf glpkFailure;

void glpkErrorHook(void*) {
  // GLPK aborts the process when the hook returns: leave through the jump instead. Every
  // GLPK object of this thread is gone after glp_free_env.
  glp_free_env();
  // Makes the setjmp in run return 1, so that run gives false and solve throws an Error.
  std::longjmp(glpkFailure, 1);
}

class GlpkLpsolve : public LpsolveFunction {
 public:
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double) override {
    const Index n = c.size();
    const Index m = A.rows();
    LpResult r;
    r.xopt = x0.size() == n ? x0 : Vector::Zero(n);
    // GLPK refuses to add zero rows, so this case is answered here: without constraints a zero
    // cost makes the start point optimal, and a non-zero cost has no lower bound.
    if (m == 0) {
      r.status = c.isZero(0.0) ? "ok" : "unbounded";
      return r;
    }
    // GLPK reads these arrays from index 1, so slot 0 is filler. An entry A(0, 2) = 5 is stored as
    // row 1, column 3, value 5.
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0.0};
    for (Index j = 0; j < n; ++j)
      for (Index i = 0; i < m; ++i)
        if (A(i, j) != 0.0) {
          ia.push_back(static_cast<int>(i + 1));
          ja.push_back(static_cast<int>(j + 1));
          ar.push_back(A(i, j));
        }
    std::vector<double> x(static_cast<std::size_t>(n) + 1, 0.0);
    int status = 0;
    if (!run(c, b, ia, ja, ar, x, status)) throw Error("lpsolve: GLPK failed on the problem.");
    for (Index j = 0; j < n; ++j) r.xopt(j) = x[static_cast<std::size_t>(j) + 1];
    r.status = status == GLP_OPT     ? "ok"
               : status == GLP_NOFEAS ? "infeasible"
               : status == GLP_UNBND  ? "unbounded"
                                      : "failed";
    return r;
  }

 private:
  // Plain data only between setjmp and longjmp.
  static bool run(const Matrix& c, const Vector& b, std::vector<int>& ia, std::vector<int>& ja,
                  std::vector<double>& ar, std::vector<double>& x, int& status) {
    glp_prob* lp = nullptr;
    glp_error_hook(glpkErrorHook, nullptr);
    // The direct call gives 0 and goes on; after a failure control comes back here with 1. The
    // problem object needs no deletion then, because glp_free_env has already released it.
    if (setjmp(glpkFailure)) {
      glp_error_hook(nullptr, nullptr);
      return false;
    }
    glp_term_out(GLP_OFF);
    lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MIN);
    const int m = static_cast<int>(b.size());
    const int n = static_cast<int>(c.size());
    glp_add_rows(lp, m);
    for (int i = 1; i <= m; ++i) glp_set_row_bnds(lp, i, GLP_UP, 0.0, b(i - 1));
    glp_add_cols(lp, n);
    for (int j = 1; j <= n; ++j) {
      // GLPK creates a column fixed at zero, so each variable has to be freed before it can move
      // in either direction.
      glp_set_col_bnds(lp, j, GLP_FR, 0.0, 0.0);
      glp_set_obj_coef(lp, j, c.data()[j - 1]);
    }
    glp_load_matrix(lp, static_cast<int>(ar.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_scale_prob(lp, GLP_SF_AUTO);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    const int ret = glp_simplex(lp, &parm);
    // -1 equals none of GLPK's status codes, so a simplex run that returns an error ends as
    // "failed" in solve.
    status = ret == 0 ? glp_get_status(lp) : -1;
    for (int j = 1; j <= n; ++j) x[static_cast<std::size_t>(j)] = glp_get_col_prim(lp, j);
    glp_delete_prob(lp);
    glp_error_hook(nullptr, nullptr);
    return true;
  }
};

}  // namespace

std::shared_ptr<LpsolveFunction> makeGlpkLpsolve() { return std::make_shared<GlpkLpsolve>(); }

}  // namespace tessela
