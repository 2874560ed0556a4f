#include "poly/implicit_equalities.h"

#include <algorithm>

#include "hostapi/error.h"
#include "poly/entry_args.h"

namespace tessela {

ImplicitEqualitiesResult implicit_equalities(const Matrix& A, const Vector& B, double tol) {
  if (A.rows() != B.size()) throw Error(std::string(text::rowsMismatch));
  Matrix AB(A.rows(), A.cols() + 1);
  AB << A, B;
  ImplicitEqualitiesResult r;
  const Index m = B.size();
  for (Index i = 0; i < m; ++i) {
    // Element i of [A B] down the columns: A(i,1), or B(i) when A has no columns.
    const double pivot = AB(i, 0);
    const double rowSize = AB.row(i).cwiseAbs().maxCoeff();
    for (Index j = i + 1; j < m; ++j) {
      RowVector AA;
      if (pivot != 0.0)
        AA = AB.row(j) - (AB(j, 0) / pivot) * AB.row(i);
      else
        AA = AB.row(i) + AB.row(j);
      if (AA.cwiseAbs().maxCoeff() < tol && rowSize > tol) {
        r.II.push_back(i);
        r.JJ.push_back(j);
      }
    }
  }
  return r;
}

namespace {
// Row `a` against `sign` times row `b`, the larger scaled to the size of the smaller. For rows
// of equal size the scale is exactly 1, so an equality written as two exact opposites always
// passes.
bool multiples(const RowVector& a, double sa, const RowVector& b, double sb, double sign,
               double tol) {
  const bool aSmaller = sa <= sb;
  const double s = aSmaller ? sa : sb;
  const double c = aSmaller ? sa / sb : sb / sa;
  const RowVector d = aSmaller ? RowVector(a - sign * c * b) : RowVector(sign * b - c * a);
  return d.cwiseAbs().maxCoeff() < tol * std::min(1.0, s);
}
}  // namespace

EqualityRows equalityRows(const Matrix& A, const Vector& B, double tol) {
  if (A.rows() != B.size()) throw Error(std::string(text::rowsMismatch));
  const Index m = B.size();
  Matrix AB(m, A.cols() + 1);
  AB << A, B;
  Vector size(m);
  for (Index i = 0; i < m; ++i) size(i) = AB.row(i).cwiseAbs().maxCoeff();
  auto related = [&](Index i, Index j) {
    return multiples(AB.row(i), size(i), AB.row(j), size(j), -1, tol) ||
           multiples(AB.row(i), size(i), AB.row(j), size(j), 1, tol);
  };
  EqualityRows eq;
  std::vector<bool> member(static_cast<std::size_t>(m), false);
  for (Index i = 0; i < m; ++i) {
    if (member[static_cast<std::size_t>(i)] || !(A.row(i).array() != 0).any()) continue;
    bool equality = false;
    for (Index j = i + 1; j < m && !equality; ++j)
      equality = multiples(AB.row(i), size(i), AB.row(j), size(j), -1, tol);
    if (!equality) continue;
    eq.rows.push_back(i);
    member[static_cast<std::size_t>(i)] = true;
    for (Index j = i + 1; j < m; ++j)
      if (!member[static_cast<std::size_t>(j)] && related(i, j))
        member[static_cast<std::size_t>(j)] = true;
  }
  for (Index i = 0; i < m; ++i)
    if (member[static_cast<std::size_t>(i)]) eq.members.push_back(i);
  return eq;
}

std::vector<Array> implicit_equalities_entry(Context&, int, const std::vector<Array>& args) {
  EntryArgs in("implicit_equalities", args);
  const Matrix A = in.matrix(0, "A");
  const Vector B = in.vector(1, "B");
  const double tol = in.scalar(2, "tol", 1e-6);
  ImplicitEqualitiesResult r = implicit_equalities(A, B, tol);
  if (r.II.empty()) return {Array(), Array()};
  return {oneBasedColumn(r.II), oneBasedColumn(r.JJ)};
}

}  // namespace tessela
