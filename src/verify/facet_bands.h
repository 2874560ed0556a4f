// The slabs along region facets, where the sampling check does not judge a point: the
// conversion leaves thin gaps between regions by design, and the MLD may allow several modes
// on a switching surface.
#pragma once

#include <vector>

#include "hostapi/linalg.h"
#include "model/pwa.h"

namespace tessela {

class FacetBands {
 public:
  FacetBands(const PwaSystem& P, const PwaDimensions& d);

  // Whether p = [x; u] lies in the band of a facet of a region it could belong to: with p's
  // binary coordinates fixed, some row of the region lies within `margin` of p's real
  // coordinates (on either side) and no row of it is broken by `margin` or more. A row
  // without real coefficients is a fact about the binary coordinates, never a band; so is
  // every row when no coordinate is real.
  bool near(const Vector& p, double margin) const;

 private:
  struct RegionRows {
    Matrix real, binary;  // the rows' coefficients of the real and the binary coordinates
    Vector K;
    Vector realNorm;      // Euclidean norm of each row of `real`
  };
  std::vector<Index> realAt_, binaryAt_;  // positions in p
  std::vector<RegionRows> regions_;
};

}  // namespace tessela
