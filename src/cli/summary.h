// What a PWA system or an MLD model holds, in a few lines: the summary of `tessela info`,
// Python's PwaSystem.summary() and Octave's tessela_summary.
#pragma once

#include <string>

#include "hostapi/context.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela::cli {

// Regions, distinct dynamics, modes, the box (of the bound rows, when the regions carry them),
// rows per region, and the largest and smallest region by the Chebyshev radius of its real
// coordinates (binary ones at the region's first mode; one LP each, through ctx's lpsolve).
// P must carry its dimensions.
std::string pwaSummary(Context& ctx, const PwaSystem& P);

// The sizes of the model and which of its variables are binary.
std::string mldSummary(const MldSystem& S);

}  // namespace tessela::cli
