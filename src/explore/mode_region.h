// The mode region: for a fixed mode, z eliminated through the rows that hold with equality,
// the affine update of the real states and inputs, and the polyhedron on which the mode holds.
#pragma once

#include "explore/mode_search.h"
#include "hostapi/context.h"
#include "model/mld.h"

namespace tessela {

struct ModeRegion {
  Matrix Ai;   // nx-by-nxr: x(k+1) = Ai xr + Bi ur + fi
  Matrix Bi;   // nx-by-nur
  Vector fi;   // nx
  Matrix Axu;  // the mode's polyhedron Axu [x; u] <= bxu, reduced
  Vector bxu;
  Matrix newCRA;  // its intersection with the region, reduced
  Vector newCRb;
  int lpsolved = 0;  // LPs of the second reduction only
  bool meetsRegion = true;  // the intersection is not empty
};

// Rows of the inequalities in which z has a non-zero coefficient (0-based, ascending).
std::vector<Index> rowsWithZ(const Matrix& E3);

ModeRegion mode_region(Context& ctx, const MldSystem& S, const Mode& mode, const Matrix& crA,
                       const Vector& crb, double lpsolver);

}  // namespace tessela
