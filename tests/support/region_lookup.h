// Finding a region and a row of a PWA system by what they are, so that a test can break a
// record at a place it names (the region of a mode, the row x1 <= ...).
#pragma once

#include <cstddef>
#include <stdexcept>

#include "hostapi/linalg.h"
#include "model/pwa.h"

namespace tessela::testing {

// The first region of P that contains p = [x; u]; there must be one.
inline std::size_t regionAt(const PwaSystem& P, const Vector& p) {
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    const PwaRegion& r = P.regions[i];
    Matrix H(r.K.size(), p.size());
    H << r.Hx, r.Hu;
    if (((H * p - r.K).array() <= 0).all()) return i;
  }
  throw std::logic_error("no region holds the point");
}

// The first row of region r whose coefficients [Hx Hu] are `a` (a conversion's own rows come
// before the bound rows); there must be one.
inline Index rowOf(const PwaRegion& r, const Vector& a) {
  Matrix H(r.K.size(), a.size());
  H << r.Hx, r.Hu;
  for (Index i = 0; i < H.rows(); ++i)
    if (H.row(i).transpose() == a) return i;
  throw std::logic_error("no such row");
}

}  // namespace tessela::testing
