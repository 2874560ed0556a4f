/*
 * Settles from the coefficients alone, without an LP, whether a row of A x <= b is redundant
 * beside a parallel row or has an LP without a maximum. The constructor sorts the usable rows by
 * direction into groups and lists each row's non-zero columns; dominated then scans one group, and
 * the member normalIsRay all rows present. Both take a position among the rows present, so a
 * caller must pass each deletion from its own list to remove, or the positions no longer agree. An
 * answer of false proves nothing: the row still needs its LP.
 */
#include "poly/row_proofs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace tessela {

namespace {
// Directions (rows over their largest entry) closer than this fall in one group; the proof
// checks the rows themselves, so a group only chooses the candidates.
constexpr double sameDirection = 1e-13;
// A_j - t A_i may differ from zero by rounding only.
constexpr double parallelTolerance = 1e-14;
// The right-hand sides must differ by this much of their sizes: far beyond the LP's rounding.
constexpr double proofMargin = 1e-7;

double normInfRow(const Matrix& A, Index i) {
  double m = 0;
  for (Index k = 0; k < A.cols(); ++k) m = std::max(m, std::abs(A(i, k)));
  return m;
}

// dominates, with si and sj the rows' norms.
bool dominatesSized(const Matrix& A, const Vector& b, Index i, Index j, double si, double sj,
                    double removetol) {
  if (!(si > 0) || !(sj > 0)) return false;
  const double t = sj / si;
  double residual = 0;
  for (Index k = 0; k < A.cols(); ++k)
    residual = std::max(residual, std::abs(A(j, k) - t * A(i, k)));
  if (!(residual <= parallelTolerance * sj)) return false;
  // With removetol 0, rows x <= 1 and 2x <= 3 give t = 2 and margin 1e-7 * (3 + 2 + 2) = 7e-7, and
  // 2 <= 3 - 7e-7 holds. With 2x <= 2, a scaled copy, the test fails, so exact duplicates are left
  // to the LP.
  const double margin = proofMargin * (std::abs(b(j)) + t * std::abs(b(i)) + sj);
  return t * b(i) <= b(j) + removetol - margin;
}
}  // namespace

ParallelRows::ParallelRows(const Matrix& A, const Vector& b)
    : A_(A),
      b_(b),
      size_(static_cast<std::size_t>(A_.rows())),
      rows_(static_cast<std::size_t>(A_.rows())),
      group_(static_cast<std::size_t>(A_.rows()), -1),
      present_(static_cast<std::size_t>(A_.rows()), 1) {
  std::iota(rows_.begin(), rows_.end(), Index{0});
  members_.reserve(static_cast<std::size_t>(A_.rows()));
  for (Index i = 0; i < A_.rows(); ++i) {
    const double s = size_[static_cast<std::size_t>(i)] = normInfRow(A_, i);
    // Rows left out here keep group -1, and the divisions by size_ below are never by zero or
    // infinity.
    if (s > 0 && std::isfinite(s)) members_.push_back(i);
  }
  auto direction = [&](Index i, Index k) { return A_(i, k) / size_[static_cast<std::size_t>(i)]; };
  std::sort(members_.begin(), members_.end(), [&](Index p, Index q) {
    for (Index k = 0; k < A_.cols(); ++k) {
      const double dp = direction(p, k), dq = direction(q, k);
      // A tolerance here would not be transitive, and std::sort needs a strict weak order;
      // closeness is left to the grouping pass.
      if (dp != dq) return dp < dq;
    }
    return p < q;
  });
  for (std::size_t r = 0; r < members_.size(); ++r) {
    const Index i = members_[r];
    bool same = r > 0;
    for (Index k = 0; same && k < A_.cols(); ++k)
      same = std::abs(direction(i, k) - direction(members_[r - 1], k)) <= sameDirection;
    // Each row is compared with its sorted neighbour: directions (0.5, 1), (0.5, 1), (1, 0) give
    // groupEnd_ = {2, 3}. The first row opens a group, which back() below needs.
    if (!same) groupEnd_.push_back(static_cast<Index>(r));
    groupEnd_.back() = static_cast<Index>(r) + 1;
    group_[static_cast<std::size_t>(i)] = static_cast<Index>(groupEnd_.size()) - 1;
  }
  if (!A_.allFinite()) return;
  entriesEnd_.reserve(static_cast<std::size_t>(A_.rows()));
  for (Index i = 0; i < A_.rows(); ++i) {
    for (Index k = 0; k < A_.cols(); ++k)
      if (A_(i, k) != 0) entries_.push_back(k);
    entriesEnd_.push_back(static_cast<Index>(entries_.size()));
  }
}

void ParallelRows::remove(Index position) {
  present_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(position)])] = 0;
  rows_.erase(rows_.begin() + position);
}

bool ParallelRows::dominated(Index position, double removetol) const {
  const Index j = rows_[static_cast<std::size_t>(position)];
  const Index g = group_[static_cast<std::size_t>(j)];
  if (g < 0) return false;
  const auto first = static_cast<std::size_t>(g == 0 ? 0 : groupEnd_[static_cast<std::size_t>(g) - 1]);
  const auto end = static_cast<std::size_t>(groupEnd_[static_cast<std::size_t>(g)]);
  for (std::size_t r = first; r < end; ++r) {
    const Index i = members_[r];
    // A removed row no longer counts as proof: of two rows that dominate each other under a large
    // removetol, only one may go.
    if (i != j && present_[static_cast<std::size_t>(i)] &&
        dominatesSized(A_, b_, i, j, size_[static_cast<std::size_t>(i)],
                       size_[static_cast<std::size_t>(j)], removetol))
      return true;
  }
  return false;
}

bool dominates(const Matrix& A, const Vector& b, Index i, Index j, double removetol) {
  return dominatesSized(A, b, i, j, normInfRow(A, i), normInfRow(A, j), removetol);
}

bool dominatedByAnother(const Matrix& A, const Vector& b, Index j, double removetol) {
  for (Index i = 0; i < A.rows(); ++i)
    if (i != j && dominates(A, b, i, j, removetol)) return true;
  return false;
}

namespace {
// normalIsRay over the rows `others` (any that is j is skipped).
template <typename Rows>
bool normalIsRayOver(const Matrix& A, Index j, const Rows& others) {
  const Index n = A.cols();
  // Without this a row of zeros would pass, as its terms are all zero, though its maximum is 0 and
  // not unbounded.
  if (normInfRow(A, j) == 0) return false;
  const double rounding =
      std::max(1e-14, 4.0 * static_cast<double>(n) * std::numeric_limits<double>::epsilon());
  for (Index i : others) {
    if (i == j) continue;
    double dot = 0, size = 0;
    for (Index k = 0; k < n; ++k) {
      const double term = A(i, k) * A(j, k);
      dot += term;
      size += std::abs(term);
    }
    // For row j = (1, 1), row (-1, 0) gives dot -1, size 1 and passes; row (1, -1) gives dot 0,
    // size 2 and fails, since a cancelled sum may hide a small positive product. The negated
    // comparison also turns a NaN into false.
    if (size != 0 && !(dot <= -rounding * size)) return false;
  }
  return true;
}

// The rows 0 .. m-1, without storing them.
struct AllRows {
  struct Iter {
    Index i;
    Index operator*() const { return i; }
    Iter& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iter& o) const { return i != o.i; }
  };
  Index m;
  Iter begin() const { return {0}; }
  Iter end() const { return {m}; }
};
}  // namespace

bool normalIsRay(const Matrix& A, Index j) { return normalIsRayOver(A, j, AllRows{A.rows()}); }

bool normalIsRay(const Matrix& A, Index j, const std::vector<Index>& present) {
  return normalIsRayOver(A, j, present);
}

// The terms A_ik A_jk of the columns where A_jk is zero are +-0 for finite A_ik: leaving them
// out changes neither the sum nor the sum of magnitudes, so the answer is the dense one.
bool ParallelRows::normalIsRay(Index position) const {
  const Index j = rows_[static_cast<std::size_t>(position)];
  // The qualified name is needed: inside the class the member hides the free functions.
  if (entriesEnd_.empty()) return tessela::normalIsRay(A_, j, rows_);
  const auto first = static_cast<std::size_t>(j == 0 ? 0 : entriesEnd_[static_cast<std::size_t>(j) - 1]);
  const auto end = static_cast<std::size_t>(entriesEnd_[static_cast<std::size_t>(j)]);
  if (first == end) return false;
  // Must stay equal to the threshold in normalIsRayOver, or the answer would depend on which of
  // the two paths is taken.
  const double rounding = std::max(
      1e-14, 4.0 * static_cast<double>(A_.cols()) * std::numeric_limits<double>::epsilon());
  for (Index i : rows_) {
    if (i == j) continue;
    double dot = 0, size = 0;
    for (std::size_t e = first; e < end; ++e) {
      const Index k = entries_[e];
      const double term = A_(i, k) * A_(j, k);
      dot += term;
      size += std::abs(term);
    }
    if (size != 0 && !(dot <= -rounding * size)) return false;
  }
  return true;
}

}  // namespace tessela
