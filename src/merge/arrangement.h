// The hyperplane arrangement of the facets of a list of regions and the cells of it that lie
// inside the regions. A cell is described by its marking: on which side of every hyperplane
// it lies. Each region is the union of the cells it contains.
#pragma once

#include <cstdint>
#include <vector>

#include "hostapi/context.h"
#include "model/pwa.h"

namespace tessela {

// One bit per hyperplane: set when the point lies on the side a z <= b.
using Marking = std::vector<std::uint64_t>;

// a z = b with |a|_2 = 1.
struct Hyperplane {
  RowVector a;
  double b = 0;
};

// A half-space of the arrangement: hyperplane `plane` with a z <= b (below) or a z >= b.
struct Side {
  int plane = 0;
  bool below = true;
};

struct Cell {
  int region = 0;               // index of the region that holds the cell
  Marking marking;              // side of every hyperplane, read at an interior point
  std::vector<Side> facets;     // its non-redundant rows
  // Per facet, the cell across it (the marking with that plane's bit flipped), or -1 when
  // no region holds that cell.
  std::vector<int> neighbours;
};

struct Arrangement {
  int dimension = 0;
  std::vector<Hyperplane> planes;
  // Grouped by region, regions in increasing order. A cell that two regions hold is kept
  // once, for the lower-numbered one.
  std::vector<Cell> cells;
  std::vector<bool> solid;          // per region: has an interior (else it holds no cell)
  // Per region, its facet rows as it states them (|a| = 1) with the side of the arrangement
  // each stands for: where a merged region's facet is one of these, the region's own row is
  // used, so that a slab the region kept from its neighbours stays open.
  std::vector<std::vector<std::pair<Side, Hyperplane>>> ownRows;
  double lpsolver = 1;
};

// Radius of the largest ball inside sides (capped at 1) and its centre; a radius <= 0 when
// the set is empty or has no interior.
struct Interior {
  double radius = -1;
  Vector centre;
};
Interior interiorOf(Context& ctx, const Arrangement& arr, const std::vector<Side>& sides);

// Balls thinner than this count as no interior: slivers cut off by a hyperplane are ignored.
inline constexpr double interiorTolerance = 1e-7;

// Rows of two regions that are equal or opposite within `tol` (each row [a b] scaled by its
// largest absolute entry, compared entry by entry, strict) give one hyperplane, so that the
// exploration's slabs between regions close. Every region is first reduced to its facets.
Arrangement buildArrangement(Context& ctx, const std::vector<PwaRegion>& regions, double tol,
                             double lpsolver);

bool isBelow(const Marking& m, int plane);
// Bits where every marking of a set agrees, kept as (mask, value with the mask applied).
struct Envelope {
  Marking mask;
  Marking value;
};
Envelope envelopeOf(const Marking& m);
void widen(Envelope& e, const Marking& m);
bool inside(const Envelope& e, const Marking& m);

}  // namespace tessela
