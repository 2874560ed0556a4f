// The steps of one examination, shared by the sequential exploration and the parallel one:
// the progress line (calling thread only), the mode phase (centre, mode search, mode region),
// the known-mode test and the stored region (calling thread only), the rest partition.
#pragma once

#include <optional>
#include <vector>

#include "explore/journal.h"
#include "explore/mode_index.h"
#include "explore/mode_region.h"
#include "explore/options.h"
#include "model/mld.h"
#include "model/pwa.h"
#include "poly/getRestRegions.h"

namespace tessela {

// The margin by which the rest pieces are moved away from each mode region.
inline constexpr double restMargin = 1e-6;

// Resets MILPiter and LPiter when `init` is set, raises REGiter and prints the progress line
// with the regions stored so far.
void beginExamination(Context& ctx, const PwaSystem& P);

struct ModeFound {
  Vector logic;  // the rounded mode [xl; ul; delta]
  ModeRegion region;
  // Whether the mode holds on a full-dimensional part of the examined region. A mode that the
  // search finds on the region's boundary only (a threshold without margin, met exactly there
  // or within the solver's tolerance) does not: the region is then split around it even when
  // the mode is known, since the region's interior belongs to other modes.
  bool holdsInside = true;
};

// The centre, one MILP (a MILPiter step) and, when the MILP succeeds, the mode region (an
// LPiter step). Nothing when the MILP failed, after the fathoming line.
std::optional<ModeFound> findMode(Context& ctx, CounterSteps& counters, const MldSystem& S,
                                  const Matrix& crA, const Vector& crb,
                                  const ConversionOptions& options, double lpsolver);

// A known mode ends the examination of a region only when it holds inside it.
inline bool endsExamination(const ModeFound& found, bool known) {
  return known && found.holdsInside;
}

// The region stored for a new mode: its dynamics and its own polyhedron.
PwaRegion storedRegion(const MldSystem& S, const ModeFound& found);

// The rest partition of the examined region around the mode region.
std::vector<RestRegion> restPieces(Context& ctx, const Matrix& crA, const Vector& crb,
                                   const ModeFound& found, const ConversionOptions& options,
                                   double lpsolver);

// One examination on the calling thread: the pieces to examine next (none when the region
// was fathomed, held a known mode inside it or left nothing over). `known` holds the modes of P.
std::vector<RestRegion> examine(Context& ctx, PwaSystem& P, ModeIndex& known,
                                const MldSystem& S, const Matrix& crA, const Vector& crb,
                                const ConversionOptions& options, double lpsolver);

}  // namespace tessela
