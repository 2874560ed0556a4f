// The rest partition on a worker: the facet walk in order, the reduction of each candidate
// piece as a task of its own.
#pragma once

#include <vector>

#include "explore/examination.h"
#include "explore/worker_context.h"

namespace tessela {

// getRestRegions(crA, crb, found's newCRA, newCRb, ...) with the reductions run in parallel.
// `journal` receives the facet lines, the empty-piece lines, the draws and the first error in
// the order the sequential partition makes them; the pieces are complete only without error.
// Throws NeedsHost when a step needs the host.
std::vector<RestRegion> parallelRestPieces(const WorkerSetup& setup, Journal& journal,
                                           const Matrix& crA, const Vector& crb,
                                           const ModeFound& found,
                                           const ConversionOptions& options, double lpsolver);

}  // namespace tessela
