/*
 * Splits each region's rows into real and binary coefficients once, at construction, so that near
 * can test many points cheaply; it stops at the first region with the point in a band.
 */
#include "verify/facet_bands.h"

#include <cmath>

namespace tessela {

FacetBands::FacetBands(const PwaSystem& P, const PwaDimensions& d) {
  for (Index k = 0; k < d.nx + d.nu; ++k) {
    // With nx = 3, nxr = 2, nu = 1 and nur = 1, the real positions are 0, 1, 3 and the binary one
    // is 2.
    const bool real = k < d.nx ? k < d.nxr : k - d.nx < d.nur;
    (real ? realAt_ : binaryAt_).push_back(k);
  }
  for (const PwaRegion& r : P.regions) {
    Matrix H(r.K.size(), d.nx + d.nu);
    H << r.Hx, r.Hu;
    RegionRows rows{H(Eigen::all, realAt_), H(Eigen::all, binaryAt_), r.K, Vector()};
    rows.realNorm = rows.real.rowwise().norm();
    regions_.push_back(std::move(rows));
  }
}

bool FacetBands::near(const Vector& p, double margin) const {
  const Vector real = p(realAt_), binary = p(binaryAt_);
  for (const RegionRows& r : regions_) {
    const Vector excess = r.real * real + r.binary * binary - r.K;
    bool within = true, onFacet = false;
    for (Index i = 0; i < excess.size() && within; ++i) {
      if (r.realNorm(i) == 0) {
        within = excess(i) <= 0;
      } else {
        // Signed distance to the facet, positive outside: real coefficients (3, 4) and an excess
        // of 0.5 give 0.1.
        const double distance = excess(i) / r.realNorm(i);
        within = distance < margin;
        onFacet = onFacet || std::abs(distance) < margin;
      }
    }
    if (within && onFacet) return true;
  }
  return false;
}

}  // namespace tessela
