/*
 * Decides whether an exploration must stop, testing the region count first and then the time since
 * construction, on a steady clock that system time changes cannot shift.
 */
#include "explore/budget.h"

#include <cmath>


namespace tessela {

ExplorationBudget::ExplorationBudget(const ConversionOptions& options)
    : maxregions_(options.maxregions),
      timelimit_(options.timelimit),
      start_(std::chrono::steady_clock::now()) {}

bool ExplorationBudget::spent(int regions) {
  if (regions >= maxregions_) return true;
  if (std::isinf(timelimit_)) return false;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  return elapsed.count() >= timelimit_;
}

}  // namespace tessela
