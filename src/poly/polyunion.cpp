#include "poly/polyunion.h"

#include <cmath>

#include "hostapi/error.h"
#include "hostapi/solver_step.h"
#include "poly/entry_args.h"
#include "poly/polyreduce.h"
#include "poly/solve_lp.h"

namespace tessela {

namespace {
// Rows of [A B], each divided by its largest absolute entry (the right-hand side included); a
// zero row becomes NaN and matches nothing.
Matrix scaledRows(const Matrix& A, const Vector& B) {
  Matrix AB(A.rows(), A.cols() + 1);
  AB << A, B;
  for (Index i = 0; i < AB.rows(); ++i) AB.row(i) /= AB.row(i).cwiseAbs().maxCoeff();
  return AB;
}

// Every entry of row i of S1 plus `sign` times row j of S2 strictly below tol in magnitude;
// NaN entries fail the test. Entry by entry, with no row formed.
bool allBelow(const Matrix& S1, Index i, double sign, const Matrix& S2, Index j, double tol) {
  for (Index k = 0; k < S1.cols(); ++k) {
    const double v = sign > 0 ? S1(i, k) + S2(j, k) : S1(i, k) - S2(j, k);
    if (!(std::abs(v) < tol)) return false;
  }
  return true;
}

Matrix stack3(const Matrix& a, const Matrix& b, const Matrix& c) {
  Matrix out(a.rows() + b.rows() + c.rows(), a.cols());
  out << a, b, c;
  return out;
}

Vector stack3(const Vector& a, const Vector& b, const Vector& c) {
  Vector out(a.size() + b.size() + c.size());
  out << a, b, c;
  return out;
}

// One polyhedron split by the matching: the facet row, the common rows, and the rest.
struct Split {
  RowVector facetA;
  double facetB = 0;
  Matrix commonA;
  Vector commonB;
  Matrix restA;
  Vector restB;
};

Split split(const Matrix& A, const Vector& B, Index facet, const std::vector<Index>& common) {
  Split s;
  s.facetA = A.row(facet);
  s.facetB = B(facet);
  s.commonA = selectRows(A, common);
  s.commonB = selectRows(B, common);
  std::vector<Index> drop = common;
  drop.push_back(facet);
  s.restA = deleteRows(A, drop);
  s.restB = deleteRows(B, drop);
  return s;
}

// Every remaining row of `tested` maximised over the whole of `other`, one point carried
// through the LPs as their start.
void verifyRows(Context& ctx, const Split& tested, const Split& other, double lpsolver,
                double tol, Vector& x, std::string_view emptyMessage) {
  const SolverStep step("polyunion");
  const Matrix A = stack3(other.restA, other.facetA, other.commonA);
  const Vector b = stack3(other.restB, Vector::Constant(1, other.facetB), other.commonB);
  for (Index i = 0; i < tested.restB.size(); ++i) {
    const RowVector a = tested.restA.row(i);
    const LpResult lp = solveLp(ctx, -a, A, b, x, lpsolver);
    x = lp.xopt;
    const double M = a.dot(x) - tested.restB(i);
    if (lp.status == text::statusInfeasible) throw Error(std::string(emptyMessage));
    if (lp.status == text::statusOk && M > tol)
      throw Error(std::string(text::unionNotConvexOrDisjoint));
  }
}
}  // namespace

// Scan order matters: rows of P1 outer, rows of P2 inner, and the second opposite pair ends
// the scan with its own message. Both matching tests are strict.
PolyunionResult polyunion(Context& ctx, Matrix A1, Vector B1, Matrix A2, Vector B2,
                          double lpsolver, bool check, double tol, bool checkmin) {
  if (B1.size() != A1.rows()) throw Error(std::string(text::rowsMismatch1));
  if (B2.size() != A2.rows()) throw Error(std::string(text::rowsMismatch2));
  if (!checkmin) {
    PolyreduceResult r1 = polyreduce(ctx, A1, B1, lpsolver);
    A1 = std::move(r1.At);
    B1 = std::move(r1.Bt);
    PolyreduceResult r2 = polyreduce(ctx, A2, B2, lpsolver);
    A2 = std::move(r2.At);
    B2 = std::move(r2.Bt);
  }
  if (A1.cols() != A2.cols()) throw Error(std::string(text::columnsMismatch));
  const Index n = A1.cols();

  const Matrix S1 = scaledRows(A1, B1);
  const Matrix S2 = scaledRows(A2, B2);
  int pairs = 0;
  Index i1 = 0, j1 = 0;
  std::vector<Index> i2, j2;
  for (Index i = 0; i < S1.rows(); ++i) {
    for (Index j = 0; j < S2.rows(); ++j) {
      if (allBelow(S1, i, 1, S2, j, tol)) {
        ++pairs;
        i1 = i;
        j1 = j;
        if (pairs > 1) throw Error(std::string(text::unionNotConvex));
      }
      if (allBelow(S1, i, -1, S2, j, tol)) {
        i2.push_back(i);
        j2.push_back(j);
      }
    }
  }
  if (pairs != 1) throw Error(std::string(text::unionNotConvexOrDisjoint));

  const Split P1 = split(A1, B1, i1, i2);
  const Split P2 = split(A2, B2, j1, j2);
  PolyunionResult r;
  r.A3 = stack3(P1.restA, P2.restA, 0.5 * (P1.commonA + P2.commonA));
  r.B3 = stack3(P1.restB, P2.restB, 0.5 * (P1.commonB + P2.commonB));
  if (!check) return r;

  Vector x = Vector::Zero(n);
  verifyRows(ctx, P2, P1, lpsolver, tol, x, text::emptyP1);
  verifyRows(ctx, P1, P2, lpsolver, tol, x, text::emptyP2);
  PolyreduceResult reduced = polyreduce(ctx, r.A3, r.B3, lpsolver);
  r.A3 = std::move(reduced.At);
  r.B3 = std::move(reduced.Bt);
  return r;
}

std::vector<Array> polyunion_entry(Context& ctx, int, const std::vector<Array>& args) {
  if (args.size() < 4) throw Error(std::string(text::notEnoughInputArguments));
  EntryArgs in("polyunion", args);
  Matrix A1 = in.matrix(0, "A1");
  Matrix A2 = in.matrix(2, "A2", A1.cols());
  if (A1.rows() == 0) A1.resize(0, A2.cols());
  // Checked here as well, so that a mismatch never reaches the reductions' LPs.
  if (A1.cols() != A2.cols()) throw Error(std::string(text::columnsMismatch));
  const Vector B1 = in.vector(1, "B1");
  const Vector B2 = in.vector(3, "B2");
  const double lpsolver = in.scalar(4, "lpsolver", 0);
  const bool check = in.flag(5, "check", false);
  const double tol = in.scalar(6, "tol", 1e-3);
  const bool checkmin = in.flag(7, "checkmin", false);
  PolyunionResult r = polyunion(ctx, A1, B1, A2, B2, lpsolver, check, tol, checkmin);
  return {Array::matrix(r.A3), Array::column(r.B3)};
}

}  // namespace tessela
