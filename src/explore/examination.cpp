#include "explore/examination.h"

#include "explore/mode_search.h"
#include "poly/polycheby.h"

namespace tessela {

void beginExamination(Context& ctx, const PwaSystem& P) {
  GlobalSlots& g = ctx.globals();
  if (g[Global::init].truth()) {
    g.setCounter(Global::MILPiter, 0);
    g.setCounter(Global::LPiter, 0);
    g[Global::init] = Array::logical(false);
  }
  const double regiter = g.counter(Global::REGiter) + 1;
  g.setCounter(Global::REGiter, regiter);
  ctx.printf(text::examiningRegion, static_cast<int>(regiter), P.n());
}

std::optional<ModeFound> findMode(Context& ctx, CounterSteps& counters, const MldSystem& S,
                                  const Matrix& crA, const Vector& crb,
                                  const ConversionOptions& options, double lpsolver) {
  const Vector xu = polycheby(ctx, crA, crb, lpsolver).x;
  counters.milpSolved();
  const std::optional<Mode> mode = mode_search(ctx, S, crA, crb, xu, options.solver);
  if (!mode) {
    ctx.display(text::milpFailed);
    return std::nullopt;
  }
  ModeFound found;
  found.region = mode_region(ctx, S, *mode, crA, crb, lpsolver);
  counters.lpsSolved(found.region.lpsolved);
  found.logic = roundHalfAway(mode->logic());
  return found;
}

PwaRegion storedRegion(const MldSystem& S, const ModeFound& found) {
  const ModeRegion& m = found.region;
  const Index nxr = S.nxr, nxb = S.nxb, nx = S.nx, nu = S.nu;
  PwaRegion r;
  r.A = m.Ai.topRows(nxr);
  r.B = m.Bi.topRows(nxr);
  r.f = m.fi.head(nxr);
  r.AL = m.Ai.bottomRows(nxb);
  r.BL = m.Bi.bottomRows(nxb);
  r.fL = m.fi.tail(nxb);
  r.Hx = m.Axu.leftCols(nx);
  r.Hu = m.Axu.rightCols(nu);
  r.K = m.bxu;
  r.logic = found.logic;
  return r;
}

std::vector<RestRegion> restPieces(Context& ctx, const Matrix& crA, const Vector& crb,
                                   const ModeFound& found, const ConversionOptions& options,
                                   double lpsolver) {
  return getRestRegions(ctx, crA, crb, found.region.newCRA, found.region.newCRb, restMargin,
                        options.verbose, lpsolver);
}

std::vector<RestRegion> examine(Context& ctx, PwaSystem& P, ModeIndex& known,
                                const MldSystem& S, const Matrix& crA, const Vector& crb,
                                const ConversionOptions& options, double lpsolver) {
  beginExamination(ctx, P);
  GlobalCounterSteps counters(ctx);
  const std::optional<ModeFound> found = findMode(ctx, counters, S, crA, crb, options, lpsolver);
  if (!found || known.contains(found->logic)) return {};
  P.regions.push_back(storedRegion(S, *found));
  known.add(P.regions.back().logic);
  return restPieces(ctx, crA, crb, *found, options, lpsolver);
}

}  // namespace tessela
