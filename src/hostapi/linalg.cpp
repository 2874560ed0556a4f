#include "hostapi/linalg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "hostapi/error.h"
#include "hostapi/sparse_rows.h"

namespace tessela {

namespace {

// Tells, from the non-zeros of a square A given in any order, whether A has exactly one
// non-zero per row and per column, all within a factor 1e8 of one another (so that the LU is
// certainly taken), and then the column of each row's non-zero. Such an A is what the
// equalities of independent auxiliary variables give.
class ScaledPermutationScan {
 public:
  explicit ScaledPermutationScan(Index n)
      : column_(static_cast<std::size_t>(n), -1), taken_(static_cast<std::size_t>(n), false) {}
  // False once A is certainly not such a matrix.
  bool add(Index i, Index k, double v) {
    if (v == 0) return true;
    if (!std::isfinite(v) || column_[static_cast<std::size_t>(i)] >= 0 ||
        taken_[static_cast<std::size_t>(k)])
      return false;
    column_[static_cast<std::size_t>(i)] = k;
    taken_[static_cast<std::size_t>(k)] = true;
    lo_ = std::min(lo_, std::abs(v));
    hi_ = std::max(hi_, std::abs(v));
    return true;
  }
  std::optional<std::vector<Index>> columns() const {
    if (std::find(column_.begin(), column_.end(), -1) != column_.end() || hi_ > 1e8 * lo_)
      return std::nullopt;
    return column_;
  }

 private:
  std::vector<Index> column_;
  std::vector<bool> taken_;
  double lo_ = std::numeric_limits<double>::infinity(), hi_ = 0;
};

std::optional<std::vector<Index>> scaledPermutation(const Matrix& A) {
  ScaledPermutationScan scan(A.rows());
  for (Index k = 0; k < A.cols(); ++k)
    for (Index i = 0; i < A.rows(); ++i)
      if (!scan.add(i, k, A(i, k))) return std::nullopt;
  return scan.columns();
}

// A \ B for such an A, entry by entry with the LU's arithmetic (times the reciprocal of the
// pivot `pivot(i, k)`); a zero comes out as +0 where the LU may leave -0.
template <typename Pivot>
Matrix divideByPermutation(const std::vector<Index>& column, const Matrix& B, Pivot pivot) {
  Matrix X(static_cast<Index>(column.size()), B.cols());
  for (Index i = 0; i < X.rows(); ++i) {
    const Index k = column[static_cast<std::size_t>(i)];
    X.row(k) = B.row(i) * (1.0 / pivot(i, k));
  }
  return (X.array() == 0).select(0.0, X);
}

}  // namespace

Matrix leftDivide(const Matrix& A, const Matrix& B, bool* rankDeficient) {
  if (rankDeficient) *rankDeficient = false;
  if (A.rows() == 0 || A.cols() == 0) return Matrix::Zero(A.cols(), B.cols());
  if (A.rows() == A.cols()) {
    if (const auto column = scaledPermutation(A))
      return divideByPermutation(*column, B, [&](Index i, Index k) { return A(i, k); });
    Eigen::PartialPivLU<Matrix> lu(A);
    // Same test as the host's: reciprocal condition estimate against machine epsilon.
    if (lu.rcond() > std::numeric_limits<double>::epsilon()) return lu.solve(B);
  }
  Eigen::ColPivHouseholderQR<Matrix> qr(A);
  if (rankDeficient && qr.rank() < std::min(A.rows(), A.cols())) *rankDeficient = true;
  return qr.solve(B);
}

Matrix roundHalfAway(const Matrix& m) {
  return m.unaryExpr([](double x) { return std::round(x); });
}

double normInf(const Matrix& m) {
  if (m.size() == 0) return 0.0;
  if (m.rows() == 1 || m.cols() == 1) return m.cwiseAbs().maxCoeff<Eigen::PropagateNaN>();
  return m.cwiseAbs().rowwise().sum().maxCoeff<Eigen::PropagateNaN>();
}

Matrix vstack(const Matrix& top, const Matrix& bottom) {
  if (top.rows() == 0 && top.cols() == 0) return bottom;
  if (bottom.rows() == 0 && bottom.cols() == 0) return top;
  if (top.cols() != bottom.cols())
    throw Error("Dimensions of matrices being concatenated are not consistent.");
  Matrix out(top.rows() + bottom.rows(), top.cols());
  out << top, bottom;
  return out;
}

Vector vstack(const Vector& top, const Vector& bottom) {
  Vector out(top.size() + bottom.size());
  out << top, bottom;
  return out;
}

Matrix selectRows(const Matrix& m, const std::vector<Index>& rows) { return m(rows, Eigen::all); }

Vector selectRows(const Vector& v, const std::vector<Index>& rows) { return v(rows); }

namespace {
std::vector<Index> keptIndices(Index n, std::vector<Index> rows) {
  std::sort(rows.begin(), rows.end());
  std::vector<Index> kept;
  kept.reserve(static_cast<std::size_t>(n));
  std::size_t k = 0;
  for (Index i = 0; i < n; ++i) {
    while (k < rows.size() && rows[k] < i) ++k;
    if (k < rows.size() && rows[k] == i) continue;
    kept.push_back(i);
  }
  return kept;
}
}  // namespace

Matrix deleteRows(const Matrix& m, std::vector<Index> rows) {
  auto kept = keptIndices(m.rows(), std::move(rows));
  Matrix out(static_cast<Index>(kept.size()), m.cols());
  for (std::size_t i = 0; i < kept.size(); ++i) out.row(static_cast<Index>(i)) = m.row(kept[i]);
  return out;
}

Vector deleteRows(const Vector& v, std::vector<Index> rows) {
  auto kept = keptIndices(v.size(), std::move(rows));
  Vector out(static_cast<Index>(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i) out(static_cast<Index>(i)) = v(kept[i]);
  return out;
}

SparseRows sparseRowsOf(const Matrix& dense) {
  // One pass down the columns (the order in which the matrix is stored), then row by row.
  const Index m = dense.rows(), n = dense.cols();
  std::vector<Index> rowOf, colOf;
  std::vector<double> value;
  std::vector<int> count(static_cast<std::size_t>(m), 0);
  for (Index k = 0; k < n; ++k)
    for (Index i = 0; i < m; ++i)
      if (!isPositiveZero(dense(i, k))) {
        rowOf.push_back(i);
        colOf.push_back(k);
        value.push_back(dense(i, k));
        ++count[static_cast<std::size_t>(i)];
      }
  SparseRows out(m, n);
  out.reserve(count);
  for (std::size_t p = 0; p < value.size(); ++p) out.insert(rowOf[p], colOf[p]) = value[p];
  out.makeCompressed();
  return out;
}

std::optional<Matrix> divideByScaledPermutation(const SparseRows& A, const Matrix& B) {
  const Index n = A.rows();
  if (n == 0 || A.cols() != n) return std::nullopt;
  ScaledPermutationScan scan(n);
  for (Index i = 0; i < n; ++i)
    for (SparseRows::InnerIterator it(A, i); it; ++it)
      if (!scan.add(i, it.col(), it.value())) return std::nullopt;
  const auto column = scan.columns();
  if (!column) return std::nullopt;
  // As leftDivide computes it.
  return divideByPermutation(*column, B, [&](Index i, Index k) { return A.coeff(i, k); });
}

}  // namespace tessela
