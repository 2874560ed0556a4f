// The region exploration: covers a region of the joint state-input space with PWA regions,
// one per logical mode, examining the pieces left over depth first.
#pragma once

#include <vector>

#include "explore/options.h"
#include "poly/getRestRegions.h"
#include "hostapi/context.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela {

// newP = mipmain(P, S, crA, crb, options): the regions found in crA [x; u] <= crb appended to
// P. Reads and advances the globals init, REGiter, MILPiter and LPiter. Regions are examined
// in depth-first pre-order (each piece with everything below it before the next piece); every
// piece passes the count check of the mipmain entry, as a call through the table would.
// With more than one thread and the library's own solver functions the pieces are examined in
// parallel, with the same result, text and counters, from the moment two pieces are pending
// (the calling thread examines alone until then). When options.maxregions or
// options.timelimit stops it, the pieces not examined go to `unexplored` in the order they
// would have been examined (dropped when it is null).
PwaSystem mipmain(Context& ctx, PwaSystem P, const MldSystem& S, const Matrix& crA,
                  const Vector& crb, const ConversionOptions& options,
                  std::vector<RestRegion>* unexplored = nullptr);

// Function-table entry (gateway form): P, S, crA, crb, options.
std::vector<Array> mipmain_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
