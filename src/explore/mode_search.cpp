#include "explore/mode_search.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "explore/mode_at_centre.h"
#include "explore/options.h"
#include "hostapi/error.h"
#include "hostapi/solver_step.h"

namespace tessela {

ModeMilp buildModeMilp(const MldSystem& S, const Matrix& crA, const Vector& crb,
                       const Vector& xu) {
  const Index nx = S.nx, nu = S.nu, nd = S.nd, nz = S.nz, ne = S.ne;
  const Index N = nx + nu + nd + nz + 1;
  const Index t = N - 1;
  const Index rows = 2 * (nx + nu) + ne + crA.rows();
  ModeMilp m;
  m.HH = Matrix::Zero(N, N);
  m.FF = Vector::Zero(N);
  m.FF(t) = 1;
  m.AA = Matrix::Zero(rows, N);
  m.BB = Vector::Zero(rows);

  Index r = 0;
  // Blocks 1 and 2: [x; u] - xu <= t; blocks 3 and 4: -[x; u] + xu <= t.
  for (int sign : {1, -1}) {
    for (Index k = 0; k < nx + nu; ++k, ++r) {
      m.AA(r, k) = sign;
      m.AA(r, t) = -1;
      m.BB(r) = sign * xu(k);
    }
  }
  // Block 5: -E4 x - E1 u + E2 delta + E3 z <= E5.
  m.AA.block(r, 0, ne, nx) = -S.E4;
  m.AA.block(r, nx, ne, nu) = -S.E1;
  m.AA.block(r, nx + nu, ne, nd) = S.E2;
  m.AA.block(r, nx + nu + nd, ne, nz) = S.E3;
  m.BB.segment(r, ne) = S.E5;
  r += ne;
  // Block 6: the region.
  m.AA.block(r, 0, crA.rows(), nx + nu) = crA;
  m.BB.segment(r, crA.rows()) = crb;

  for (Index k = S.nxr + 1; k <= nx; ++k) m.ivar.push_back(k);
  for (Index k = nx + S.nur + 1; k <= nx + nu + nd; ++k) m.ivar.push_back(k);
  return m;
}

Vector Mode::logic() const {
  Vector out(xl.size() + ul.size() + delta.size());
  out << xl, ul, delta;
  return out;
}

namespace {

std::atomic<long> answeredFromRows{0}, answeredByMilp{0};

// TESSELA_MODE_SEARCH_VERIFY=1 solves the MILP also where the rows give its answer, and
// raises an error when the two differ (for the tests).
bool verifyShortcut() {
  const char* v = std::getenv("TESSELA_MODE_SEARCH_VERIFY");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

std::string logicText(const std::optional<Mode>& mode) {
  if (!mode) return "no mode";
  std::string out = "[";
  const Vector l = mode->logic();
  for (Index k = 0; k < l.size(); ++k) out += (k ? " " : "") + format("%g", l(k));
  return out + "]";
}

std::optional<Mode> solveModeMilp(Context& ctx, const MldSystem& S, const Matrix& crA,
                                  const Vector& crb, const Vector& xu,
                                  const std::string& solver) {
  answeredByMilp.fetch_add(1, std::memory_order_relaxed);
  const ModeMilp milp = buildModeMilp(S, crA, crb, xu);
  const SolverStep step("mode_search");
  const MilpResult res = ctx.miqp3_naf(milp.HH, milp.FF, milp.AA, milp.BB, milp.ivar, solver);
  if (res.flag == 5 || res.flag == 7) return std::nullopt;
  const Index nx = S.nx, nu = S.nu;
  if (res.xmin.size() != milp.FF.size())
    throw Error(format(text::milpPointSize, static_cast<int>(res.xmin.size()),
                       static_cast<int>(milp.FF.size())));
  Mode mode;
  mode.xl = roundHalfAway(res.xmin.segment(S.nxr, S.nxb));
  mode.ul = roundHalfAway(res.xmin.segment(nx + S.nur, S.nub));
  mode.delta = roundHalfAway(res.xmin.segment(nx + nu, S.nd));
  return mode;
}

}  // namespace

std::optional<Mode> mode_search(Context& ctx, const MldSystem& S, const Matrix& crA,
                                const Vector& crb, const Vector& xu, const std::string& solver) {
  requireModeSearchSolver(solver);
  if (ctx.miqp3MayBeSpared()) {
    std::optional<Mode> mode = modeAtCentre(S, crA, crb, xu);
    if (mode) {
      if (verifyShortcut()) {
        const std::optional<Mode> solved = solveModeMilp(ctx, S, crA, crb, xu, solver);
        if (!solved || solved->logic() != mode->logic())
          throw Error("mode_search: the mode read from the rows, " + logicText(mode) +
                      ", is not the MILP's, " + logicText(solved) + ".");
      }
      answeredFromRows.fetch_add(1, std::memory_order_relaxed);
      return mode;
    }
  }
  return solveModeMilp(ctx, S, crA, crb, xu, solver);
}

ModeSearchCounts modeSearchCounts() {
  return {answeredFromRows.load(std::memory_order_relaxed),
          answeredByMilp.load(std::memory_order_relaxed)};
}

}  // namespace tessela
