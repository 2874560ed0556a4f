#include "explore/mipmain.h"

#include <optional>
#include <utility>

#include "explore/budget.h"
#include "explore/examination.h"
#include "explore/model_entries.h"
#include "explore/schedule.h"
#include "hostapi/error.h"
#include "hostapi/stop_request.h"
#include "model/row_scaling.h"

namespace tessela {

PwaSystem mipmain(Context& ctx, PwaSystem P, const MldSystem& S, const Matrix& crA,
                  const Vector& crb, const ConversionOptions& options,
                  std::vector<RestRegion>* unexplored) {
  requireModeSearchSolver(options.solver);
  const double lpsolver = *lpsolverCode(options.solver);
  // The regions are found from rows of a sensible size; the result describes the same sets.
  // A model whose rows need no scaling is used as it is, not copied.
  std::optional<MldSystem> rescaled;
  if (mayScaleInequalityRows(S)) rescaled = scaleInequalityRows(S);
  const MldSystem& scaled = rescaled ? *rescaled : S;
  // Every examination reads the entries of E3's rows read here.
  const ModelEntriesScope entries(scaled);
  // A MILP of many nodes stops when the user interrupts the call (stop_request.h).
  StopRequest stop(ctx.host());
  StopScope stopScope(&stop);

  const int threads = options.threads ? *options.threads : machineThreads();
  const std::optional<WorkerSolvers> solvers =
      threads > 1 ? workerSolvers(ctx.host()) : std::nullopt;

  // Pending pieces, the next one on top: pushing a region's pieces in reverse order gives the
  // pre-order of the recursive examination without growing the native stack.
  std::vector<RestRegion> pending;
  pending.push_back({crA, crb});
  ModeIndex known(P);
  bool first = true;
  ExplorationBudget budget(options);
  while (!pending.empty()) {
    // Workers are brought in once two pieces are pending: an exploration that never has more
    // than one (a model of two regions, say) stays on the calling thread, without their cost.
    if (solvers && pending.size() >= 2)
      return exploreInParallel(ctx, std::move(P), scaled, std::move(pending), options, lpsolver,
                               *solvers, threads, budget, unexplored);
    if (budget.spent(P.n())) {
      if (unexplored != nullptr) unexplored->assign(pending.rbegin(), pending.rend());
      break;
    }
    ctx.reportProgress("exploring", P.n(), static_cast<long>(pending.size()));
    RestRegion piece = std::move(pending.back());
    pending.pop_back();
    ctx.host().checkInterrupt();
    if (!first) checkCounts(entry::mipmain, 1, 5);
    first = false;
    std::vector<RestRegion> rest =
        examine(ctx, P, known, scaled, piece.A, piece.b, options, lpsolver);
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
