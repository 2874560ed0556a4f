// Dense linear algebra used throughout the core, and the few host-like operations on it
// whose exact meaning the algorithms rely on.
#pragma once

#include <vector>

#include <Eigen/Dense>

#include "tessela/types.h"  // Matrix, Vector, RowVector, Index

namespace tessela {

// The host's A\B: the exact solution for a square non-singular A, a least-squares solution
// otherwise (basic solution from a column-pivoted QR, as the host's left division gives for
// rank-deficient systems). `rankDeficient` is set when A is singular or rank-deficient.
Matrix leftDivide(const Matrix& A, const Matrix& B, bool* rankDeficient = nullptr);

// round() with halves away from zero, entrywise.
Matrix roundHalfAway(const Matrix& m);

// The host's norm(v, inf) for a vector, and the largest absolute row sum for a matrix; NaN
// when any entry is NaN, wherever it stands.
double normInf(const Matrix& m);

// `top` above `bottom`; either may have zero rows (the host skips empties
// when concatenating, so a 0-by-0 block is accepted next to any column count).
Matrix vstack(const Matrix& top, const Matrix& bottom);
Vector vstack(const Vector& top, const Vector& bottom);

// The given 0-based rows, in the order listed (repeats allowed).
Matrix selectRows(const Matrix& m, const std::vector<Index>& rows);
Vector selectRows(const Vector& v, const std::vector<Index>& rows);

// Deletes the given 0-based rows (each once, in any order, duplicates allowed).
Matrix deleteRows(const Matrix& m, std::vector<Index> rows);
Vector deleteRows(const Vector& v, std::vector<Index> rows);

}  // namespace tessela
