/*
 * Carries one region through an examination: count and announce it, find a mode by one MILP, build
 * that mode's region, then split what lies around it into pieces. examine chains the steps on the
 * calling thread and is the only function here that adds to P and known. beginExamination comes
 * first because it may reset the counters that findMode then advances through CounterSteps.
 */
#include "explore/examination.h"

#include "explore/mode_search.h"
#include "poly/polycheby.h"

namespace tessela {

namespace {

// A mode region that meets the examined region in a ball of radius at most this share of the
// ball's distance from the origin (at least 1) meets it on a face only.
constexpr double flatShare = 1e-9;

bool holdsInside(Context& ctx, const ModeRegion& m, double lpsolver) {
  // Without an intersection there is no ball to measure, so the LP work is skipped.
  if (!m.meetsRegion) return false;
  const PolychebyResult ball = polycheby(ctx, m.newCRA, m.newCRb, lpsolver);
  // The threshold grows with the centre: a largest coordinate of 500 asks for a radius above 5e-7,
  // while a centre within 1 of the origin, or none, asks for 1e-9.
  const double scale = ball.x.size() > 0 ? std::max(1.0, ball.x.lpNorm<Eigen::Infinity>()) : 1.0;
  return ball.r > flatShare * scale;
}

}  // namespace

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
  // Counted before the search, so a MILP that fails still counts.
  counters.milpSolved();
  const std::optional<Mode> mode = mode_search(ctx, S, crA, crb, xu, options.solver);
  if (!mode) {
    ctx.display(text::milpFailed);
    return std::nullopt;
  }
  ModeFound found;
  found.region = mode_region(ctx, S, *mode, crA, crb, lpsolver);
  // lpsolved covers only the reduction of the mode's rows joined with crA, not the two polycheby
  // calls.
  counters.lpsSolved(found.region.lpsolved);
  found.holdsInside = holdsInside(ctx, found.region, lpsolver);
  // ModeIndex compares exact values, so a solver's 0.9999999 must become 1 to match a stored mode.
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
  // Taken from the mode's own rows, not from newCRA, so the stored region can reach beyond the
  // examined one.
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
  if (!found) return {};
  const bool isKnown = known.contains(found->logic);
  if (endsExamination(*found, isKnown)) return {};
  // A known mode met only on the boundary still splits the region, but is not stored twice.
  if (isKnown) return restPieces(ctx, crA, crb, *found, options, lpsolver);
  P.regions.push_back(storedRegion(S, *found));
  // Keeps the index in step with P, so the next examination recognises this mode.
  known.add(P.regions.back().logic);
  return restPieces(ctx, crA, crb, *found, options, lpsolver);
}

}  // namespace tessela
