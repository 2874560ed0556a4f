// The words of the MLD simulation for the user, the same in every front end.
#pragma once

#include <string>

#include "simulate/mld_simulate.h"

namespace tessela {

// "[1, -2.5]": the entries with up to 10 significant digits.
std::string vectorText(const Vector& v);

// "ok", "infeasible" or "not well posed".
std::string statusText(MldStepStatus status);

// What is wrong with a step that is not ok at (x, u), e.g. "the MLD has no feasible (delta, z)
// at x = [1, 0], u = [0.5]"; empty for a step that is ok.
std::string stepProblem(const MldStep& step, const Vector& x, const Vector& u);

// The same for the step of a trajectory that stopped it, with "step k: " in front (1-based);
// empty when the trajectory ran to its end.
std::string trajectoryProblem(const MldTrajectory& t, const Matrix& U);

}  // namespace tessela
