#include "poly/implicit_equalities.h"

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
