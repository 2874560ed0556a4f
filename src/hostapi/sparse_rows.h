// Matrices held by their rows' entries, for the large and mostly empty rows of a model with
// many auxiliary variables.
#pragma once

#include <cmath>
#include <optional>

#include <Eigen/SparseCore>

#include "hostapi/linalg.h"

namespace tessela {

// Compressed rows, columns ascending within each row. Where such a matrix stands for a dense
// one, it stores every entry that is not +0 (a -0 is stored, so that the dense matrix is
// rebuilt bit for bit); an entry not stored is +0.
using SparseRows = Eigen::SparseMatrix<double, Eigen::RowMajor>;

// The rows of `dense` as such a matrix.
SparseRows sparseRowsOf(const Matrix& dense);

// leftDivide(Matrix(A), B) when A is square with exactly one non-zero per row and per column,
// all finite and within a factor 1e8 of one another (the case leftDivide solves entry by
// entry); nothing otherwise.
std::optional<Matrix> divideByScaledPermutation(const SparseRows& A, const Matrix& B);

// True for the +0 that a stored matrix leaves out.
inline bool isPositiveZero(double v) { return v == 0 && !std::signbit(v); }

}  // namespace tessela
