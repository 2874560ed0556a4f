// Two-dimensional slices of PWA regions: the box the regions live in, and the polygon that a
// region Hx x + Hu u <= K cuts out of a rectangle of two coordinates of z = [x; u] when the
// other coordinates are held fixed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hostapi/linalg.h"
#include "model/pwa.h"

namespace tessela::plot {

// Lower and upper bounds of every coordinate of z = [x; u].
struct Box {
  Vector lo, hi;
};

// The box of the bound rows the conversion appends to every region ([I; -I] blocks for x,
// then for u, as the last 2 (nx + nu) rows); nullopt when a region does not end with them.
std::optional<Box> boxFromBoundRows(const PwaSystem& P);

// The operating box of the bounds: -xmax <= x <= xmax, -umax <= u <= umax for the real parts,
// [-0.1, 1.1] for the binary ones (as the bound rows have them). Scalars are repeated.
Box boxFromBounds(const PwaDimensions& d, const Vector& xmax, const Vector& umax);

// Whether coordinate k of z = [x; u] (0-based) is a binary state or a binary input.
bool isBinaryCoordinate(const PwaDimensions& d, int k);

// "x1" ... "xnx", "u1" ... "unu", in the order of z.
std::vector<std::string> variableNames(const PwaDimensions& d);

// Reads an axis as a 1-based index into z or a name such as "x2" or "u1"; nullopt if neither.
std::optional<int> parseAxis(const std::string& text, const PwaDimensions& d);

using Point = std::array<double, 2>;
using Polygon = std::vector<Point>;

// The part of `poly` (convex, vertices in order) where a p + b q <= c.
Polygon clipHalfPlane(const Polygon& poly, double a, double b, double c);

double polygonArea(const Polygon& poly);
Point polygonCentroid(const Polygon& poly);

struct SliceSpec {
  int axisP = 0, axisQ = 1;  // 0-based coordinates of z on the horizontal and vertical axis
  Vector at;                 // a full point of z; its entries at the two axes are ignored
  double pLo = 0, pHi = 1, qLo = 0, qHi = 1;
};

// Region rows restricted to the slice, clipped to the rectangle; empty when the region does not
// meet the slice in a set of positive area. axisQ < 0 means a one-dimensional z: the rows do
// not depend on q.
Polygon sliceRegion(const PwaRegion& region, const SliceSpec& spec);

// Index of the dynamics class of every region: regions whose A, B, f, AL, BL, fL agree within
// a relative 1e-9 share a class; classes are numbered 0, 1, ... in order of first appearance.
std::vector<int> dynamicsClasses(const PwaSystem& P);

}  // namespace tessela::plot
