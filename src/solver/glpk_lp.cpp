#include "solver/glpk_lp.h"

#include <glpk.h>

#include <cmath>
#include <limits>
#include <vector>

#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"
#include "hostapi/solver_step.h"
#include "solver/glpk_guard.h"
#include "solver/glpk_optimality.h"
#include "solver/row_access.h"

namespace tessela::glpk {

namespace {

// Primal feasibility tolerance of the floating-point simplex (GLPK's default is 1e-7, relative
// to the scaled bound): tight enough that most answers pass the row check at once.
constexpr double floatTolBnd = 1e-10;

// Plain data handed to the guarded GLPK calls; arrays are 1-based where GLPK wants them.
struct LpJob {
  // The columns are x - start: the rows read A (x - start) <= b - A start.
  Rows rows;
  const double* start = nullptr;  // 0-based
  LpMethod method = LpMethod::Primal;
  bool scale = false;
  LpOutcome outcome = LpOutcome::Failed;
  double* x = nullptr;  // the answer (0-based)
  // With Unbounded: the final basis's ray in the columns (0-based); with Infeasible: the
  // multipliers of the rows (0-based) that contradict, from the dual simplex; and whether
  // there is one. tabInd and tabVal hold m + n + 1 entries for GLPK's tableau.
  double* ray = nullptr;
  double* farkas = nullptr;
  bool hasFarkas = false;
  int* tabInd = nullptr;
  double* tabVal = nullptr;
  bool hasRay = false;
  // With Optimal: the final basis, sized to the rows and columns beforehand.
  BasisStatus* basis = nullptr;
};

// Coefficients spread wider than this ratio are scaled; scaling costs a third of a small solve.
constexpr double scalingRatio = 1e3;

// Reused between calls so that a solve allocates nothing once the sizes have been seen.
struct Scratch {
  std::vector<int> ia, ja, kept, tabInd;
  std::vector<double> ar, rhs, tabVal, farkas;
  BasisStatus basis;
};
thread_local Scratch scratch;

}  // namespace

RowProducts<SparseRows>::RowProducts(const SparseRows& A, const Vector& x)
    : A_(A), x_(x), finite_(x.allFinite()), negativeBefore_(static_cast<std::size_t>(x.size()) + 1) {
  negativeBefore_[0] = 0;
  for (Index k = 0; k < x.size(); ++k)
    negativeBefore_[static_cast<std::size_t>(k) + 1] =
        negativeBefore_[static_cast<std::size_t>(k)] + (std::signbit(x(k)) ? 1 : 0);
}

double RowProducts<SparseRows>::operator()(Index i) const {
  const Index n = A_.cols();
  if (n == 0) return 0.0;
  if (!finite_) {
    const Vector row = A_.row(i).transpose();
    double sum = row(0) * x_(0);
    for (Index k = 1; k < n; ++k) sum = sum + row(k) * x_(k);
    return sum;
  }
  // -0 + t is t for every t, so the sum may start from -0 instead of the first term.
  double sum = -0.0;
  Index next = 0;
  // The terms +0 * x_k of the columns [next, end) not stored: +0 unless x_k carries a sign.
  auto skipTo = [&](Index end) {
    if (sum == 0 && std::signbit(sum) &&
        negativeBefore_[static_cast<std::size_t>(end)] -
                negativeBefore_[static_cast<std::size_t>(next)] <
            end - next)
      sum = 0.0;
    next = end;
  };
  for (SparseRows::InnerIterator it(A_, i); it; ++it) {
    skipTo(it.col());
    sum = sum + it.value() * x_(it.col());
    next = it.col() + 1;
  }
  skipTo(n);
  return sum;
}

namespace {

LpOutcome classify(glp_prob* lp, int ret) {
  if (ret != 0) return LpOutcome::Failed;
  switch (glp_get_status(lp)) {
    case GLP_OPT: return LpOutcome::Optimal;
    case GLP_NOFEAS: return LpOutcome::Infeasible;
    case GLP_UNBND: return LpOutcome::Unbounded;
    default: return LpOutcome::Failed;
  }
}

// The direction in which the primal simplex found the cost unbounded: the non-basic variable
// that entered (a column, or a row's slack) and the basic columns' change along it. Its sign
// and whether it is a ray at all are checked by the caller.
void readRay(glp_prob* lp, LpJob& job) {
  const int m = glp_get_num_rows(lp), n = job.rows.n;
  const int k = glp_get_unbnd_ray(lp);
  if (k <= 0 || !glp_bf_exists(lp)) return;
  for (int j = 0; j < n; ++j) job.ray[j] = 0;
  if (k > m) job.ray[k - m - 1] = 1;
  const int len = glp_eval_tab_col(lp, k, job.tabInd, job.tabVal);
  for (int t = 1; t <= len; ++t)
    if (job.tabInd[t] > m) job.ray[job.tabInd[t] - m - 1] = job.tabVal[t];
  job.hasRay = true;
}

// Row multipliers y >= 0 with y A = 0 and y b < 0 from the row of the tableau of the basic
// variable the dual simplex could not bring within its bound: r_k = sum over non-basic rows
// of alpha_i r_i with every alpha_i <= 0 gives y_k = 1, y_i = -alpha_i. The caller checks it.
void readFarkas(glp_prob* lp, LpJob& job) {
  const int m = glp_get_num_rows(lp);
  const int k = glp_get_unbnd_ray(lp);
  if (k <= 0 || k > m || !glp_bf_exists(lp)) return;
  for (int i = 0; i < job.rows.m; ++i) job.farkas[i] = 0;
  job.farkas[k - 1] = 1;
  const int len = glp_eval_tab_row(lp, k, job.tabInd, job.tabVal);
  for (int t = 1; t <= len; ++t) {
    const int v = job.tabInd[t];
    if (v > m) {
      if (job.tabVal[t] != 0) return;  // a free column could move r_k
    } else {
      job.farkas[v - 1] = -job.tabVal[t];
    }
  }
  job.hasFarkas = true;
}

void readBasis(glp_prob* lp, LpJob& job) {
  for (std::size_t r = 0; r < job.basis->row.size(); ++r)
    job.basis->row[r] = glp_get_row_stat(lp, static_cast<int>(r) + 1);
  for (std::size_t k = 0; k < job.basis->col.size(); ++k)
    job.basis->col[k] = glp_get_col_stat(lp, static_cast<int>(k) + 1);
}

// GLPK's simplex on a loaded problem from its current basis, as `job.method` says, with the
// answer and any certificate read into `job`.
void runSimplex(glp_prob* lp, LpJob& job) {
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  parm.tol_bnd = floatTolBnd;
  parm.meth = job.method == LpMethod::DualThenPrimal ? GLP_DUALP : GLP_PRIMAL;
  int ret = glp_simplex(lp, &parm);
  job.outcome = classify(lp, ret);
  if (job.method == LpMethod::DualThenPrimal && job.outcome == LpOutcome::Failed) {
    // The dual simplex cannot tell an unbounded LP from an infeasible one: ask the primal.
    parm.meth = GLP_PRIMAL;
    ret = glp_simplex(lp, &parm);
    job.outcome = classify(lp, ret);
  }
  // The first basis (every column at zero) is the start point.
  for (int k = 0; k < job.rows.n; ++k) job.x[k] = job.start[k] + glp_get_col_prim(lp, k + 1);
  job.hasRay = false;
  job.hasFarkas = false;
  if (job.outcome == LpOutcome::Optimal) readBasis(lp, job);
  if (job.outcome == LpOutcome::Unbounded) readRay(lp, job);
  if (job.outcome == LpOutcome::Infeasible) {
    // Only the dual simplex leaves a contradiction to read: run it from the final basis when
    // the primal one said infeasible (the answer's point is not read then).
    if (parm.meth == GLP_PRIMAL) {
      parm.meth = GLP_DUAL;
      if (glp_simplex(lp, &parm) != 0 || glp_get_status(lp) != GLP_NOFEAS) return;
    }
    readFarkas(lp, job);
  }
}

void floatStage(void* data) {
  LpJob& job = *static_cast<LpJob*>(data);
  glp_prob* lp = problemWith(Slot::Lp, job.rows);
  if (job.scale) glp_scale_prob(lp, GLP_SF_AUTO);
  runSimplex(lp, job);
}

// From the floating-point stage's final basis, or from scratch when that stage gave up.
void exactStage(void* data) {
  LpJob& job = *static_cast<LpJob*>(data);
  glp_prob* lp = currentProblem(Slot::Lp);
  if (lp == nullptr) {
    lp = freshProblem(Slot::Lp);
    loadRows(lp, job.rows);
  }
  for (int i = 0; i < job.rows.m; ++i) glp_set_row_bnds(lp, i + 1, GLP_UP, 0.0, job.rows.rhs[i]);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  int ret = glp_exact(lp, &parm);
  if (ret == GLP_EBADB || ret == GLP_ESING) {
    glp_std_basis(lp);
    ret = glp_exact(lp, &parm);
  }
  job.outcome = classify(lp, ret);
  for (int k = 0; k < job.rows.n; ++k) job.x[k] = job.start[k] + glp_get_col_prim(lp, k + 1);
}

// The floating-point stage, tried again without scaling when GLPK stops with an internal
// error (an invalid scale factor); false when it gave up both times.
bool runFloat(LpJob& job) {
  if (guarded(floatStage, &job)) return true;
  if (!job.scale) return false;
  job.scale = false;
  return guarded(floatStage, &job);
}

void runExact(LpJob& job, const char* fn) {
  if (!guarded(exactStage, &job)) throw Error(format(text::lpGaveUp, SolverStep::current(fn)));
}

// The kept rows' right-hand sides b - A start.
template <typename Mat>
void shiftRows(const Mat& A, const Vector& b, const Vector& start, std::vector<double>& rhs) {
  const std::vector<int>& kept = scratch.kept;
  const RowProducts<Mat> product(A, start);
  rhs.resize(kept.size());
  for (std::size_t r = 0; r < kept.size(); ++r) rhs[r] = b(kept[r]) - product(kept[r]);
}

// A d <= 0 and c d < 0 for the kept rows, within the row tolerance of |d| (d or -d): a
// certificate that c x has no lower bound on a non-empty set, checked without GLPK.
template <typename Mat>
bool isDescentRay(const Vector& c, const Mat& A, const std::vector<int>& kept, Vector& d) {
  const double size = d.lpNorm<Eigen::Infinity>();
  if (!(size > 0) || !d.allFinite()) return false;
  const double cd = c.dot(d);
  if (cd > 0) d = -d;
  if (!(std::min(cd, -cd) < -rowTolerance * c.lpNorm<Eigen::Infinity>() * size)) return false;
  const RowProducts<Mat> product(A, d);
  for (int i : kept)
    if (product(i) > rowTolerance * rowSize(A, i) * size) return false;
  return true;
}

// y >= 0 with |y A| within 1e-12 and y b below -1e-9 of the sum of y_i |A_i|: no point
// meets the kept rows even with each moved out by the row tolerance, checked without GLPK.
template <typename Mat>
bool isContradiction(const Mat& A, const Vector& b, const std::vector<int>& kept,
                     const double* y) {
  double weight = 0, yb = 0;
  Vector yA = Vector::Zero(A.cols());
  for (std::size_t r = 0; r < kept.size(); ++r) {
    if (!(y[r] >= 0) || !std::isfinite(y[r])) return false;
    if (y[r] == 0) continue;
    weight += y[r] * rowSize(A, kept[r]);
    yb += y[r] * b(kept[r]);
    addRow(yA, y[r], A, kept[r]);
  }
  return weight > 0 && yA.lpNorm<Eigen::Infinity>() <= 1e-12 * weight &&
         yb < -rowTolerance * weight;
}

}  // namespace

LpMethod lpMethod(double code) {
  if (code == 0) return LpMethod::DualThenPrimal;
  if (code == 1) return LpMethod::Primal;
  if (code == 2) return LpMethod::PrimalThenExact;
  throw Error(format(text::badSolverCode, code));
}

Vector rowScales(const Matrix& A) {
  if (A.cols() == 0) return Vector::Zero(A.rows());
  return A.cwiseAbs().rowwise().maxCoeff();
}

Vector rowScales(const SparseRows& A) {
  Vector out(A.rows());
  for (Index i = 0; i < A.rows(); ++i) out(i) = rowSize(A, i);
  return out;
}

namespace {

template <typename Mat>
double worstViolationOf(const Mat& A, const Vector& b, const Vector& x, const Vector& scales) {
  double worst = -std::numeric_limits<double>::infinity();
  const RowProducts<Mat> product(A, x);
  for (Index i = 0; i < b.size(); ++i)
    if (scales(i) > 0) worst = std::max(worst, (product(i) - b(i)) / scales(i));
  return worst;
}

}  // namespace

double worstViolation(const Matrix& A, const Vector& b, const Vector& x, const Vector& scales) {
  return worstViolationOf(A, b, x, scales);
}

double worstViolation(const SparseRows& A, const Vector& b, const Vector& x,
                      const Vector& scales) {
  return worstViolationOf(A, b, x, scales);
}

namespace {

template <typename Mat>
LpAnswer solveLpOn(const Vector& c, const Mat& A, const Vector& b, const Vector& x0,
                   LpMethod method, const char* fn, const Vector& scales) {
  const Index n = A.cols();
  const Vector scale = scales.size() == b.size() ? scales : rowScales(A);
  LpAnswer answer;
  answer.x = x0.size() == n && x0.allFinite() ? x0 : Vector::Zero(n);

  // Rows of zeros hold or fail on their own; GLPK sees the others.
  Scratch& s = scratch;
  s.kept.clear();
  for (Index i = 0; i < A.rows(); ++i) {
    if (hasCoefficient(A, i)) {
      s.kept.push_back(static_cast<int>(i));
    } else if (-b(i) > rowTolerance * (scale(i) > 0 ? scale(i) : 1.0)) {
      answer.outcome = LpOutcome::Infeasible;
      return answer;
    }
  }
  if (s.kept.empty()) {
    answer.outcome = (c.array() == 0.0).all() ? LpOutcome::Optimal : LpOutcome::Unbounded;
    return answer;
  }

  const int m = static_cast<int>(s.kept.size());
  s.ia.assign(1, 0);
  s.ja.assign(1, 0);
  s.ar.assign(1, 0.0);
  double smallest = std::numeric_limits<double>::infinity(), largest = 0;
  for (int r = 0; r < m; ++r) {
    const Index i = s.kept[static_cast<std::size_t>(r)];
    forEachCoefficient(A, i, [&](Index k, double a) {
      s.ia.push_back(r + 1);
      s.ja.push_back(static_cast<int>(k) + 1);
      s.ar.push_back(a);
      smallest = std::min(smallest, std::abs(a));
      largest = std::max(largest, std::abs(a));
    });
  }
  shiftRows(A, b, answer.x, s.rhs);

  Vector x(n);
  LpJob job;
  job.rows.m = m;
  job.rows.n = static_cast<int>(n);
  job.rows.nnz = static_cast<int>(s.ar.size()) - 1;
  job.rows.ia = s.ia.data();
  job.rows.ja = s.ja.data();
  job.rows.ar = s.ar.data();
  job.rows.rhs = s.rhs.data();
  job.rows.cost = c.data();
  job.start = answer.x.data();
  job.method = method;
  job.scale = largest > scalingRatio * smallest;
  job.x = x.data();
  Vector ray(n);
  s.tabInd.resize(static_cast<std::size_t>(m + n + 1));
  s.tabVal.resize(static_cast<std::size_t>(m + n + 1));
  job.ray = ray.data();
  s.farkas.resize(static_cast<std::size_t>(m));
  job.farkas = s.farkas.data();
  job.tabInd = s.tabInd.data();
  job.tabVal = s.tabVal.data();
  s.basis.row.resize(static_cast<std::size_t>(m));
  s.basis.col.resize(static_cast<std::size_t>(n));
  job.basis = &s.basis;

  bool floated = runFloat(job);
  const auto settles = [&] {
    if (!floated) {
      job.outcome = LpOutcome::Failed;
      x = answer.x;
      return false;
    }
    if (method == LpMethod::PrimalThenExact) return false;
    switch (job.outcome) {
      case LpOutcome::Optimal:
        return worstViolation(A, b, x, scale) <= rowTolerance &&
               isCertifiedOptimum(c, A, b, s.kept, x, s.basis, scale);
      case LpOutcome::Unbounded: return job.hasRay && isDescentRay(c, A, s.kept, ray);
      case LpOutcome::Infeasible:
        return job.hasFarkas && isContradiction(A, b, s.kept, s.farkas.data());
      case LpOutcome::Failed: break;
    }
    return false;
  };
  bool settled = settles();
  // A feasible point whose basis is not optimal on the rows as given: the scaled rows hid a
  // better vertex, so the rows are solved again unscaled before the exact simplex.
  if (!settled && floated && job.scale && job.outcome == LpOutcome::Optimal &&
      worstViolation(A, b, x, scale) <= rowTolerance) {
    job.scale = false;
    floated = runFloat(job);
    settled = settles();
  }
  if (!settled) {
    // GLPK turns each number into a fraction within about 1e-9 of it before the exact
    // simplex, which blurs b at 1e4 by 1e-5: shifted to the simplex's point, the rows are
    // residuals, blurred by 1e-9 of themselves.
    const Vector start = x.allFinite() ? x : answer.x;
    shiftRows(A, b, start, s.rhs);
    job.start = start.data();
    job.rows.rhs = s.rhs.data();
    runExact(job, fn);
    if (job.outcome == LpOutcome::Optimal && worstViolation(A, b, x, scale) > rowTolerance)
      job.outcome = LpOutcome::Failed;
  }
  answer.outcome = job.outcome;
  if (job.outcome == LpOutcome::Optimal) answer.x = x;
  return answer;
}

}  // namespace

LpAnswer solveLp(const Vector& c, const Matrix& A, const Vector& b, const Vector& x0,
                 LpMethod method, const char* fn, const Vector& scales) {
  return solveLpOn(c, A, b, x0, method, fn, scales);
}

LpAnswer solveLp(const Vector& c, const SparseRows& A, const Vector& b, const Vector& x0,
                 LpMethod method, const char* fn, const Vector& scales) {
  return solveLpOn(c, A, b, x0, method, fn, scales);
}

}  // namespace tessela::glpk

namespace tessela::glpk {

namespace {

// The walk that last loaded the thread's walk problem.
thread_local unsigned walkOwner = 0;
thread_local unsigned walkCount = 0;

struct WalkJob {
  LpJob job;
  const Rows* all = nullptr;  // every row of the walk with coefficients, to load anew
  bool load = false;
  // The GLPK rows (1-based from index 1) of the rows removed since the problem was last used.
  const std::vector<int>* removed = nullptr;
  int freed = 0;  // the GLPK row of the tested row, 0 when it has none
  double freedRhs = 0;
};

void walkStage(void* data) {
  WalkJob& w = *static_cast<WalkJob*>(data);
  glp_prob* lp = currentProblem(Slot::Walk);
  if (lp == nullptr || w.load) {
    lp = problemWith(Slot::Walk, *w.all);
    w.load = false;
  } else if (w.removed->size() > 1) {
    glp_del_rows(lp, static_cast<int>(w.removed->size()) - 1, w.removed->data());
  }
  for (int k = 0; k < w.job.rows.n; ++k) glp_set_obj_coef(lp, k + 1, w.job.rows.cost[k]);
  if (w.freed > 0) glp_set_row_bnds(lp, w.freed, GLP_FR, 0.0, 0.0);
  glp_std_basis(lp);
  runSimplex(lp, w.job);
  if (w.freed > 0) glp_set_row_bnds(lp, w.freed, GLP_UP, 0.0, w.freedRhs);
}

}  // namespace

// Every row's coefficient range and scale are kept, so that each LP decides on scaling as
// solveLp would for its rows.
RowWalk::RowWalk(const Matrix& A, const Vector& b, const Vector& x0, LpMethod method,
                 const char* fn)
    : A_(A), b_(b), method_(method), fn_(fn), id_(++walkCount), removed_(1, 0) {
  const Index n = A.cols(), m = A.rows();
  start_ = x0.size() == n && x0.allFinite() ? x0 : Vector::Zero(n);
  scale_ = rowScales(A);
  smallest_ = Vector::Constant(m, std::numeric_limits<double>::infinity());
  largest_ = Vector::Zero(m);
  glpkRow_.assign(static_cast<std::size_t>(m), 0);
  int next = 0;
  for (Index i = 0; i < m; ++i) {
    rows_.push_back(i);
    for (Index k = 0; k < n; ++k)
      if (A(i, k) != 0.0) {
        smallest_(i) = std::min(smallest_(i), std::abs(A(i, k)));
        largest_(i) = std::max(largest_(i), std::abs(A(i, k)));
      }
    if (n > 0 && largest_(i) > 0) glpkRow_[static_cast<std::size_t>(i)] = ++next;
  }
}

LpAnswer RowWalk::solveExplicitly(Index j, const Vector& cost) const {
  const Index m = static_cast<Index>(rows_.size()) - 1;
  Matrix A(m, A_.cols());
  Vector b(m);
  for (Index r = 0, p = 0; r <= m; ++r) {
    if (r == j) continue;
    A.row(p) = A_.row(rows_[static_cast<std::size_t>(r)]);
    b(p++) = b_(rows_[static_cast<std::size_t>(r)]);
  }
  return solveLp(cost, A, b, start_, method_, fn_);
}

LpAnswer RowWalk::solveWithout(Index j, const Vector& cost) {
  const Index n = A_.cols();
  const Index tested = rows_[static_cast<std::size_t>(j)];
  LpAnswer answer;
  answer.x = start_;
  if (method_ == LpMethod::PrimalThenExact) return solveExplicitly(j, cost);

  // What solveLp decides before GLPK: rows of zeros, no rows left, the need to scale.
  std::vector<int>& kept = scratch.kept;  // GLPK's rows in order, as indices into A_
  kept.clear();
  double smallest = std::numeric_limits<double>::infinity(), largest = 0;
  bool others = false;
  int freed = 0;  // the tested row's GLPK row once the removed rows are gone from the problem
  for (Index i : rows_) {
    if (glpkRow_[static_cast<std::size_t>(i)] > 0) {
      kept.push_back(static_cast<int>(i));
      if (i == tested) {
        freed = static_cast<int>(kept.size());
        continue;
      }
      others = true;
      smallest = std::min(smallest, smallest_(i));
      largest = std::max(largest, largest_(i));
    } else if (i != tested && -b_(i) > rowTolerance * (scale_(i) > 0 ? scale_(i) : 1.0)) {
      answer.outcome = LpOutcome::Infeasible;
      return answer;
    }
  }
  if (!others) {
    answer.outcome = (cost.array() == 0.0).all() ? LpOutcome::Optimal : LpOutcome::Unbounded;
    return answer;
  }
  if (largest > scalingRatio * smallest) return solveExplicitly(j, cost);

  const bool load = walkOwner != id_ || currentProblem(Slot::Walk) == nullptr;
  if (load) removed_.resize(1);  // a fresh problem holds only the rows present
  Scratch& s = scratch;
  const int m = static_cast<int>(kept.size());
  if (load) {
    s.ia.assign(1, 0);
    s.ja.assign(1, 0);
    s.ar.assign(1, 0.0);
    s.rhs.resize(kept.size());
    for (int r = 0; r < m; ++r) {
      const Index i = kept[static_cast<std::size_t>(r)];
      for (Index k = 0; k < n; ++k)
        if (A_(i, k) != 0.0) {
          s.ia.push_back(r + 1);
          s.ja.push_back(static_cast<int>(k) + 1);
          s.ar.push_back(A_(i, k));
        }
      s.rhs[static_cast<std::size_t>(r)] = b_(i) - A_.row(i).dot(start_);
    }
  }
  Rows all;
  all.m = m;
  all.n = static_cast<int>(n);
  all.nnz = static_cast<int>(s.ar.size()) - 1;
  all.ia = s.ia.data();
  all.ja = s.ja.data();
  all.ar = s.ar.data();
  all.rhs = s.rhs.data();
  all.cost = cost.data();

  Vector& x = x_;
  Vector& ray = ray_;
  x.resize(n);
  ray.resize(n);
  s.tabInd.resize(static_cast<std::size_t>(m + n + 1));
  s.tabVal.resize(static_cast<std::size_t>(m + n + 1));
  s.farkas.resize(static_cast<std::size_t>(m));
  WalkJob w;
  w.all = &all;
  w.load = load;
  w.removed = &removed_;
  w.freed = freed;
  w.freedRhs = b_(tested) - A_.row(tested).dot(start_);
  w.job.rows = all;
  w.job.start = start_.data();
  w.job.method = method_;
  w.job.x = x.data();
  w.job.ray = ray.data();
  w.job.tabInd = s.tabInd.data();
  w.job.tabVal = s.tabVal.data();
  w.job.farkas = s.farkas.data();
  s.basis.row.resize(kept.size());
  s.basis.col.resize(static_cast<std::size_t>(n));
  w.job.basis = &s.basis;
  const bool solved = guarded(walkStage, &w);
  removed_.resize(1);
  if (!solved) {
    walkOwner = 0;
    return solveExplicitly(j, cost);
  }
  walkOwner = id_;
  for (std::size_t r = 0; r < kept.size(); ++r)
    glpkRow_[static_cast<std::size_t>(kept[r])] = static_cast<int>(r) + 1;

  others_.clear();
  for (int i : kept)
    if (i != tested) others_.push_back(i);
  bool settled = false;
  switch (w.job.outcome) {
    case LpOutcome::Optimal: {
      double worst = -std::numeric_limits<double>::infinity();
      for (Index i : rows_)
        if (i != tested && scale_(i) > 0)
          worst = std::max(worst, (A_.row(i).dot(x) - b_(i)) / scale_(i));
      settled = worst <= rowTolerance &&
                isCertifiedOptimum(cost, A_, b_, kept, x, s.basis, scale_);
      break;
    }
    case LpOutcome::Unbounded:
      settled = w.job.hasRay && isDescentRay(cost, A_, others_, ray);
      break;
    case LpOutcome::Infeasible:
      settled = w.job.hasFarkas && (w.freed == 0 || s.farkas[w.freed - 1] == 0) &&
                isContradiction(A_, b_, kept, s.farkas.data());
      break;
    case LpOutcome::Failed: break;
  }
  if (!settled) return solveExplicitly(j, cost);
  answer.outcome = w.job.outcome;
  if (answer.outcome == LpOutcome::Optimal) answer.x = x;
  return answer;
}

// The row leaves the GLPK problem with the next LP solved on it: one deletion of every row
// removed since, not one per row.
void RowWalk::removeRow(Index j) {
  const Index i = rows_[static_cast<std::size_t>(j)];
  rows_.erase(rows_.begin() + j);
  const int row = glpkRow_[static_cast<std::size_t>(i)];
  if (row == 0) return;
  glpkRow_[static_cast<std::size_t>(i)] = 0;
  if (walkOwner == id_) removed_.push_back(row);
}

}  // namespace tessela::glpk
