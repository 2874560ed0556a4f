// The option fields the exploration and the merging read, in typed form, and the LP solver
// code derived from the solver name.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "hostapi/array.h"
#include "hostapi/constants.h"

namespace tessela {

struct ConversionOptions {
  std::string solver{"matlab"};
  bool verbose = false;
  double tighteps = 1e-6;
  std::string merge{"greedy"};  // "greedy", "optimal" or "none"
  double mergenodes = mergeNodesDefault;  // budget of the optimal merge's search: nodes,
  double mergetime = mergeTimeDefault;    // seconds
  std::optional<int> threads;  // unset: the machine's cores; 1: the sequential exploration
  std::string gaps{"keep"};    // "keep" or "close": whether the closing pass runs
  double gapwidth = gapWidthDefault;  // widest slab it closes, relative to the box
  // The exploration's budgets: regions stored, seconds; Inf: none.
  double maxregions = std::numeric_limits<double>::infinity();
  double timelimit = std::numeric_limits<double>::infinity();
};

// The most threads an exploration runs: threadsPerCore times the machine's cores. A larger
// count asked for is used as this one.
inline constexpr int threadsPerCore = 4;
int threadLimit();

// Reads `solver` (a text), `verbose` (by the truth test of a number or logical), `tighteps`
// (a number), `merge` (one of the three method names) and the positive budgets `mergenodes`
// and `mergetime`, `threads` (a positive whole number, capped at threadLimit()) and the
// exploration's budgets `maxregions` (a positive whole number or Inf) and `timelimit` (a
// positive number or Inf) from the options record; a missing field keeps its default, a field holding something unusable is a
// clear Error naming it.
ConversionOptions readOptions(const Array& options);

// "matlab" 1, "nag" 0, "cplex" 2 (exact, case-sensitive); no code for any other name.
std::optional<double> lpsolverCode(std::string_view solver);

// Only "matlab" and "nag" have a mode search; any other name is refused with an Error that
// names it and the accepted names.
void requireModeSearchSolver(std::string_view solver);

}  // namespace tessela
