// Second half of the body of tessela.
#include "driver/conversion.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "driver/tessela.h"
#include "explore/close_gaps.h"
#include "explore/mipmain.h"
#include "explore/options.h"
#include "hostapi/error.h"
#include "merge/greedy_merge.h"
#include "merge/optimal_merge.h"

namespace tessela {

namespace {

constexpr double binaryBoundMargin = 0.1;

// Hands the heap's free pages back to the system after a large exploration (a thousand regions
// or more; a small one would only pay for the walk over the heap). What the exploration's
// worker threads freed stays in their own heaps, where the calling thread's next allocations
// (the merge, the record) cannot reuse it; without this the peak holds both.
void releaseFreePages(const PwaSystem& P) {
#if defined(__GLIBC__)
  if (P.n() >= 1000) malloc_trim(0);
#else
  (void)P;
#endif
}

// Appends x <= xmax, -x <= -xmin, u <= umax, -u <= -umin to every region, each binary
// component bounded to [-0.1, 1.1].
void appendBoundRows(PwaSystem& P, const PwaDimensions& d, const BoxBounds& box) {
  Vector xmax = box.xhi, umax = box.uhi, xmin = box.xlo, umin = box.ulo;
  xmax.segment(d.nxr, d.nxb).setConstant(1 + binaryBoundMargin);
  xmin.segment(d.nxr, d.nxb).setConstant(0 - binaryBoundMargin);
  umax.segment(d.nur, d.nub).setConstant(1 + binaryBoundMargin);
  umin.segment(d.nur, d.nub).setConstant(0 - binaryBoundMargin);
  const Index nx = d.nx, nu = d.nu;
  Matrix hx = Matrix::Zero(2 * (nx + nu), nx), hu = Matrix::Zero(2 * (nx + nu), nu);
  hx.topRows(nx).setIdentity();
  hx.middleRows(nx, nx) = -Matrix::Identity(nx, nx);
  hu.middleRows(2 * nx, nu).setIdentity();
  hu.bottomRows(nu) = -Matrix::Identity(nu, nu);
  Vector k(2 * (nx + nu));
  k << xmax, -xmin, umax, -umin;
  for (PwaRegion& r : P.regions) {
    r.Hx = vstack(r.Hx, hx);
    r.Hu = vstack(r.Hu, hu);
    r.K = vstack(r.K, k);
  }
}

}  // namespace

PwaSystem mergeLoop(Context& ctx, PwaSystem P, const ConversionOptions& options) {
  return greedyMerge(ctx, std::move(P), options).P;
}

PwaSystem mergeRegions(Context& ctx, PwaSystem P, const ConversionOptions& options) {
  if (options.merge == text::mergeGreedy) return mergeLoop(ctx, std::move(P), options);
  const int before = P.n();
  if (options.merge == text::mergeOptimal) {
    OptimalMergeResult r = optimalMerge(ctx, P, options);
    if (r.cutShort)
      ctx.warning(format(text::mergeCutShort, static_cast<int>(r.nodes), r.seconds));
    P = std::move(r.P);
  }
  ctx.display(format(text::mergeReport, options.merge.c_str(), before, P.n()));
  return P;
}

Array runConversion(Context& ctx, const MldSystem& S, const Matrix& crA, const Vector& crb,
                    const Array& options, Vector xmax, Vector umax, const Array& tstart) {
  BoxBounds box{-xmax, std::move(xmax), -umax, std::move(umax)};
  return runConversion(ctx, S, crA, crb, options, box, tstart);
}

Array runConversion(Context& ctx, const MldSystem& S, const Matrix& crA, const Vector& crb,
                    const Array& options, const BoxBounds& box, const Array& tstart) {
  checkOptions(ctx, options);
  const ConversionOptions opts = readOptions(options);
  requireModeSearchSolver(opts.solver);
  if (box.xhi.size() != S.nx || box.uhi.size() != S.nu)
    throw Error(format(text::boundSizes, static_cast<int>(box.xhi.size()),
                       static_cast<int>(box.uhi.size()), S.nx, S.nu));

  std::vector<RestRegion> unexplored;
  PwaSystem P = mipmain(ctx, PwaSystem{}, S, crA, crb, opts, &unexplored);
  releaseFreePages(P);
  if (!unexplored.empty()) {
    // The region budget is looked at first, so it is the one spent when it is reached.
    const std::string spent = P.n() >= opts.maxregions
                                  ? "options.maxregions = " + numberText(opts.maxregions)
                                  : "options.timelimit = " + numberText(opts.timelimit) + " s";
    ctx.warning(format(text::explorationIncomplete, spent.c_str(),
                       static_cast<int>(unexplored.size())));
  }

  const Array tfinal = ctx.host().clock();
  const Array elapsed = ctx.callHost(entry::etime, 1, {tfinal, tstart}).front();
  if (!elapsed.isNumeric() || elapsed.isEmpty())
    throw Error(format(text::etimeResult, elapsed.describe().c_str()));
  const double tot_time = elapsed.scalarValue();

  PwaDimensions d;
  d.nx = S.nx;
  d.nxr = S.nxr;
  d.nxb = S.nxb;
  d.nu = S.nu;
  d.nur = S.nur;
  d.nub = S.nub;
  P.dims = d;

  if (opts.gaps == text::gapsClose) {
    // Half the box's widths: xmax and umax themselves for the symmetric box.
    Vector half(box.xhi.size() + box.uhi.size());
    half << (box.xhi - box.xlo) / 2, (box.uhi - box.ulo) / 2;
    const GapClosing closed = closeGaps(ctx, S, P, half, opts);
    ctx.display(format(text::gapsReport, opts.gapwidth, closed.moved, closed.refused));
  }
  P = mergeRegions(ctx, std::move(P), opts);
  if (options.isStruct() && options.hasField(optionBounds) &&
      options.field(optionBounds).truth()) {
    ctx.reportProgress("bound rows", P.n(), 0);
    appendBoundRows(P, d, box);
  }

  ctx.display(format(text::reportTime, tot_time));
  ctx.display(format(text::reportMilps,
                     static_cast<int>(ctx.globals().counter(Global::MILPiter))));
  ctx.display(format(text::reportRegions, P.n()));
  ctx.reportProgress("building the record", P.n(), 0);
  releaseFreePages(P);
  Array record = pwaToArray(std::move(P));
  if (!unexplored.empty())
    record.setField(text::unexploredField, restRegionsToArray(unexplored));
  return record;
}

}  // namespace tessela
