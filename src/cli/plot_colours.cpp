/*
 * Picks colours for the regions of a plotted slice and decides where a label has room.
 * colourClasses first finds which dynamics classes touch, using a cheap bounding-box test and then
 * polygonsShareEdge on the polygon pairs, and then gives each class a small colour index.
 * paletteColour turns such an index into an SVG colour. The edge test works in coordinates divided
 * by the sides of the plot, whereas the bounding boxes stay in plot units.
 */
#include "cli/plot_colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

namespace tessela::cli {

namespace {

struct Bounds {
  double pLo, pHi, qLo, qHi;
};

Bounds boundsOf(const std::vector<Polygon>& polys) {
  // Starting from inverted infinities lets the first vertex set all four limits; a region without
  // polygons keeps them inverted.
  Bounds b{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (const Polygon& poly : polys)
    for (const Point& v : poly) {
      b.pLo = std::min(b.pLo, v[0]), b.pHi = std::max(b.pHi, v[0]);
      b.qLo = std::min(b.qLo, v[1]), b.qHi = std::max(b.qHi, v[1]);
    }
  return b;
}

bool boundsMeet(const Bounds& a, const Bounds& b, double tolP, double tolQ) {
  return a.pLo <= b.pHi + tolP && b.pLo <= a.pHi + tolP && a.qLo <= b.qHi + tolQ && b.qLo <= a.qHi + tolQ;
}

}  // namespace

const std::vector<std::string>& plotPalette() {
  static const std::vector<std::string> palette = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072",
                                                   "#80b1d3", "#fdb462", "#b3de69", "#fccde5",
                                                   "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f"};
  return palette;
}

std::string paletteColour(int index) {
  const auto& palette = plotPalette();
  if (index < static_cast<int>(palette.size())) return palette[static_cast<std::size_t>(index)];
  char buf[40];
  // Past the palette the hue steps by 137 degrees, wrapped at 360: index 12 gives 1644 % 360 = 204
  // and index 13 gives 341, so neighbouring indices lie far apart in hue.
  std::snprintf(buf, sizeof buf, "hsl(%d, 60%%, 75%%)", (index * 137) % 360);
  return buf;
}

bool polygonsShareEdge(const Polygon& a, const Polygon& b, double scaleP, double scaleQ, double tol) {
  const auto unit = [&](const Point& v) { return std::array<double, 2>{v[0] / scaleP, v[1] / scaleQ}; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto a0 = unit(a[i]), a1 = unit(a[(i + 1) % a.size()]);
    const double dx = a1[0] - a0[0], dy = a1[1] - a0[1], len = std::hypot(dx, dy);
    // An edge no longer than tol cannot share more than tol, and skipping it also keeps the
    // division by len away from zero.
    if (len <= tol) continue;
    const double ux = dx / len, uy = dy / len;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const auto b0 = unit(b[j]), b1 = unit(b[(j + 1) % b.size()]);
      // Both ends of b's edge on the line of a's edge, and the two overlapping along it.
      const auto across = [&](const std::array<double, 2>& v) {
        return std::abs((v[0] - a0[0]) * uy - (v[1] - a0[1]) * ux);
      };
      if (across(b0) > tol || across(b1) > tol) continue;
      const auto along = [&](const std::array<double, 2>& v) { return (v[0] - a0[0]) * ux + (v[1] - a0[1]) * uy; };
      const double s0 = along(b0), s1 = along(b1);
      // The part of b's edge that falls within [0, len] of a's edge. With len = 1 and b's ends at
      // 1.5 and 0.4, it is 1 - 0.4 = 0.6; edges that meet only at an end give 0, and separate ones
      // a negative number, so touching corners do not count as sharing. Taking min and max of s0
      // and s1 makes the direction of b's edge irrelevant.
      const double overlap = std::min(len, std::max(s0, s1)) - std::max(0.0, std::min(s0, s1));
      if (overlap > tol) return true;
    }
  }
  return false;
}

std::vector<int> colourClasses(const std::vector<int>& cls, const std::vector<std::vector<Polygon>>& pieces,
                               double scaleP, double scaleQ) {
  // Classes index the vectors below directly, so the count comes from the largest class number,
  // and a number no region uses still gets an entry.
  const int nClasses = cls.empty() ? 0 : *std::max_element(cls.begin(), cls.end()) + 1;
  std::vector<std::set<int>> touches(static_cast<std::size_t>(nClasses));
  std::vector<Bounds> bounds;
  for (const auto& p : pieces) bounds.push_back(boundsOf(p));
  const double tol = 1e-3;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      if (cls[i] == cls[j] || pieces[i].empty() || pieces[j].empty()) continue;
      // The bounds are in plot units, so the tolerance is scaled back by each side to match the
      // one polygonsShareEdge applies in unit coordinates.
      if (!boundsMeet(bounds[i], bounds[j], tol * scaleP, tol * scaleQ)) continue;
      const bool share = std::any_of(pieces[i].begin(), pieces[i].end(), [&](const Polygon& a) {
        return std::any_of(pieces[j].begin(), pieces[j].end(),
                           [&](const Polygon& b) { return polygonsShareEdge(a, b, scaleP, scaleQ, tol); });
      });
      if (share) {
        touches[static_cast<std::size_t>(cls[i])].insert(cls[j]);
        touches[static_cast<std::size_t>(cls[j])].insert(cls[i]);
      }
    }
  std::vector<int> colour(static_cast<std::size_t>(nClasses), -1);
  // Classes with a higher number are still at -1 and do not restrict the choice, so the result
  // depends on the class order. If class 1 touches 0 and 2, but 0 and 2 do not touch, the colours
  // are 0, 1, 0.
  for (int c = 0; c < nClasses; ++c) {
    std::set<int> taken;
    for (int d : touches[static_cast<std::size_t>(c)])
      if (colour[static_cast<std::size_t>(d)] >= 0) taken.insert(colour[static_cast<std::size_t>(d)]);
    int k = 0;
    while (taken.count(k)) ++k;
    colour[static_cast<std::size_t>(c)] = k;
  }
  return colour;
}

bool labelFits(const Polygon& poly, const Point& c, double halfW, double halfH) {
  double twice = 0;  // signed: the orientation of the vertices
  for (std::size_t k = 0; k < poly.size(); ++k)
    twice += poly[k][0] * poly[(k + 1) % poly.size()][1] - poly[(k + 1) % poly.size()][0] * poly[k][1];
  // The sign of the doubled area makes the side test below work for vertices listed in either
  // direction.
  const double sign = twice >= 0 ? 1 : -1;
  for (const Point& corner : {Point{c[0] - halfW, c[1] - halfH}, Point{c[0] + halfW, c[1] - halfH},
                              Point{c[0] + halfW, c[1] + halfH}, Point{c[0] - halfW, c[1] + halfH}})
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const Point& a = poly[k];
      const Point& b = poly[(k + 1) % poly.size()];
      // In a convex polygon it is enough that the four corners lie on the inner side of every
      // edge; a corner exactly on an edge gives 0 and still fits.
      if (sign * ((b[0] - a[0]) * (corner[1] - a[1]) - (b[1] - a[1]) * (corner[0] - a[0])) < 0) return false;
    }
  return true;
}

}  // namespace tessela::cli
