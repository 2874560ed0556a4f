// The candidate pairs of a merging pass: pairs of regions whose dynamics may pass the
// comparison "largest absolute row sum of the difference <= tighteps", found through a sorted
// index of one weighted sum of each region's entries instead of comparing every pair.
#pragma once

#include <optional>
#include <vector>

#include "hostapi/linalg.h"

namespace tessela {

class DynamicsFilter {
 public:
  // Nothing when the filter cannot vouch for every pair: dynamics of different sizes (the
  // comparison's Error must come where it came), a tighteps that is not positive and finite,
  // or entries so large that the weighted sum overflows.
  static std::optional<DynamicsFilter> build(const std::vector<const Matrix*>& dynamics,
                                             double tighteps);

  // The regions j > i, ascending, whose dynamics may be within tighteps of those of i: a
  // superset of those that pass. A region with a NaN or an infinite entry passes with none.
  std::vector<int> candidates(int i) const;

 private:
  std::vector<double> sum_;    // per region: the weighted sum of its entries, as computed
  std::vector<double> slack_;  // per region: a bound on that sum's rounding error
  std::vector<bool> finite_;
  std::vector<int> bySum_;  // the finite regions by increasing sum
  double reach_ = 0;        // the weighted sums of two passing regions differ by at most this
  double largestSlack_ = 0;
};

}  // namespace tessela
