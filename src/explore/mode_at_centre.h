// The mode search's answer read from the rows, without branch and cut, when the region's
// centre decides it: the centre's binary states and inputs are 0 or 1, every delta is forced
// by the rows without z throughout a small box around the centre, and the centre with those
// deltas meets every row for some z. The MILP's optimum is then the centre itself (distance
// 0), and every answer the MILP solver can return within its tolerances rounds to that mode.
#pragma once

#include <optional>

#include "explore/mode_search.h"
#include "model/mld.h"

namespace tessela {

// The mode, or nothing when the rows do not prove it (the MILP must then be solved). `xu`
// is the point [x; u] the MILP measures its distance from; the region's rows only need to
// hold at it.
std::optional<Mode> modeAtCentre(const MldSystem& S, const Matrix& crA, const Vector& crb,
                                 const Vector& xu);

}  // namespace tessela
