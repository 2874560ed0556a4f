// Proofs of what a row's redundancy LP (maximise A_j x over the other rows present) would say,
// read off the rows without solving it.
#pragma once

#include <vector>

#include "hostapi/linalg.h"

namespace tessela {

// The rows of one polyhedron A x <= b grouped by direction: the cheapest proof that a row is
// redundant is a present row of the same direction whose half-space lies inside its own.
class ParallelRows {
 public:
  // The rows in their current order; positions move up as rows are removed.
  ParallelRows(const Matrix& A, const Vector& b);
  void remove(Index position);
  // True when another present row i has A_j = t A_i with t > 0 (to rounding) and
  // t b_i <= b_j + removetol - margin, the margin far above the rounding of the LP of row j:
  // that LP's maximum of A_j x - b_j is then at most removetol, whatever else is present.
  bool dominated(Index position, double removetol) const;

 private:
  const Matrix& A_;
  const Vector& b_;
  std::vector<Index> rows_;             // the rows present, in order, as indices into A
  std::vector<Index> group_;            // per row of A: its group, -1 for a row of zeros
  std::vector<char> present_;           // per row of A
  std::vector<std::vector<Index>> members_;  // per group: its rows
  std::vector<double> size_;            // per row of A: norm(A_i, inf)
};

// True when the row's own normal is a ray of the other rows of A (A_i A_j' <= 0 for each,
// beyond the rounding of the product, or every term of it zero): A_j x has no maximum over
// them, so the row cuts.
bool normalIsRay(const Matrix& A, Index j);

}  // namespace tessela
