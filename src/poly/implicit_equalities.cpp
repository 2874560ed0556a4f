#include "poly/implicit_equalities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "hostapi/error.h"
#include "poly/entry_args.h"

namespace tessela {

ImplicitEqualitiesResult implicit_equalities(const Matrix& A, const Vector& B, double tol) {
  if (A.rows() != B.size()) throw Error(std::string(text::rowsMismatch));
  Matrix AB(A.rows(), A.cols() + 1);
  AB << A, B;
  ImplicitEqualitiesResult r;
  const Index m = B.size();
  for (Index i = 0; i < m; ++i) {
    // Element i of [A B] down the columns: A(i,1), or B(i) when A has no columns.
    const double pivot = AB(i, 0);
    const double rowSize = AB.row(i).cwiseAbs().maxCoeff();
    for (Index j = i + 1; j < m; ++j) {
      RowVector AA;
      if (pivot != 0.0)
        AA = AB.row(j) - (AB(j, 0) / pivot) * AB.row(i);
      else
        AA = AB.row(i) + AB.row(j);
      if (AA.cwiseAbs().maxCoeff() < tol && rowSize > tol) {
        r.II.push_back(i);
        r.JJ.push_back(j);
      }
    }
  }
  return r;
}

namespace {

// The rows of [A B] as lists of their non-zero entries (column, value), columns ascending.
struct RowEntries {
  std::vector<std::vector<std::pair<Index, double>>> rows;
  Vector size;  // largest absolute entry of each row
  bool finite = true;

  RowEntries(const Matrix& A, const Vector& B) : rows(static_cast<std::size_t>(B.size())) {
    const Index m = B.size();
    auto add = [&](Index i, Index k, double v) {
      if (v != 0) rows[static_cast<std::size_t>(i)].emplace_back(k, v);
      if (!std::isfinite(v)) finite = false;
    };
    for (Index k = 0; k < A.cols(); ++k)
      for (Index i = 0; i < m; ++i) add(i, k, A(i, k));
    for (Index i = 0; i < m; ++i) add(i, A.cols(), B(i));
    measure();
  }
  RowEntries(const SparseRows& A, const Vector& B) : rows(static_cast<std::size_t>(B.size())) {
    const Index m = B.size();
    auto add = [&](Index i, Index k, double v) {
      if (v != 0) rows[static_cast<std::size_t>(i)].emplace_back(k, v);
      if (!std::isfinite(v)) finite = false;
    };
    for (Index i = 0; i < m; ++i) {
      for (SparseRows::InnerIterator it(A, i); it; ++it) add(i, it.col(), it.value());
      add(i, A.cols(), B(i));
    }
    measure();
  }
  void measure() {
    const Index m = static_cast<Index>(rows.size());
    size = Vector::Zero(m);
    for (Index i = 0; i < m; ++i)
      for (const auto& [k, v] : rows[static_cast<std::size_t>(i)])
        size(i) = std::max(size(i), std::abs(v));
  }
  const std::vector<std::pair<Index, double>>& operator[](Index i) const {
    return rows[static_cast<std::size_t>(i)];
  }
};

// Row `a` against `sign` times row `b`, the larger scaled to the size of the smaller, entry by
// entry as a - (sign c) b or (sign b) - c a, within tol * min(1, s). For rows of equal size
// the scale is exactly 1, so an equality written as two exact opposites always passes. An
// entry zero in both rows differs by 0, so only the non-zero entries are visited.
bool multiples(const RowEntries& R, Index i, Index j, double sign, double tol) {
  const double sa = R.size(i), sb = R.size(j);
  const bool aSmaller = sa <= sb;
  const double s = aSmaller ? sa : sb;
  const double c = aSmaller ? sa / sb : sb / sa;
  const double bound = tol * std::min(1.0, s);
  if (!(bound > 0)) return false;
  const double sc = sign * c;
  auto differs = [&](double a, double b) {
    const double d = aSmaller ? a - sc * b : sign * b - c * a;
    return !(std::abs(d) < bound);
  };
  const auto &a = R[i], &b = R[j];
  std::size_t p = 0, q = 0;
  while (p < a.size() || q < b.size()) {
    const Index ka = p < a.size() ? a[p].first : std::numeric_limits<Index>::max();
    const Index kb = q < b.size() ? b[q].first : std::numeric_limits<Index>::max();
    const double va = ka <= kb ? a[p++].second : 0.0;
    const double vb = kb <= ka ? b[q++].second : 0.0;
    if (differs(va, vb)) return false;
  }
  return true;
}

// The rows that can pass `multiples` with a given row: each row divided by its size has a
// projection on fixed weights in [1, 2); two rows within tol of each other (or of each other's
// negative) entry by entry have projections within tol times the sum of the weights, so a
// window of twice that (and the rounding) around the projection or its negative holds every
// partner. Sorting the projections makes each look-up a binary search. Rows of size 0 pass
// with no row and are left out; with a non-finite entry every later row is a candidate.
class RowIndex {
 public:
  RowIndex(const RowEntries& R, Index n, double tol)
      : m_(R.size.size()), finite_(R.finite), projection_(Vector::Zero(R.size.size())) {
    if (!finite_) return;
    auto weight = [](Index k) {
      const double golden = 0.6180339887498949 * static_cast<double>(k + 1);
      return 1.0 + (golden - std::floor(golden));
    };
    double sum = 0;
    for (Index k = 0; k < n; ++k) sum += weight(k);
    window_ = sum * (2 * tol + 4 * static_cast<double>(n) * std::numeric_limits<double>::epsilon());
    for (Index i = 0; i < m_; ++i) {
      if (R.size(i) == 0) continue;
      double p = 0;
      for (const auto& [k, v] : R[i]) p += weight(k) * (v / R.size(i));
      projection_(i) = p;
      sorted_.emplace_back(p, i);
    }
    std::sort(sorted_.begin(), sorted_.end());
  }

  // Candidates j > i for `sign` times row i, ascending; both signs when `sign` is 0.
  std::vector<Index> after(Index i, double sign) const {
    std::vector<Index> out;
    if (!finite_) {
      for (Index j = i + 1; j < m_; ++j) out.push_back(j);
      return out;
    }
    auto collect = [&](double target) {
      auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                                 std::pair<double, Index>(target - window_, -1));
      for (; it != sorted_.end() && it->first <= target + window_; ++it)
        if (it->second > i) out.push_back(it->second);
    };
    if (sign <= 0) collect(-projection_(i));
    if (sign >= 0) collect(projection_(i));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  Index m_;
  bool finite_;
  double window_ = 0;
  Vector projection_;
  std::vector<std::pair<double, Index>> sorted_;
};

}  // namespace

namespace {

EqualityRows equalitiesOf(const RowEntries& R, Index cols, double tol) {
  const Index m = static_cast<Index>(R.rows.size());
  const RowIndex index(R, cols + 1, tol);
  auto hasCoefficients = [&](Index i) { return !R[i].empty() && R[i].front().first < cols; };
  EqualityRows eq;
  std::vector<bool> member(static_cast<std::size_t>(m), false);
  for (Index i = 0; i < m; ++i) {
    if (member[static_cast<std::size_t>(i)] || !hasCoefficients(i)) continue;
    const std::vector<Index> opposite = index.after(i, -1);
    if (std::none_of(opposite.begin(), opposite.end(),
                     [&](Index j) { return multiples(R, i, j, -1, tol); }))
      continue;
    eq.rows.push_back(i);
    member[static_cast<std::size_t>(i)] = true;
    for (Index j : index.after(i, 0))
      if (!member[static_cast<std::size_t>(j)] &&
          (multiples(R, i, j, -1, tol) || multiples(R, i, j, 1, tol)))
        member[static_cast<std::size_t>(j)] = true;
  }
  for (Index i = 0; i < m; ++i)
    if (member[static_cast<std::size_t>(i)]) eq.members.push_back(i);
  return eq;
}

}  // namespace

EqualityRows equalityRows(const Matrix& A, const Vector& B, double tol) {
  if (A.rows() != B.size()) throw Error(std::string(text::rowsMismatch));
  return equalitiesOf(RowEntries(A, B), A.cols(), tol);
}

EqualityRows equalityRows(const SparseRows& A, const Vector& B, double tol) {
  if (A.rows() != B.size()) throw Error(std::string(text::rowsMismatch));
  return equalitiesOf(RowEntries(A, B), A.cols(), tol);
}

std::vector<Array> implicit_equalities_entry(Context&, int, const std::vector<Array>& args) {
  EntryArgs in("implicit_equalities", args);
  const Matrix A = in.matrix(0, "A");
  const Vector B = in.vector(1, "B");
  const double tol = in.scalar(2, "tol", 1e-6);
  ImplicitEqualitiesResult r = implicit_equalities(A, B, tol);
  if (r.II.empty()) return {Array(), Array()};
  return {oneBasedColumn(r.II), oneBasedColumn(r.JJ)};
}

}  // namespace tessela
