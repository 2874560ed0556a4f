// The mode search: one MILP for the logical mode feasible in a region that lies nearest, in
// the infinity norm over (x, u), to the region's Chebyshev centre.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostapi/context.h"
#include "model/mld.h"

namespace tessela {

// The MILP over v = [x; u; delta; z; t]: minimise FF' v subject to AA v <= BB, with the
// entries at `ivar` (1-based, as the solver takes them) binary. AA is held by its rows'
// entries (every entry of the dense matrix that is not +0): the rows of a model with many
// auxiliary variables are mostly empty.
struct ModeMilp {
  Vector FF;
  SparseRows AA;
  Vector BB;
  std::vector<Index> ivar;
};

// The six row blocks, top to bottom: |x - xu| <= t and |u - xu| <= t (upper halves first),
// the MLD inequalities, the region.
ModeMilp buildModeMilp(const MldSystem& S, const Matrix& crA, const Vector& crb,
                       const Vector& xu);

// A mode: the rounded binary states, binary inputs and delta (each may be empty).
struct Mode {
  Vector xl, ul, delta;
  // [xl; ul; delta], the column stored in `logic`.
  Vector logic() const;
};

// Solves the MILP through miqp3_naf with the name "matlab" or "nag"; no mode (nullopt) when
// the solver's flag is 5 or 7. `solver` must be one of those two names. When the host's
// miqp3_naf may be spared and the rows prove its answer (mode_at_centre.h), that answer is
// returned without the call.
std::optional<Mode> mode_search(Context& ctx, const MldSystem& S, const Matrix& crA,
                                const Vector& crb, const Vector& xu, const std::string& solver);

// The mode searches of this process so far: answered from the rows, and by the MILP (for the
// benchmarks).
struct ModeSearchCounts {
  long fromRows = 0, byMilp = 0;
};
ModeSearchCounts modeSearchCounts();

}  // namespace tessela
