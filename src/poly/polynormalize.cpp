/*
 * Divides each row of A x <= B by the size of its right-hand side, which becomes 1 or -1, and
 * leaves a row alone when that side is too small.
 */
#include "poly/polynormalize.h"

#include <cmath>

#include "hostapi/error.h"
#include "poly/entry_args.h"

namespace tessela {

PolynormalizeResult polynormalize(const Matrix& A, const Vector& B, std::optional<double> tol) {
  // Giving tol sets the absolute limit and also lowers the relative one from 1e-4 to 1e-6.
  const double tol1 = tol ? 1e-6 : 1e-4;
  const double tol2 = tol ? *tol : 1e-4;
  if (A.rows() < B.size()) throw Error(std::string(text::indexExceeds));
  PolynormalizeResult r{A, B};
  for (Index i = 0; i < B.size(); ++i) {
    const double auxba = std::abs(B(i));
    // Row [2 4] with B = 8 becomes [0.25 0.5] with 1. A zero B(i) fails the first test, and
    // dividing by a positive size keeps the inequality's direction.
    if (auxba > tol1 * normInf(A.row(i)) && auxba > tol2) {
      r.A1.row(i) /= auxba;
      r.B1(i) /= auxba;
    }
  }
  return r;
}

std::vector<Array> polynormalize_entry(Context&, int, const std::vector<Array>& args) {
  if (args.size() < 2) throw Error(std::string(text::inputArgumentMissing));
  EntryArgs in("polynormalize", args);
  const Matrix A = in.matrix(0, "A");
  const Vector B = in.vector(1, "B");
  std::optional<double> tol;
  if (in.given(2)) tol = in.scalar(2, "tol");
  PolynormalizeResult r = polynormalize(A, B, tol);
  // B1 keeps the shape of B (a row stays a row).
  Array B1 = args[1].rows() == 1 && args[1].cols() != 1 ? Array::row(r.B1.transpose())
                                                         : Array::column(r.B1);
  if (args[1].rows() == 0 && args[1].cols() == 0) B1 = Array();
  return {Array::matrix(r.A1), B1};
}

}  // namespace tessela
