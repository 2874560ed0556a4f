// The report of a sampling check as the user reads it: the counts, the faults and notes, and
// the verdict with its exit status. The tool's `check` and Octave's tessela_check print it.
#pragma once

#include <string>

#include "verify/sampling_check.h"

namespace tessela {

// Exit status of a check that judged too few points to say anything (1 is a failed check).
constexpr int checkInconclusiveStatus = 3;

struct CheckTerms {
  unsigned long seed = 1;
  double maxUncovered = 0;  // largest share of judged points in no region that passes
  double gapWidth = 0;      // of a conversion with gaps "close"; 0 for one without
  // How the front end names its box, sample count and uncovered share settings in hints.
  std::string boxSettings = "--xmax, --umax", samplesSetting = "--samples",
              uncoveredSetting = "--max-uncovered";
};

struct CheckOutcome {
  std::string text;     // the report, ending with "Result: <verdict>\n"
  std::string verdict;  // "passed", "FAILED (wrong dynamics)", ...
  int status = 0;       // 0 passed, 1 failed, checkInconclusiveStatus
};

// Worst finding first: wrong dynamics, overlaps of different dynamics and too many points in
// no region fail (status 1); too few judged points are inconclusive; other faults pass for the
// dynamics.
CheckOutcome checkOutcome(const SamplingReport& r, const CheckTerms& terms);

}  // namespace tessela
