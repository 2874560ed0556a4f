// The colours of a partition picture, the same in the tool's SVG, in Python and in Octave:
// a greedy colouring of the dynamics classes over their adjacency in the slice, so that two
// regions of different dynamics that share an edge differ in colour.
#pragma once

#include <string>
#include <vector>

#include "plot/region_slice.h"

namespace tessela::cli {

// The plot geometry (Box, Polygon, slices) is the vocabulary of the tool's pictures.
using namespace plot;

// The twelve colours of the palette, in order ("#8dd3c7", ...); an index past them is drawn
// with hues spread by the golden angle.
const std::vector<std::string>& plotPalette();
std::string paletteColour(int index);

// Whether two convex polygons share a piece of an edge longer than tol, within tol across it,
// in coordinates where the plotted rectangle is the unit square (scaleP, scaleQ: its sides).
bool polygonsShareEdge(const Polygon& a, const Polygon& b, double scaleP, double scaleQ,
                       double tol = 1e-3);

// Palette index of every dynamics class (cls[i] of region i, 0-based classes): classes in
// order, each takes the least index that no class it touches already has. `pieces[i]` are
// the polygons of region i in the slice (none when it is not drawn).
std::vector<int> colourClasses(const std::vector<int>& cls, const std::vector<std::vector<Polygon>>& pieces,
                               double scaleP, double scaleQ);

// Whether the rectangle of half-sizes halfW, halfH centred on `c` lies inside the convex
// polygon `poly` (both in pixels): a label is drawn only where it fits, so none overlaps another.
bool labelFits(const Polygon& poly, const Point& c, double halfW, double halfH);

}  // namespace tessela::cli
