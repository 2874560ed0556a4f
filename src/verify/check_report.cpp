/*
 * Turns the counts of a sampling report into readable text, a verdict and an exit status. The
 * counts and listed findings are streamed first, then a chain of rules picks the verdict, which
 * becomes the last line of the text.
 */
#include "verify/check_report.h"

#include <sstream>

#include "hostapi/context.h"

namespace tessela {

CheckOutcome checkOutcome(const SamplingReport& r, const CheckTerms& terms) {
  // Points near a region facet were skipped, so a gap here is a hole, not a slab.
  const int feasible = r.judged();
  // The cast keeps the division from truncating to 0, and no judged points give 0 instead of a
  // division by zero. With 2 gaps in 50 judged points the share is 0.04: it passes a limit of
  // 0.04, since only a larger share fails, but not one of 0.01.
  const double uncovered = feasible > 0 ? static_cast<double>(r.coverageGaps) / feasible : 0.0;
  const bool tooMuchUncovered = uncovered > terms.maxUncovered;
  std::ostringstream os;
  os << "Sampling check: " << r.drawn << " points (seed " << terms.seed << ")\n"
     << "  checked               " << r.checked << " (" << r.nearBoundary
     << " near a region boundary skipped, MLD infeasible at " << r.mldInfeasible << ")\n"
     << "  judged                " << feasible << " where the MLD is feasible (at least " << r.minJudged
     << " needed)\n"
     << "  coverage gaps         " << r.coverageGaps << "\n"
     << "  uncovered share       " << format("%.4g", uncovered) << " of " << feasible
     << " feasible points (at most " << format("%g", terms.maxUncovered) << " allowed)\n"
     << "  wrong dynamics        " << r.wrongDynamics << "\n"
     << "  overlaps              " << r.overlaps;
  if (r.overlapsSameDynamics > 0)
    os << " (" << r.overlapsSameDynamics << " with the same dynamics: a note, not a fault)";
  // Ends the overlaps line, which was left open for the optional remark above.
  os << "\n"
     << "  ambiguous             " << r.ambiguous << "\n"
     << "  spurious              " << r.spurious << "\n";
  if (terms.gapWidth > 0)
    os << "  covered in gaps       " << r.coveredInGap << " (where the model is infeasible, within the gap width)\n";
  os << "  modes without region  " << r.modesWithoutRegion.size() << "\n";
  for (const std::string& f : r.failures) os << "  - " << f << "\n";
  for (const std::string& n : r.notes) os << "  note: " << n << "\n";
  if (r.tooFewJudged())
    os << "  too few points judged: of " << r.drawn << " drawn, " << r.nearBoundary
       << " lie near a region boundary and the MLD has no solution at " << r.mldInfeasible
       << "; give the box the model holds in (" << terms.boxSettings << ") or draw more points ("
       << terms.samplesSetting << ")\n";
  CheckOutcome out;
  // The first rule that matches decides, so the order sets the priority: a run with wrong dynamics
  // and too few judged points returns 1, not the inconclusive status. The last branch also returns
  // 0, although passed() is false there, and its wording sends the reader to the listed faults.
  if (r.wrongDynamics > 0) out = {"", "FAILED (wrong dynamics)", 1};
  else if (r.conflictingOverlaps() > 0) out = {"", "FAILED (regions with different dynamics overlap)", 1};
  else if (tooMuchUncovered) out = {"", "FAILED (points in no region; see " + terms.uncoveredSetting + ")", 1};
  else if (r.tooFewJudged())
    out = {"", format("FAILED (too few points judged: %d, at least %d needed)", r.judged(), r.minJudged),
           checkInconclusiveStatus};
  else if (r.passed()) out = {"", "passed", 0};
  else out = {"", "passed for the dynamics; see the faults above", 0};
  os << "Result: " << out.verdict << "\n";
  // Filled in last because each branch above replaces `out` as a whole, with an empty text.
  out.text = os.str();
  return out;
}

}  // namespace tessela
