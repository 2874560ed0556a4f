/*
 * Runs an MLD system forward by feeding each next state back into mldStep. Result matrices are
 * allocated for the full run, filled column by column, and cut to the steps that succeeded.
 */
#include "simulate/mld_simulate.h"

#include "hostapi/error.h"

namespace tessela {

MldTrajectory mldSimulate(Context& ctx, const MldSystem& S, const Vector& x0, const Matrix& U,
                          const MldStepOptions& options) {
  if (U.rows() != S.nu)
    throw Error(format("U must have nu = %d row%s, one column per step, not %d.", S.nu,
                       S.nu == 1 ? "" : "s", static_cast<int>(U.rows())));
  // The zero input always passes, so only x0 is judged here, even when U has no columns.
  checkMldPoint(S, x0, Vector::Zero(S.nu), "x0");
  MldTrajectory t;
  const Index steps = U.cols();
  t.X = Matrix::Zero(S.nx, steps + 1);
  t.D = Matrix::Zero(S.nd, steps);
  t.Z = Matrix::Zero(S.nz, steps);
  t.X.col(0) = x0;
  t.failed.status = MldStepStatus::ok;
  for (Index k = 0; k < steps; ++k) {
    const Vector u = U.col(k);
    checkMldPoint(S, Vector::Zero(S.nx), u, "x", format("U(:, %d)", static_cast<int>(k + 1)));
    MldStep step = mldStep(ctx, S, t.X.col(k), u, options);
    if (step.status != MldStepStatus::ok) {
      t.failed = std::move(step);
      break;
    }
    t.X.col(k + 1) = step.next;
    t.D.col(k) = step.delta;
    t.Z.col(k) = step.z;
    ++t.steps;
  }
  // With five inputs and a failure at k = 2, X keeps three columns and D and Z two.
  t.X.conservativeResize(Eigen::NoChange, t.steps + 1);
  t.D.conservativeResize(Eigen::NoChange, t.steps);
  t.Z.conservativeResize(Eigen::NoChange, t.steps);
  return t;
}

}  // namespace tessela
