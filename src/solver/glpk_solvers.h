// The library's own solver functions on GLPK, registered as `lpsolve` and `miqp3_naf` in
// the embedded host and used by the MEX host. Nothing else includes glpk.h.
#pragma once

#include <memory>

#include "hostapi/solvers.h"

namespace tessela {

std::shared_ptr<LpsolveFunction> makeGlpkLpsolve();
std::shared_ptr<Miqp3NafFunction> makeGlpkMiqp3Naf();

}  // namespace tessela
