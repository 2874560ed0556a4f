#include "merge/dynamics_filter.h"

#include <algorithm>
#include <cmath>

namespace tessela {

namespace {

// Distinct weights in [1, 2), so that dynamics differing in several entries rarely share a sum.
double weight(Index e) {
  const double golden = 0.6180339887498949;
  return 1.0 + std::fmod(static_cast<double>(e) * golden, 1.0);
}

}  // namespace

// Two passing regions a, b: every computed row sum of |a - b| is at most tighteps, so the
// exact row sums are at most tighteps (1 + (m + 2) u) for rows of m entries (u = 2^-53), and
// the exact weighted sums differ by at most wmax * rows * that. A computed weighted sum of N
// products is off by at most (N + 1) u / (1 - (N + 1) u) times the sum of the absolute products.
// Both bounds are doubled, so that their own rounding cannot shrink them below the truth.
std::optional<DynamicsFilter> DynamicsFilter::build(const std::vector<const Matrix*>& dynamics,
                                                    double tighteps) {
  if (!(tighteps > 0) || !std::isfinite(tighteps)) return std::nullopt;
  DynamicsFilter f;
  if (dynamics.empty()) return f;
  const Index rows = dynamics.front()->rows(), cols = dynamics.front()->cols();
  const Index N = rows * cols;
  double wmax = 0;
  for (Index e = 0; e < N; ++e) wmax = std::max(wmax, weight(e));
  const double u = 0x1p-53;
  f.reach_ = 2 * wmax * static_cast<double>(rows) * tighteps *
             (1 + static_cast<double>(cols + 2) * u);
  const double gamma = 2 * static_cast<double>(N + 1) * u / (1 - static_cast<double>(N + 1) * u);
  const std::size_t n = dynamics.size();
  f.sum_.assign(n, 0);
  f.slack_.assign(n, 0);
  f.finite_.assign(n, true);
  for (std::size_t i = 0; i < n; ++i) {
    const Matrix& d = *dynamics[i];
    if (d.rows() != rows || d.cols() != cols) return std::nullopt;
    if (!d.allFinite()) {
      f.finite_[i] = false;
      continue;
    }
    double sum = 0, size = 0;
    for (Index e = 0; e < N; ++e) {
      const double p = weight(e) * d.data()[e];
      sum += p;
      size += std::abs(p);
    }
    if (!std::isfinite(size)) return std::nullopt;
    f.sum_[i] = sum;
    f.slack_[i] = 2 * gamma * size;
    f.largestSlack_ = std::max(f.largestSlack_, f.slack_[i]);
    f.bySum_.push_back(static_cast<int>(i));
  }
  std::stable_sort(f.bySum_.begin(), f.bySum_.end(),
                   [&](int a, int b) { return f.sum_[a] < f.sum_[b]; });
  return f;
}

std::vector<int> DynamicsFilter::candidates(int i) const {
  std::vector<int> out;
  const auto k = static_cast<std::size_t>(i);
  if (!finite_[k]) return out;
  // Twice the widest allowance any partner could bring, then each pair's own allowance.
  const double wide = 2 * (reach_ + slack_[k] + largestSlack_);
  const double lo = sum_[k] - wide, hi = sum_[k] + wide;
  auto it = std::lower_bound(bySum_.begin(), bySum_.end(), lo,
                             [&](int r, double v) { return sum_[r] < v; });
  for (; it != bySum_.end() && sum_[*it] <= hi; ++it) {
    const auto j = static_cast<std::size_t>(*it);
    if (*it > i && std::abs(sum_[j] - sum_[k]) <= 2 * (reach_ + slack_[k] + slack_[j]))
      out.push_back(*it);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tessela
