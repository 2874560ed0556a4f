/*
 * Turns step results into readable messages. trajectoryProblem puts the step number before the
 * text of stepProblem, which writes its points with vectorText; both return an empty string when
 * the status is ok, so callers can test for that.
 */
#include "simulate/step_text.h"

#include "hostapi/constants.h"

namespace tessela {

std::string vectorText(const Vector& v) {
  std::string s = "[";
  for (Index k = 0; k < v.size(); ++k) s += (k ? ", " : "") + format("%.10g", v(k));
  return s + "]";
}

std::string statusText(MldStepStatus status) {
  switch (status) {
    case MldStepStatus::ok: return "ok";
    case MldStepStatus::infeasible: return "infeasible";
    case MldStepStatus::notWellPosed: return "not well posed";
  }
  return "";
}

std::string stepProblem(const MldStep& step, const Vector& x, const Vector& u) {
  const std::string at = "at x = " + vectorText(x) + ", u = " + vectorText(u);
  switch (step.status) {
    case MldStepStatus::ok: return "";
    case MldStepStatus::infeasible: return "the MLD has no feasible (delta, z) " + at;
    case MldStepStatus::notWellPosed: {
      // Components are stored 0-based but shown 1-based: component 0 reads x(k+1)(1).
      const std::string which = format("x(k+1)(%d)", static_cast<int>(step.component + 1));
      if (step.unbounded) return "the MLD is not well posed " + at + ": " + which + " is unbounded";
      return "the MLD is not well posed " + at + ": x(k+1) can be " + vectorText(step.next) +
             " or " + vectorText(step.otherNext) + " (" + which + " differs)";
    }
  }
  return "";
}

std::string trajectoryProblem(const MldTrajectory& t, const Matrix& U) {
  if (t.failed.status == MldStepStatus::ok) return "";
  // Column t.steps of X is the state the failed step started from. After two good steps the
  // message says "step 3" and shows X.col(2) with U.col(2).
  return format("step %d: ", t.steps + 1) +
         stepProblem(t.failed, t.X.col(t.steps), U.col(t.steps));
}

}  // namespace tessela
