// A sampling check of a conversion result: at random points (x, u) of the box, the PWA
// regions that contain the point must give the next state that the MLD inequalities give.
#pragma once

#include <string>
#include <vector>

#include "hostapi/context.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela {

struct SamplingOptions {
  int samples = 500;
  unsigned long seed = 1;
  // A point is skipped when its real coordinates lie closer than this (Euclidean distance, on
  // either side) to a facet of a region that the point is within this distance of: the
  // conversion leaves thin slabs along region facets by design, and the MLD may allow several
  // modes on a switching surface. Binary coordinates take 0 or 1 exactly and are never near.
  double boundaryMargin = 1e-3;
  // Next states agree when they differ by at most tol * (1 + |value|) in every component.
  double stateTol = 1e-6;
  std::string solver{"matlab"};  // name handed to miqp3_naf
  // Lower ends of the box of the real components; empty: -xmax and -umax.
  Vector xmin = {}, umin = {};
  int maxFailuresListed = 10;
  // A check that judged fewer points than this (or than it drew, if it drew fewer) is
  // inconclusive: it has not looked at the record.
  int minJudged = 20;
  // The gap width of a conversion with gaps "close" (relative to the box), or 0: a point held
  // by a region where the MLD has no solution, within this width (times the box's width along
  // the facet) of one of the region's facets, lies in a closed slab and is no fault.
  double gapWidth = 0;
};

struct SamplingReport {
  int drawn = 0;
  int nearBoundary = 0;   // skipped: near a facet of a region (see boundaryMargin)
  int checked = 0;        // drawn - nearBoundary
  int mldInfeasible = 0;  // checked points at which the MLD has no solution
  int coverageGaps = 0;   // MLD feasible, no region contains the point
  int wrongDynamics = 0;  // a containing region's next state differs from the MLD's
  int ambiguous = 0;      // the MLD allows several next states (or an unbounded one)
  int spurious = 0;       // a region contains a point at which the MLD is infeasible
  int coveredInGap = 0;   // such points within the gap width of the region's facet (no fault)
  int overlaps = 0;       // more than one region contains the point
  int overlapsSameDynamics = 0;  // of those, the regions all give one next state (a note only)
  int minJudged = 0;      // the least number of judged points of a conclusive check
  // Modes [xb; ub; delta] met at checked points that no region carries in its logic.
  std::vector<Vector> modesWithoutRegion;
  std::vector<std::string> failures;  // the first few faults, described
  std::vector<std::string> notes;     // the first few findings that are not faults

  // Points judged against the model's dynamics: checked points at which the MLD is feasible.
  int judged() const { return checked - mldInfeasible; }
  bool tooFewJudged() const { return judged() < minJudged; }
  int conflictingOverlaps() const { return overlaps - overlapsSameDynamics; }
  // No fault of any kind, and enough points judged.
  bool passed() const {
    return coverageGaps == 0 && wrongDynamics == 0 && ambiguous == 0 && spurious == 0 &&
           conflictingOverlaps() == 0 && modesWithoutRegion.empty() && !tooFewJudged();
  }
  std::string summary() const;
};

// Binary components of x and u are drawn from {0, 1}, real ones uniformly in
// [-xmax, xmax] and [-umax, umax]. The MLD at a fixed (x, u) is solved with miqp3_naf: one
// feasibility problem, then the least and the largest value of every component of the next
// state that depends on (delta, z).
SamplingReport checkSampling(Context& ctx, const MldSystem& S, const PwaSystem& P,
                             const Vector& xmax, const Vector& umax,
                             const SamplingOptions& options = {});

}  // namespace tessela
