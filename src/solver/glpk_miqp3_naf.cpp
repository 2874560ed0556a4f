// miqp3_naf on GLPK's branch-and-cut for a linear cost: minimise f' v over A v <= b with the
// entries ivar of v binary and the others free. Every answer is verified: the binaries are
// fixed at their rounded values and the LP of the continuous part is solved (glpk_lp.h); a
// combination whose rows cannot be met is cut off and the MILP is solved again.
#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"
#include "hostapi/solver_step.h"
#include "hostapi/stop_request.h"
#include "solver/glpk_check.h"
#include "solver/glpk_guard.h"
#include "solver/glpk_lp.h"
#include "solver/glpk_scale_memo.h"
#include "solver/row_access.h"
#include "solver/glpk_solvers.h"

namespace tessela {

namespace {

constexpr double flagSolved = 1;
constexpr double flagInfeasible = 5;
constexpr double flagNoSolution = 7;

// GLPK's default (1e-5) accepts 0.99999 as 1, which a big-M row turns into a wrong mode.
constexpr double milpTolInt = 1e-9;
// No-good cuts before giving up with "no solution found".
constexpr int maxCuts = 1000;

enum class MilpOutcome { Found, Infeasible, RelaxationInfeasible, Unbounded, NoSolution };

// What the thread's MILP object holds beyond the rows: the cuts loaded, whether it is scaled.
struct ProblemState {
  int cutsLoaded = 0;
  bool scale = true;
};

// Plain data handed to the guarded GLPK calls; arrays are 1-based where GLPK wants them.
struct MilpJob {
  glpk::Rows rows;
  const int* binaries = nullptr;  // 1-based column numbers
  int nb = 0;
  // No-good cuts: cut k reads sum(cutVal[k * (nb + 1) + j] v(cutIdx[j]), j = 1..nb) >= cutLo[k].
  const int* cutIdx = nullptr;
  const double* cutVal = nullptr;
  const double* cutLo = nullptr;
  int cuts = 0;
  ProblemState* state = nullptr;
  // Scaling: the factors of an earlier problem of the same matrix, or room for the ones GLPK
  // computes (then `scaleRead` says they were read).
  const glpk::ScaleFactors* knownScale = nullptr;
  glpk::ScaleFactors* newScale = nullptr;
  bool scaleRead = false;
  MilpOutcome outcome = MilpOutcome::NoSolution;
  double* x = nullptr;  // 0-based
  // With RelaxationInfeasible: the multiplier of each row's bound (rows then columns, 0-based;
  // > 0 the upper bound, < 0 the lower one) that contradict, and whether they were found.
  // tabInd and tabVal hold rows + columns + 1 entries for GLPK's tableau row.
  double* mult = nullptr;
  int* tabInd = nullptr;
  double* tabVal = nullptr;
  bool hasFarkas = false;
  bool stopped = false;  // the branch and bound ended early: the call is being stopped
};

// The bounds of GLPK's variable k (rows 1..m, then columns) and its value.
struct Variable {
  int type, stat;
  double lb, ub, value;
};

Variable variable(glp_prob* mip, int k) {
  const int m = glp_get_num_rows(mip);
  if (k <= m)
    return {glp_get_row_type(mip, k), glp_get_row_stat(mip, k), glp_get_row_lb(mip, k),
            glp_get_row_ub(mip, k), glp_get_row_prim(mip, k)};
  const int j = k - m;
  return {glp_get_col_type(mip, j), glp_get_col_stat(mip, j), glp_get_col_lb(mip, j),
          glp_get_col_ub(mip, j), glp_get_col_prim(mip, j)};
}

// The relaxation's contradiction from the dual simplex: x_k = sum alpha_j x_j over the
// non-basic x_j, x_k out of its bounds, and every x_j at the bound that keeps it there. The
// sum of the bounds with these multipliers reads 0 <= (a negative number); checked by the
// caller.
void readFarkas(glp_prob* mip, MilpJob& job) {
  const int k = glp_get_unbnd_ray(mip);
  const int total = glp_get_num_rows(mip) + glp_get_num_cols(mip);
  if (k <= 0 || !glp_bf_exists(mip)) return;
  const Variable basic = variable(mip, k);
  const bool hasUb = basic.type == GLP_UP || basic.type == GLP_DB || basic.type == GLP_FX;
  const bool hasLb = basic.type == GLP_LO || basic.type == GLP_DB || basic.type == GLP_FX;
  double side;  // +1: x_k lies above its upper bound, -1: below its lower one
  if (hasUb && basic.value > basic.ub)
    side = 1;
  else if (hasLb && basic.value < basic.lb)
    side = -1;
  else
    return;
  for (int t = 0; t < total; ++t) job.mult[t] = 0;
  job.mult[k - 1] = side;
  const int len = glp_eval_tab_row(mip, k, job.tabInd, job.tabVal);
  for (int t = 1; t <= len; ++t) {
    const double alpha = job.tabVal[t];
    if (alpha == 0) continue;
    const Variable v = variable(mip, job.tabInd[t]);
    // Above: x_j with alpha > 0 must sit at its lower bound, with alpha < 0 at its upper one.
    const bool wantUpper = side * alpha < 0;
    const bool ok = v.stat == GLP_NS || (wantUpper ? v.stat == GLP_NU : v.stat == GLP_NL);
    if (!ok) return;
    job.mult[job.tabInd[t] - 1] = -side * alpha;
  }
  job.hasFarkas = true;
}

// The thread's MILP object as `job` describes it, built anew when a GLPK failure (in this MILP
// or in one of its LPs) has freed it or when `fresh` asks for it.
glp_prob* milpProblem(MilpJob& job, bool fresh) {
  glp_prob* mip = glpk::currentProblem(glpk::Slot::Milp);
  if (mip == nullptr || fresh) {
    mip = glpk::freshProblem(glpk::Slot::Milp);
    glpk::loadRows(mip, job.rows);
    for (int k = 0; k < job.nb; ++k) glp_set_col_kind(mip, job.binaries[k], GLP_BV);
    if (job.state->scale) {
      glpk::scaleProblem(mip, job.knownScale, job.newScale);
      job.scaleRead = job.knownScale == nullptr && job.newScale != nullptr;
    }
    job.state->cutsLoaded = 0;
  }
  for (int& k = job.state->cutsLoaded; k < job.cuts; ++k) {
    const int row = glp_add_rows(mip, 1);
    glp_set_row_bnds(mip, row, GLP_LO, job.cutLo[k], 0.0);
    glp_set_mat_row(mip, row, job.nb, job.cutIdx, job.cutVal + k * (job.nb + 1));
  }
  return mip;
}

void buildStage(void* data) { milpProblem(*static_cast<MilpJob*>(data), true); }

// The relaxation from the current basis (GLPK's branch-and-cut needs it optimal).
int solveRelaxation(glp_prob* mip) {
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.meth = GLP_DUALP;
  int ret = glp_simplex(mip, &parm);
  if (ret == GLP_EBADB || ret == GLP_ESING || ret == GLP_ECOND) {
    glp_std_basis(mip);
    ret = glp_simplex(mip, &parm);
  }
  int status = ret == 0 ? glp_get_status(mip) : GLP_UNDEF;
  if (status != GLP_OPT && status != GLP_NOFEAS && status != GLP_UNBND) {
    // The dual simplex stops on an unbounded relaxation without saying so.
    parm.meth = GLP_PRIMAL;
    ret = glp_simplex(mip, &parm);
    status = ret == 0 ? glp_get_status(mip) : GLP_UNDEF;
  }
  return status;
}

// At every node of the branch and bound: ends the search when the call is to stop. It only
// reads a flag (and on the call's thread polls the host), so the search is otherwise the same.
void stopCallback(glp_tree* tree, void*) {
  if (solverStopRequested()) glp_ios_terminate(tree);
}

void solveStage(void* data) {
  MilpJob& job = *static_cast<MilpJob*>(data);
  job.stopped = false;
  glp_prob* mip = milpProblem(job, false);
  const int relaxed = solveRelaxation(mip);
  job.hasFarkas = false;
  if (relaxed == GLP_NOFEAS && job.mult != nullptr) readFarkas(mip, job);
  if (relaxed != GLP_OPT) {
    job.outcome = relaxed == GLP_NOFEAS  ? MilpOutcome::RelaxationInfeasible
                  : relaxed == GLP_UNBND ? MilpOutcome::Unbounded
                                         : MilpOutcome::NoSolution;
    return;
  }
  glp_iocp parm;
  glp_init_iocp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  parm.tol_int = milpTolInt;
  if (currentStopRequest() != nullptr) parm.cb_func = stopCallback;
  solverStepStarts();
  const int ret = glp_intopt(mip, &parm);
  if (ret == GLP_ESTOP) {
    job.stopped = true;
    job.outcome = MilpOutcome::NoSolution;
    return;
  }
  const int status = ret == 0 || ret == GLP_EMIPGAP ? glp_mip_status(mip) : GLP_UNDEF;
  if (status == GLP_OPT || status == GLP_FEAS) {
    job.outcome = MilpOutcome::Found;
    for (int k = 0; k < job.rows.n; ++k) job.x[k] = glp_mip_col_val(mip, k + 1);
  } else {
    job.outcome = status == GLP_NOFEAS ? MilpOutcome::Infeasible : MilpOutcome::NoSolution;
  }
}

void setCost(void* data) {
  MilpJob& job = *static_cast<MilpJob*>(data);
  glp_prob* mip = milpProblem(job, false);
  for (int k = 0; k < job.rows.n; ++k) glp_set_obj_coef(mip, k + 1, job.rows.cost[k]);
}

// A stage that GLPK stops with an internal error (an invalid scale factor) is tried once more
// on a problem built anew without scaling; then the step of the conversion is named.
void run(void (*stage)(void*), MilpJob& job) {
  if (glpk::guarded(stage, &job)) return;
  if (job.state->scale) {
    job.state->scale = false;
    if (glpk::guarded(stage, &job)) return;
  }
  throw Error(format(text::milpGaveUp, SolverStep::current("miqp3_naf")));
}

// The columns `cols` (ascending) of A.
Matrix columnsOf(const Matrix& A, const std::vector<Index>& cols) {
  Matrix out(A.rows(), static_cast<Index>(cols.size()));
  for (std::size_t k = 0; k < cols.size(); ++k) out.col(static_cast<Index>(k)) = A.col(cols[k]);
  return out;
}

SparseRows columnsOf(const SparseRows& A, const std::vector<Index>& cols) {
  std::vector<Index> position(static_cast<std::size_t>(A.cols()), -1);
  for (std::size_t k = 0; k < cols.size(); ++k) position[static_cast<std::size_t>(cols[k])] = static_cast<Index>(k);
  SparseRows out(A.rows(), static_cast<Index>(cols.size()));
  out.reserve(A.nonZeros());
  for (Index i = 0; i < A.rows(); ++i) {
    out.startVec(i);
    for (SparseRows::InnerIterator it(A, i); it; ++it) {
      const Index k = position[static_cast<std::size_t>(it.col())];
      if (k >= 0) out.insertBack(i, k) = it.value();
    }
  }
  out.finalize();
  return out;
}

// b minus the columns of A whose flag `subtracted` is set, column by column in ascending order.
Vector minusColumns(const Matrix& A, const Vector& b, const std::vector<Index>& bin,
                    const Vector& delta) {
  Vector out = b;
  for (std::size_t k = 0; k < bin.size(); ++k)
    if (delta(static_cast<Index>(k)) != 0.0) out -= A.col(bin[k]);
  return out;
}

// The same row by row: each row's entries subtracted in ascending column order, as above; an
// entry not stored is +0, whose subtraction changes nothing.
Vector minusColumns(const SparseRows& A, const Vector& b, const std::vector<Index>& bin,
                    const Vector& delta) {
  std::vector<bool> subtracted(static_cast<std::size_t>(A.cols()), false);
  for (std::size_t k = 0; k < bin.size(); ++k)
    if (delta(static_cast<Index>(k)) != 0.0) subtracted[static_cast<std::size_t>(bin[k])] = true;
  Vector out = b;
  for (Index i = 0; i < A.rows(); ++i)
    for (SparseRows::InnerIterator it(A, i); it; ++it)
      if (subtracted[static_cast<std::size_t>(it.col())]) out(i) -= it.value();
  return out;
}

const Matrix& denseOf(const Matrix& A) { return A; }
Matrix denseOf(const SparseRows& A) { return Matrix(A); }

// One call: the binaries `bin` (0-based, ascending), the continuous columns the others. The
// rows are a dense matrix or one held by its rows' entries (Mat), with the same answer.
template <typename Mat>
class MilpSolver {
 public:
  MilpSolver(const Vector& f, const Mat& A, const Vector& b, const std::vector<Index>& bin)
      : f_(f), A_(A), b_(b), bin_(bin) {
    std::vector<bool> isBin(static_cast<std::size_t>(f.size()), false);
    for (Index k : bin) isBin[static_cast<std::size_t>(k)] = true;
    for (Index k = 0; k < f.size(); ++k)
      if (!isBin[static_cast<std::size_t>(k)]) cont_.push_back(k);
    Ac_ = columnsOf(A, cont_);
    // A row of the continuous part is measured by its own coefficients; one left without any
    // by the whole row, so that the rounding of b - A_bin delta does not count against it.
    scales_ = glpk::rowScales(Ac_);
    if ((scales_.array() == 0.0).any()) {
      const Vector whole = glpk::rowScales(A);
      for (Index i = 0; i < A.rows(); ++i)
        if (scales_(i) == 0) scales_(i) = std::max(whole(i), std::abs(b(i)));
    }
  }

  MilpResult result() {
    MilpResult r;
    r.xmin = Vector::Zero(f_.size());
    r.flag = flagNoSolution;
    if (bin_.empty()) {
      const glpk::LpAnswer a =
          glpk::solveLp(f_, A_, b_, Vector(), glpk::LpMethod::Primal, "miqp3_naf");
      if (a.outcome == glpk::LpOutcome::Optimal) {
        r.xmin = a.x;
        r.flag = flagSolved;
      } else if (a.outcome == glpk::LpOutcome::Infeasible) {
        r.flag = flagInfeasible;
      }
      return r;
    }
    if (!prepare()) {
      r.flag = flagInfeasible;
      return r;
    }
    MilpJob job = baseJob();
    Vector x(f_.size());
    job.x = x.data();
    glpk::ScaleMemo& memo = glpk::threadScaleMemo();
    job.knownScale = memo.find(job.rows);
    if (job.knownScale == nullptr) job.newScale = &memo.slotFor(job.rows);
    run(buildStage, job);
    if (job.scaleRead) {
      memo.keep();
      job.knownScale = job.newScale;
    }
    // A problem built anew after a GLPK failure takes the same factors.
    job.newScale = nullptr;
    knownScale_ = job.knownScale;
    for (int attempt = 0; attempt <= maxCuts; ++attempt) {
      if (solverStopSet()) throwSolverStop();
      farkasSpace(job);
      run(solveStage, job);
      if (job.stopped) throwSolverStop();
      if (job.outcome == MilpOutcome::Unbounded) {
        r.flag = feasibleAtAll() ? flagNoSolution : flagInfeasible;
        return r;
      }
      if (job.outcome == MilpOutcome::RelaxationInfeasible) {
        r.flag = contradicts(job) || relaxationInfeasible() ? flagInfeasible : flagNoSolution;
        return r;
      }
      if (job.outcome != MilpOutcome::Found) {
        r.flag = job.outcome == MilpOutcome::Infeasible ? flagInfeasible : flagNoSolution;
        return r;
      }
      Vector delta(static_cast<Index>(bin_.size()));
      for (std::size_t k = 0; k < bin_.size(); ++k)
        delta(static_cast<Index>(k)) = x(bin_[k]) > 0.5 ? 1.0 : 0.0;
      const glpk::LpAnswer a = continuousPart(delta, x);
      if (a.outcome == glpk::LpOutcome::Optimal) {
        for (std::size_t k = 0; k < cont_.size(); ++k) r.xmin(cont_[k]) = a.x(static_cast<Index>(k));
        for (std::size_t k = 0; k < bin_.size(); ++k) r.xmin(bin_[k]) = delta(static_cast<Index>(k));
        r.flag = flagSolved;
        return r;
      }
      if (a.outcome != glpk::LpOutcome::Infeasible) return r;
      cutOff(delta, job);
    }
    return r;
  }

 private:
  // Drops the rows of zeros; false when one of them cannot hold (to the floor of a unit row).
  bool prepare() {
    ia_.assign(1, 0);
    ja_.assign(1, 0);
    ar_.assign(1, 0.0);
    for (Index i = 0; i < A_.rows(); ++i) {
      const int row = static_cast<int>(rhs_.size()) + 1;
      const std::size_t before = ar_.size();
      glpk::forEachCoefficient(A_, i, [&](Index k, double a) {
        ia_.push_back(row);
        ja_.push_back(static_cast<int>(k) + 1);
        ar_.push_back(a);
      });
      if (ar_.size() == before) {
        if (b_(i) < -glpk::rowTolerance) return false;
        continue;
      }
      rhs_.push_back(b_(i));
      rowOf_.push_back(i);
    }
    for (Index k : bin_) binCols_.push_back(static_cast<int>(k) + 1);
    cutIdx_.assign(1, 0);
    cutIdx_.insert(cutIdx_.end(), binCols_.begin(), binCols_.end());
    return true;
  }

  MilpJob baseJob() {
    MilpJob job;
    job.rows.m = static_cast<int>(rhs_.size());
    job.rows.n = static_cast<int>(f_.size());
    job.rows.nnz = static_cast<int>(ar_.size()) - 1;
    job.rows.ia = ia_.data();
    job.rows.ja = ja_.data();
    job.rows.ar = ar_.data();
    job.rows.rhs = rhs_.data();
    job.rows.cost = f_.data();
    job.binaries = binCols_.data();
    job.nb = static_cast<int>(binCols_.size());
    job.cutIdx = cutIdx_.data();
    job.cutVal = cutVal_.data();
    job.cutLo = cutLo_.data();
    job.cuts = static_cast<int>(cutLo_.size());
    job.state = &state_;
    job.knownScale = knownScale_;
    return job;
  }

  // The LP left when the binaries are fixed at `delta`, started from the MILP's point `x`.
  glpk::LpAnswer continuousPart(const Vector& delta, const Vector& x) const {
    const Index nc = static_cast<Index>(cont_.size());
    Vector fc(nc), xc(nc);
    for (Index k = 0; k < nc; ++k) {
      fc(k) = f_(cont_[static_cast<std::size_t>(k)]);
      xc(k) = x(cont_[static_cast<std::size_t>(k)]);
    }
    const Vector bc = minusColumns(A_, b_, bin_, delta);
    return glpk::solveLp(fc, Ac_, bc, xc, glpk::LpMethod::Primal, "miqp3_naf", scales_);
  }

  // Adds sum over delta=0 of v - sum over delta=1 of v >= 1 - (number of ones). Every cut is
  // kept, so that a problem built anew holds them all.
  void cutOff(const Vector& delta, MilpJob& job) {
    cutVal_.push_back(0.0);
    double ones = 0;
    for (std::size_t k = 0; k < bin_.size(); ++k) {
      const bool one = delta(static_cast<Index>(k)) != 0.0;
      cutVal_.push_back(one ? -1.0 : 1.0);
      ones += one ? 1.0 : 0.0;
    }
    cutLo_.push_back(1.0 - ones);
    job.cutVal = cutVal_.data();
    job.cutLo = cutLo_.data();
    job.cuts = static_cast<int>(cutLo_.size());
  }

  // Room for the relaxation's contradiction in the rows and cuts of now.
  void farkasSpace(MilpJob& job) {
    const std::size_t total = rhs_.size() + cutLo_.size() + static_cast<std::size_t>(f_.size());
    mult_.resize(total);
    tabInd_.resize(total + 1);
    tabVal_.resize(total + 1);
    job.mult = mult_.data();
    job.tabInd = tabInd_.data();
    job.tabVal = tabVal_.data();
  }

  // The multipliers readFarkas found, checked on the data without GLPK: the bounds they
  // combine cancel in every variable to 1e-12 and add up below -1e-9 of their weight.
  bool contradicts(const MilpJob& job) const {
    if (!job.hasFarkas) return false;
    const std::size_t m = rhs_.size(), cuts = cutLo_.size();
    const std::size_t nb = bin_.size();
    Vector form = Vector::Zero(f_.size());
    double rhs = 0, weight = 0;
    for (std::size_t t = 0; t < mult_.size(); ++t) {
      const double y = mult_[t];
      if (y == 0) continue;
      if (!std::isfinite(y)) return false;
      if (t < m) {  // a row of A, upper bound only
        if (y < 0) return false;
        glpk::addRow(form, y, A_, rowOf_[t]);
        rhs += y * rhs_[t];
        weight += y * glpk::rowSize(A_, rowOf_[t]);
      } else if (t < m + cuts) {  // a cut, lower bound only
        if (y > 0) return false;
        const std::size_t c = t - m;
        for (std::size_t k = 0; k < nb; ++k) form(bin_[k]) += y * cutVal_[c * (nb + 1) + k + 1];
        rhs += y * cutLo_[c];
        weight -= y;
      } else {  // a column: 0 <= v <= 1 for a binary, no bound otherwise
        const Index j = static_cast<Index>(t - m - cuts);
        if (!std::binary_search(bin_.begin(), bin_.end(), j)) return false;
        form(j) += y;
        if (y > 0) rhs += y;
        weight += std::abs(y);
      }
    }
    return weight > 0 && form.lpNorm<Eigen::Infinity>() <= 1e-12 * weight &&
           rhs < -glpk::rowTolerance * weight;
  }

  // The floating-point simplex's verdict on the relaxation (0 <= binaries <= 1), checked by
  // the LP engine, which confirms an empty set in exact arithmetic.
  bool relaxationInfeasible() const {
    const Index n = f_.size();
    const Index nb = static_cast<Index>(bin_.size());
    Matrix R = Matrix::Zero(A_.rows() + 2 * nb, n);
    Vector r = Vector::Zero(A_.rows() + 2 * nb);
    R.topRows(A_.rows()) = denseOf(A_);
    r.head(A_.rows()) = b_;
    for (Index k = 0; k < nb; ++k) {
      R(A_.rows() + k, bin_[static_cast<std::size_t>(k)]) = 1;
      r(A_.rows() + k) = 1;
      R(A_.rows() + nb + k, bin_[static_cast<std::size_t>(k)]) = -1;
    }
    return glpk::solveLp(Vector::Zero(n), R, r, Vector(), glpk::LpMethod::Primal, "miqp3_naf")
               .outcome == glpk::LpOutcome::Infeasible;
  }

  // With an unbounded relaxation the MILP is unbounded exactly when some combination is
  // feasible: the continuous directions of descent do not depend on the binaries.
  bool feasibleAtAll() {
    const Vector zero = Vector::Zero(f_.size());
    MilpJob job = baseJob();
    Vector x(f_.size());
    job.x = x.data();
    job.rows.cost = zero.data();
    run(setCost, job);
    for (int attempt = 0; attempt <= maxCuts; ++attempt) {
      if (solverStopSet()) throwSolverStop();
      farkasSpace(job);
      run(solveStage, job);
      if (job.stopped) throwSolverStop();
      if (job.outcome == MilpOutcome::RelaxationInfeasible)
        return !contradicts(job) && !relaxationInfeasible();
      if (job.outcome != MilpOutcome::Found) return false;
      Vector delta(static_cast<Index>(bin_.size()));
      for (std::size_t k = 0; k < bin_.size(); ++k)
        delta(static_cast<Index>(k)) = x(bin_[k]) > 0.5 ? 1.0 : 0.0;
      const glpk::LpAnswer a = continuousPart(delta, x);
      if (a.outcome != glpk::LpOutcome::Infeasible) return true;
      cutOff(delta, job);
    }
    return true;
  }

  const Vector& f_;
  const Mat& A_;
  const Vector& b_;
  const std::vector<Index>& bin_;
  std::vector<Index> cont_;
  Mat Ac_;  // the columns cont_ of A
  Vector scales_;
  std::vector<int> ia_, ja_, binCols_, cutIdx_;
  std::vector<double> ar_, rhs_, cutVal_, cutLo_, mult_, tabVal_;
  std::vector<Index> rowOf_;  // the row of A of each GLPK row that is not a cut
  std::vector<int> tabInd_;
  ProblemState state_;
  const glpk::ScaleFactors* knownScale_ = nullptr;  // in the thread's memo
};

// The 0-based binary columns of the 1-based positions `ivar`, ascending, each once.
std::vector<Index> binaries(const std::vector<Index>& ivar, Index n) {
  std::vector<Index> bin;
  for (Index p : ivar) {
    if (p < 1 || p > n)
      throw Error("miqp3_naf: ivar must hold positions between 1 and the number of variables.");
    bin.push_back(p - 1);
  }
  std::sort(bin.begin(), bin.end());
  bin.erase(std::unique(bin.begin(), bin.end()), bin.end());
  return bin;
}

class GlpkMiqp3Naf : public Miqp3NafFunction {
 public:
  // `name` ("nag" or "matlab") selects nothing: both are served by the same MILP.
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string&) override {
    const Index n = f.size();
    if (A.rows() == 0 && A.cols() != n && b.size() == 0)
      return solve(H, f, Matrix(0, n), b, ivar, "");
    if (A.cols() != n || A.rows() != b.size())
      throw Error("miqp3_naf: A must have one row per entry of b and one column per entry of f.");
    if (!(H.array() == 0.0).all()) throw Error(std::string(text::quadraticCost));
    glpk::requireFinite(f, "miqp3_naf", "f");
    glpk::requireFinite(A, "miqp3_naf", "A");
    glpk::requireFinite(b, "miqp3_naf", "b");
    return MilpSolver<Matrix>(f, A, b, binaries(ivar, n)).result();
  }
  MilpResult solveLinear(const Vector& f, const SparseRows& A, const Vector& b,
                         const std::vector<Index>& ivar, const std::string&) override {
    const Index n = f.size();
    if (A.rows() == 0 && A.cols() != n && b.size() == 0)
      return solveLinear(f, SparseRows(0, n), b, ivar, "");
    if (A.cols() != n || A.rows() != b.size())
      throw Error("miqp3_naf: A must have one row per entry of b and one column per entry of f.");
    glpk::requireFinite(f, "miqp3_naf", "f");
    glpk::requireFinite(Eigen::Map<const Vector>(A.valuePtr(), A.nonZeros()), "miqp3_naf", "A");
    glpk::requireFinite(b, "miqp3_naf", "b");
    return MilpSolver<SparseRows>(f, A, b, binaries(ivar, n)).result();
  }
  // GLPK's state is the calling thread's own (glpk_guard.h).
  bool concurrent() const override { return true; }
  bool mayBeSpared() const override { return true; }
  void releaseThread() override { glpk::releaseThreadState(); }
};


}  // namespace

std::shared_ptr<Miqp3NafFunction> makeGlpkMiqp3Naf() { return std::make_shared<GlpkMiqp3Naf>(); }

}  // namespace tessela
