// Proofs of what a row's redundancy LP (maximise A_j x over the other rows present) would say,
// read off the rows without solving it.
#pragma once

#include <vector>

#include "hostapi/linalg.h"

namespace tessela {

// The rows of one polyhedron A x <= b grouped by direction: the cheapest proof that a row is
// redundant is a present row of the same direction whose half-space lies inside its own. It
// also answers normalIsRay over the rows present, from each row's non-zero entries.
class ParallelRows {
 public:
  // Holds A and b by reference: they must outlive it, unchanged. Positions are those of the
  // rows present, in their order; they move up as rows are removed.
  ParallelRows(const Matrix& A, const Vector& b);
  void remove(Index position);
  // True when another present row dominates the row at `position` (see dominates): its LP
  // then gives at most removetol, whatever else is present.
  bool dominated(Index position, double removetol) const;
  // normalIsRay(A, j, rows present) for the row j at `position`, to the bit.
  bool normalIsRay(Index position) const;

 private:
  const Matrix& A_;
  const Vector& b_;
  std::vector<double> size_;     // per row of A: norm(A_i, inf)
  std::vector<Index> rows_;      // the rows present, in order, as indices into A
  std::vector<Index> group_;     // per row of A: its group, -1 for a row of zeros
  std::vector<char> present_;    // per row of A
  std::vector<Index> members_;   // the rows of each group, group after group
  std::vector<Index> groupEnd_;  // per group: the end of its rows in members_
  // Per row of A, its non-zero columns (entriesEnd_ as groupEnd_); empty when A holds a
  // number that is not finite, whose products with zeros are no zeros.
  std::vector<Index> entries_, entriesEnd_;
};

// True when row i of A x <= b is parallel to row j (A_j = t A_i, t > 0, to rounding) and
// t b_i <= b_j + removetol - margin, the margin far above the rounding of an LP: the maximum of
// A_j x - b_j over any set of rows holding row i is then at most removetol.
bool dominates(const Matrix& A, const Vector& b, Index i, Index j, double removetol);
// Whether some row of A x <= b other than j dominates it so.
bool dominatedByAnother(const Matrix& A, const Vector& b, Index j, double removetol);

// True when the row's own normal is a ray of the other rows of A (A_i A_j' <= 0 for each,
// beyond the rounding of the product, or every term of it zero): A_j x has no maximum over
// them when they hold a point, so the row cuts.
bool normalIsRay(const Matrix& A, Index j);
// The same over the rows `present` of A only (j among them or not).
bool normalIsRay(const Matrix& A, Index j, const std::vector<Index>& present);

}  // namespace tessela
