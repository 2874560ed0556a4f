#pragma once

#include <vector>

#include "hostapi/context.h"
#include "hostapi/sparse_rows.h"

namespace tessela {

struct ImplicitEqualitiesResult {
  std::vector<Index> II;  // 0-based first row of each pair
  std::vector<Index> JJ;  // 0-based second row, aligned with II
};

// Pairs (i < j) of rows of [A B] that are multiples of each other; the pivot is element i of
// [A B] in column-major order (A(i,1) when A has columns). Both comparisons strict.
ImplicitEqualitiesResult implicit_equalities(const Matrix& A, const Vector& B, double tol = 1e-6);

struct EqualityRows {
  std::vector<Index> rows;     // 0-based, ascending: one row of each equality
  std::vector<Index> members;  // 0-based, ascending: every row that is a multiple of one of them
};

// The equalities among the rows of A x <= B: row i is one when a later row is a negative
// multiple of it (an equality written as two opposite inequalities). Two rows are compared
// with the larger one scaled down to the size (largest absolute entry) s of the smaller,
// within tol * min(1, s), so the choice does not depend on how rows are scaled; a row that is a
// multiple (of either sign) of a listed row is not listed again but is one of its members, so
// a repeated row adds nothing. Rows with A(i,:) = 0 are never listed. Only the rows that a
// sorted projection of the scaled rows puts near a row are compared with it, entry by entry
// over their non-zero entries: O(rows log rows) besides reading A once.
EqualityRows equalityRows(const Matrix& A, const Vector& B, double tol);
// The same for A held by its rows' entries (hostapi/sparse_rows.h).
EqualityRows equalityRows(const SparseRows& A, const Vector& B, double tol);

std::vector<Array> implicit_equalities_entry(Context& ctx, int nargout,
                                             const std::vector<Array>& args);

}  // namespace tessela
