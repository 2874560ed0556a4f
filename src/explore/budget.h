// The budgets of an exploration, options maxregions and timelimit: once either is spent the
// exploration stops before its next piece and hands back the pieces it has not examined.
#pragma once

#include <chrono>

#include "explore/options.h"

namespace tessela {

class ExplorationBudget {
 public:
  explicit ExplorationBudget(const ConversionOptions& options);

  // True once `regions` reaches maxregions or timelimit seconds have passed since the
  // budget was made; costs a clock reading only when a time limit is set.
  bool spent(int regions);

 private:
  double maxregions_, timelimit_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace tessela
