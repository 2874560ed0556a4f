// One step of an MLD system at a given state and input: a feasible (delta, z) found by a MILP,
// the next state, and whether the model is well posed there (a single next state).
#pragma once

#include <string>

#include "hostapi/context.h"
#include "model/mld.h"

namespace tessela {

struct MldStepOptions {
  // Two next states are the same when they differ by at most tol * (1 + |value|) in every
  // component; binary states within tol of 0 or 1 are set to it.
  double tol = 1e-6;
  std::string solver = "matlab";  // name handed to miqp3_naf
};

enum class MldStepStatus { ok, infeasible, notWellPosed };

struct MldStep {
  MldStepStatus status = MldStepStatus::infeasible;
  Vector delta, z;  // one feasible solution (empty when infeasible)
  Vector next;      // x(k+1) of that solution
  // Not well posed: the 0-based component of x(k+1) that can take two values, and a second
  // feasible next state that differs there from `next` (empty when that component is
  // unbounded).
  Index component = -1;
  Vector otherNext;
  bool unbounded = false;
};

// Refuses x and u of the wrong size, entries that are not finite, and binary parts other
// than 0 or 1, naming the argument (`xName`, `uName`) and the entry.
void checkMldPoint(const MldSystem& S, const Vector& x, const Vector& u,
                   const std::string& xName = "x", const std::string& uName = "u");

// Solves E2 delta + E3 z <= E1 u + E4 x + E5 for a feasible (delta, z), then, for every
// component of x(k+1) = A x + B1 u + B2 delta + B3 z that (delta, z) moves, its least and
// largest value over the feasible set: the step is well posed when every range is below tol.
// Each inequality row is scaled exactly before solving, so every row is judged alike.
MldStep mldStep(Context& ctx, const MldSystem& S, const Vector& x, const Vector& u,
                const MldStepOptions& options = {});

}  // namespace tessela
