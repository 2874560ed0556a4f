// What a PWA system or an MLD model holds, in a few lines: the summary of `tessela info`,
// Python's PwaSystem.summary() and Octave's tessela_summary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/region_slice.h"
#include "hostapi/context.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela::cli {

// The plot geometry (Box, Polygon, slices) is the vocabulary of the tool's pictures.
using namespace plot;

// Regions, distinct dynamics, modes, the box (of the bound rows, when the regions carry them,
// else `box`, the conversion's, when it is known), rows per region, and the largest and smallest
// region by the Chebyshev radius of its real coordinates (binary ones at the region's first
// mode; one LP each, through ctx's lpsolve). Variables are called by `names` (those of x, then
// those of u), x1 ... u1 ... when it is empty. P must carry its dimensions.
std::string pwaSummary(Context& ctx, const PwaSystem& P, const std::vector<std::string>& names = {},
                       const std::optional<Box>& box = std::nullopt);

// The sizes of the model and which of its variables are binary, called by `names` as above.
std::string mldSummary(const MldSystem& S, const std::vector<std::string>& names = {});

}  // namespace tessela::cli
