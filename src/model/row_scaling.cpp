#include "model/row_scaling.h"

#include <cmath>
#include <limits>

namespace tessela {

namespace {

// The row's largest absolute entry over E1 ... E5.
double rowSize(const MldSystem& S, Index r) {
  double size = std::abs(S.E5(r));
  for (const Matrix* E : {&S.E1, &S.E2, &S.E3, &S.E4})
    for (Index c = 0; c < E->cols(); ++c) size = std::max(size, std::abs((*E)(r, c)));
  return size;
}

bool staysNormal(double v, int shift) {
  return v == 0 || std::abs(std::ldexp(v, shift)) >= std::numeric_limits<double>::min();
}

bool rowStaysNormal(const MldSystem& S, Index r, int shift) {
  if (!staysNormal(S.E5(r), shift)) return false;
  for (const Matrix* E : {&S.E1, &S.E2, &S.E3, &S.E4})
    for (Index c = 0; c < E->cols(); ++c)
      if (!staysNormal((*E)(r, c), shift)) return false;
  return true;
}

}  // namespace

MldSystem scaleInequalityRows(MldSystem S, int lowExponent, int highExponent) {
  for (Index r = 0; r < S.E5.size(); ++r) {
    const double size = rowSize(S, r);
    if (size == 0) continue;
    int e = 0;
    std::frexp(size, &e);  // size = m 2^e with m in [0.5, 1)
    const int exponent = e - 1;  // size in [2^exponent, 2^(exponent+1))
    if (exponent >= lowExponent && exponent < highExponent) continue;
    const int shift = -exponent;
    if (!rowStaysNormal(S, r, shift)) continue;
    for (Matrix* E : {&S.E1, &S.E2, &S.E3, &S.E4})
      for (Index c = 0; c < E->cols(); ++c) (*E)(r, c) = std::ldexp((*E)(r, c), shift);
    S.E5(r) = std::ldexp(S.E5(r), shift);
  }
  return S;
}

}  // namespace tessela
