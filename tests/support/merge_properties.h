// Planar PWA fixtures (one real state x, one real input u) and the properties every merge
// result must have against the regions it came from.
#pragma once

#include "hostapi/context.h"
#include "model/pwa.h"

namespace tessela::testing {

// The box x0 <= x <= x1, u0 <= u <= u1 with update x+ = a x + u and logic column [label].
PwaRegion box(double x0, double x1, double u0, double u1, double a, double label);

// A record of planar regions with its dimensions set.
PwaSystem planar(std::vector<PwaRegion> regions);

// At sample points of the box lo <= z <= hi away from every region row: the merged regions
// are disjoint, a point lies in a merged region exactly when it lies in an input region, with
// the same dynamics (tighteps 1e-6) and that region's mode in its logic; every row of a region
// the merge changed is needed; no two merged regions share an interior (LP).
void expectFaithfulMerge(Context& ctx, const PwaSystem& before, const PwaSystem& after,
                         double slab, const Vector& lo, const Vector& hi, int samples = 4000);
// The same over [-1, 11] x [-1, 4], where the planar fixtures lie.
void expectFaithfulMerge(Context& ctx, const PwaSystem& before, const PwaSystem& after,
                         double slab);

}  // namespace tessela::testing
