// A trajectory of an MLD system from x0 under the inputs U (one column per step).
#pragma once

#include "simulate/mld_step.h"

namespace tessela {

struct MldTrajectory {
  Matrix X;  // nx-by-(steps + 1): X.col(0) = x0, X.col(k + 1) after input k
  Matrix D;  // nd-by-steps, the delta of each step
  Matrix Z;  // nz-by-steps, the z of each step
  int steps = 0;  // steps done; fewer than U.cols() when a step is not ok
  MldStep failed;  // the step that stopped the trajectory (status ok when none did)
};

// Runs mldStep step after step and stops at the first step that is infeasible or not well
// posed: X, D and Z then hold the steps done before it.
MldTrajectory mldSimulate(Context& ctx, const MldSystem& S, const Vector& x0, const Matrix& U,
                          const MldStepOptions& options = {});

}  // namespace tessela
