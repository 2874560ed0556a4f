// Three-dimensional slices of PWA regions: the convex solid that a region Hx x + Hu u <= K
// cuts out of a box of three coordinates of z = [x; u] when the other coordinates are held
// fixed, as vertices and faces for a 3-D view.
#pragma once

#include <array>
#include <vector>

#include "hostapi/linalg.h"
#include "model/pwa.h"

namespace tessela::plot {

using Point3 = std::array<double, 3>;

struct Solid {
  std::vector<Point3> vertices;
  // Each face lists its vertices (0-based indices) in order around it, counter-clockwise seen
  // from outside the solid; no two faces lie in one plane.
  std::vector<std::vector<int>> faces;
  bool empty() const { return faces.empty(); }
};

// The box [lo, hi] (three coordinates each) cut by the half-spaces a(r, :) p <= c(r); empty
// when what is left has no volume.
Solid clipBox(const Point3& lo, const Point3& hi, const Matrix& a, const Vector& c);

double solidVolume(const Solid& s);

// Region rows restricted to the slice through `at` (its entries at the three axes ignored),
// clipped to the box of the three axes (box.lo, box.hi hold every coordinate of z).
Solid sliceRegionSolid(const PwaRegion& region, const std::array<int, 3>& axes, const Vector& at,
                       const Vector& lo, const Vector& hi);

}  // namespace tessela::plot
