#include "hostapi/linalg.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hostapi/error.h"

namespace tessela {

Matrix leftDivide(const Matrix& A, const Matrix& B, bool* rankDeficient) {
  if (rankDeficient) *rankDeficient = false;
  if (A.rows() == 0 || A.cols() == 0) return Matrix::Zero(A.cols(), B.cols());
  if (A.rows() == A.cols()) {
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

}  // namespace tessela
