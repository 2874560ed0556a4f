#include "explore/mipmain.h"

#include <utility>

#include "explore/mode_region.h"
#include "explore/mode_search.h"
#include "hostapi/error.h"
#include "model/row_scaling.h"
#include "poly/getRestRegions.h"
#include "poly/polycheby.h"

namespace tessela {

namespace {

constexpr double restMargin = 1e-6;

bool sameMode(const Matrix& stored, const Vector& logic) {
  return stored.rows() == logic.size() && stored.cols() == 1 &&
         (stored.col(0).array() == logic.array()).all();
}

bool knownMode(const PwaSystem& P, const Vector& logic) {
  for (const PwaRegion& r : P.regions)
    if (sameMode(r.logic, logic)) return true;
  return false;
}

PwaRegion storedRegion(const MldSystem& S, const ModeRegion& m, const Vector& logic) {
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
  r.logic = logic;
  return r;
}

// One examination: returns the rest pieces to examine next (empty when the region was
// fathomed, held a known mode or left nothing over).
std::vector<RestRegion> examine(Context& ctx, PwaSystem& P, const MldSystem& S,
                                const Matrix& crA, const Vector& crb,
                                const ConversionOptions& options, double lpsolver) {
  GlobalSlots& g = ctx.globals();
  if (g[Global::init].truth()) {
    g.setCounter(Global::MILPiter, 0);
    g.setCounter(Global::LPiter, 0);
    g[Global::init] = Array::logical(false);
  }
  const double regiter = g.counter(Global::REGiter) + 1;
  g.setCounter(Global::REGiter, regiter);
  ctx.printf(text::examiningRegion, static_cast<int>(regiter), P.n());

  const Vector xu = polycheby(ctx, crA, crb, lpsolver).x;
  g.setCounter(Global::MILPiter, g.counter(Global::MILPiter) + 1);
  const std::optional<Mode> mode = mode_search(ctx, S, crA, crb, xu, options.solver);
  if (!mode) {
    ctx.display(text::milpFailed);
    return {};
  }

  const ModeRegion region = mode_region(ctx, S, *mode, crA, crb, lpsolver);
  g.setCounter(Global::LPiter, g.counter(Global::LPiter) + region.lpsolved);

  const Vector logic = roundHalfAway(mode->logic());
  if (knownMode(P, logic)) return {};
  P.regions.push_back(storedRegion(S, region, logic));

  return getRestRegions(ctx, crA, crb, region.newCRA, region.newCRb, restMargin, options.verbose,
                        lpsolver);
}

}  // namespace

PwaSystem mipmain(Context& ctx, PwaSystem P, const MldSystem& S, const Matrix& crA,
                  const Vector& crb, const ConversionOptions& options) {
  requireModeSearchSolver(options.solver);
  const double lpsolver = *lpsolverCode(options.solver);
  // The regions are found from rows of a sensible size; the result describes the same sets.
  const MldSystem scaled = scaleInequalityRows(S);

  // Pending pieces, the next one on top: pushing a region's pieces in reverse order gives the
  // pre-order of the recursive examination without growing the native stack.
  std::vector<RestRegion> pending;
  pending.push_back({crA, crb});
  bool first = true;
  while (!pending.empty()) {
    RestRegion piece = std::move(pending.back());
    pending.pop_back();
    ctx.host().checkInterrupt();
    if (!first) checkCounts(entry::mipmain, 1, 5);
    first = false;
    std::vector<RestRegion> rest = examine(ctx, P, scaled, piece.A, piece.b, options, lpsolver);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) pending.push_back(std::move(*it));
  }
  return P;
}

std::vector<Array> mipmain_entry(Context& ctx, int, const std::vector<Array>& args) {
  if (args.size() < 5) throw Error(std::string(text::notEnoughInputArguments));
  const PwaSystem P = pwaFromArray(args[0]);
  const MldSystem S = mldFromArray(args[1]);
  const Index nxu = S.nx + S.nu;
  const Array& crA = args[2];
  const Array& crb = args[3];
  if (!crA.isNumeric() || static_cast<Index>(crA.cols()) != nxu)
    throw Error(format(text::regionColumns, static_cast<int>(nxu), crA.describe().c_str()));
  if (!crb.isNumeric() || crb.numel() != crA.rows() || (crb.numel() > 0 && crb.cols() != 1))
    throw Error(format(text::regionRows, static_cast<int>(crA.rows()), crb.describe().c_str()));
  const ConversionOptions options = readOptions(args[4]);
  return {pwaToArray(mipmain(ctx, P, S, crA.toMatrix(), crb.toColumn(), options))};
}

}  // namespace tessela
