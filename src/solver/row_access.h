// The few row operations the GLPK solvers make on their rows, for a dense matrix and for one
// held by its rows' entries (hostapi/sparse_rows.h); on the second each gives the bits the
// first gives on the same matrix made dense.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "hostapi/sparse_rows.h"

namespace tessela::glpk {

// Whether row i has an entry other than 0 (A with no columns has none).
inline bool hasCoefficient(const Matrix& A, Index i) {
  return A.cols() > 0 && !(A.row(i).array() == 0.0).all();
}
inline bool hasCoefficient(const SparseRows& A, Index i) {
  for (SparseRows::InnerIterator it(A, i); it; ++it)
    if (it.value() != 0.0) return true;
  return false;
}

// f(k, a) for each entry a != 0 of row i, columns ascending.
template <typename F>
void forEachCoefficient(const Matrix& A, Index i, F f) {
  for (Index k = 0; k < A.cols(); ++k)
    if (A(i, k) != 0.0) f(k, A(i, k));
}
template <typename F>
void forEachCoefficient(const SparseRows& A, Index i, F f) {
  for (SparseRows::InnerIterator it(A, i); it; ++it)
    if (it.value() != 0.0) f(static_cast<Index>(it.col()), it.value());
}

// norm(A_i, inf).
inline double rowSize(const Matrix& A, Index i) { return A.row(i).lpNorm<Eigen::Infinity>(); }
inline double rowSize(const SparseRows& A, Index i) {
  double size = 0;
  for (SparseRows::InnerIterator it(A, i); it; ++it) size = std::max(size, std::abs(it.value()));
  return size;
}

// y += w A_i' (w > 0).
inline void addRow(Vector& y, double w, const Matrix& A, Index i) { y += w * A.row(i).transpose(); }
inline void addRow(Vector& y, double w, const SparseRows& A, Index i) {
  for (SparseRows::InnerIterator it(A, i); it; ++it) y(it.col()) += w * it.value();
}

// The entry (i, k).
inline double entry(const Matrix& A, Index i, Index k) { return A(i, k); }
inline double entry(const SparseRows& A, Index i, Index k) { return A.coeff(i, k); }

// The products A_i x of one x with the rows of A, each as A.row(i).dot(x) computes it on the
// dense matrix: the terms added one by one from the first column to the last.
template <typename Mat>
class RowProducts;

template <>
class RowProducts<Matrix> {
 public:
  RowProducts(const Matrix& A, const Vector& x) : A_(A), x_(x) {}
  double operator()(Index i) const { return A_.row(i).dot(x_); }

 private:
  const Matrix& A_;
  const Vector& x_;
};

// The stored terms are added in the same order; the +0 terms between them can only turn a
// sum of -0 into +0, which is followed through the signs of x.
template <>
class RowProducts<SparseRows> {
 public:
  RowProducts(const SparseRows& A, const Vector& x);
  double operator()(Index i) const;

 private:
  const SparseRows& A_;
  const Vector& x_;
  bool finite_;
  std::vector<Index> negativeBefore_;  // entries of x with the sign bit set before column k
};

}  // namespace tessela::glpk
