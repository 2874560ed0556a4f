// A PWA region lo <= x <= hi of a system with one real state and no input, update x+ = a x,
// and a one-entry logic column that labels it.
#pragma once

#include <utility>
#include <vector>

#include "model/pwa.h"

namespace tessela::testing {

inline PwaRegion interval(double lo, double hi, double a, double label) {
  PwaRegion r;
  r.A = Matrix::Constant(1, 1, a);
  r.B = Matrix::Zero(1, 0);
  r.f = Vector::Zero(1);
  r.AL = Matrix::Zero(0, 1);
  r.BL = Matrix::Zero(0, 0);
  r.fL = Vector::Zero(0);
  r.Hx = (Matrix(2, 1) << 1, -1).finished();
  r.Hu = Matrix::Zero(2, 0);
  r.K = (Vector(2) << hi, -lo).finished();
  r.logic = Matrix::Constant(1, 1, label);
  return r;
}

// The system of such regions.
inline PwaSystem intervalSystem(std::vector<PwaRegion> regions) {
  PwaSystem P;
  P.regions = std::move(regions);
  P.dims = PwaDimensions{1, 1, 0, 0, 0, 0};
  return P;
}

}  // namespace tessela::testing
