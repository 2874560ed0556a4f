// The mode region: for a fixed mode, z eliminated through the rows that hold with equality,
// the affine update of the real states and inputs, and the polyhedron on which the mode holds.
#pragma once

#include <atomic>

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
std::vector<Index> rowsWithZ(const SparseRows& E3);

// E3 * K, bit for bit as Eigen's dense product gives it, from the entries Z of E3's rows when
// every entry of the result has at most one non-zero term (and E3 has at least
// rowEntryProductsFrom() entries); otherwise the dense product itself.
template <typename Rhs>
Rhs zProduct(const SparseRows& Z, const Matrix& E3, const Rhs& K);

// The size of E3 (rows times columns) from which zProduct reads the entries; tests move it
// to compare both ways on the same model.
std::atomic<Index>& rowEntryProductsFrom();

ModeRegion mode_region(Context& ctx, const MldSystem& S, const Mode& mode, const Matrix& crA,
                       const Vector& crb, double lpsolver);

}  // namespace tessela
