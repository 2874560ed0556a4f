// Second half of the body of tessela: the exploration, the timing, the dimension fields, the
// merge loop, the bound rows and the report.
#pragma once

#include "driver/model_box.h"
#include "explore/options.h"
#include "hostapi/context.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela {

// Passes of region_reduce while more than two regions remain and the last pass lowered the
// count (the first pass runs whenever there are more than two).
PwaSystem mergeLoop(Context& ctx, PwaSystem P, const ConversionOptions& options);

// The merge that options.merge names: "greedy" the loop above, "optimal" the region-minimal
// merge (a warning when its search is cut short), "none" no merge; the last two print the
// line "Merging (method): N regions before, M after".
PwaSystem mergeRegions(Context& ctx, PwaSystem P, const ConversionOptions& options);

// `options` is the completed options record, `xmax`/`umax` the bound columns, `crA`/`crb` the
// operating box and `tstart` the clock reading of the first half. Returns the PWA record, with
// the field `unexplored` (a rest-region list) after the others when a budget stopped the
// exploration, which the warning tessela:incomplete then says.
Array runConversion(Context& ctx, const MldSystem& S, const Matrix& crA, const Vector& crb,
                    const Array& options, Vector xmax, Vector umax, const Array& tstart);
// The same over a box with lower bounds of its own (options.box = "model").
Array runConversion(Context& ctx, const MldSystem& S, const Matrix& crA, const Vector& crb,
                    const Array& options, const BoxBounds& box, const Array& tstart);

}  // namespace tessela
