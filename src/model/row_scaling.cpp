/*
 * Brings inequality rows to a common magnitude by changing binary exponents only.
 * mayScaleInequalityRows is the cheap test a caller can run before paying for a copy;
 * scaleInequalityRows gathers each row across E1 to E5, lets scaleToUnitSize decide on it and
 * scale it, and writes it back.
 */
#include "model/row_scaling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessela {

bool scaleToUnitSize(RowVector& row, double size, int lowExponent, int highExponent) {
  int e = 0;
  std::frexp(size, &e);        // size = m 2^e with m in [0.5, 1)
  // A size of 48 is 0.75 * 2^6, so exponent is 5, shift is -5 and 48 becomes 1.5.
  const int exponent = e - 1;  // size in [2^exponent, 2^(exponent+1))
  if (exponent >= lowExponent && exponent < highExponent) return false;
  const int shift = -exponent;
  // Tested for the whole row before any entry is written, so a refused row stays untouched.
  const bool exact = std::all_of(row.begin(), row.end(), [shift](double v) {
    return v == 0 || std::abs(std::ldexp(v, shift)) >= std::numeric_limits<double>::min();
  });
  if (!exact) return false;
  for (double& v : row) v = std::ldexp(v, shift);
  return true;
}

bool mayScaleInequalityRows(const MldSystem& S, int lowExponent, int highExponent) {
  Vector size = S.E5.cwiseAbs();
  for (const Matrix* E : {&S.E1, &S.E2, &S.E3, &S.E4})
    for (Index k = 0; k < E->cols(); ++k)
      for (Index r = 0; r < E->rows(); ++r) size(r) = std::max(size(r), std::abs((*E)(r, k)));
  for (Index r = 0; r < size.size(); ++r) {
    if (size(r) == 0) continue;
    // frexp leaves the exponent of an infinity or NaN unspecified, so answer true, which costs no
    // more than a copy.
    if (!std::isfinite(size(r))) return true;
    int e = 0;
    std::frexp(size(r), &e);
    if (e - 1 < lowExponent || e - 1 >= highExponent) return true;
  }
  return false;
}

MldSystem scaleInequalityRows(MldSystem S, int lowExponent, int highExponent) {
  Matrix* const parts[] = {&S.E1, &S.E2, &S.E3, &S.E4};
  for (Index r = 0; r < S.E5.size(); ++r) {
    RowVector row(S.E1.cols() + S.E2.cols() + S.E3.cols() + S.E4.cols() + 1);
    row << S.E1.row(r), S.E2.row(r), S.E3.row(r), S.E4.row(r), S.E5(r);
    const double size = row.cwiseAbs().maxCoeff();
    if (size == 0 || !scaleToUnitSize(row, size, lowExponent, highExponent)) continue;
    Index c = 0;
    for (Matrix* E : parts) {
      E->row(r) = row.segment(c, E->cols());
      c += E->cols();
    }
    S.E5(r) = row(c);
  }
  return S;
}

}  // namespace tessela
