/*
 * Splits what an outer polyhedron has outside an inner one into pieces, one inner facet at a time.
 * Each step stacks a facet on the outer rows, tests whether it cuts them, and if so hands out a
 * copy with that facet reversed; the pieces are then reduced and the empty ones left out. Cutting
 * facets stay in the outer rows, so a step depends on the steps before it. The entry function
 * reads the host arguments and packs the pieces for the host.
 */
#include "poly/getRestRegions.h"

#include "hostapi/error.h"
#include "poly/entry_args.h"
#include "poly/isRedundantRow.h"
#include "poly/polyreduce.h"
#include "poly/row_proofs.h"

namespace tessela {

namespace {
// The checks made with DEBUG_ON, in their order; the inner region must be free of redundant
// rows (its reduction draws random numbers when it has fewer than two rows).
void validate(Context& ctx, const Matrix& startCRA, const Vector& startCRb,
              const Matrix& embeddedCRA, const Vector& embeddedCRb, double lpsolver, int nargin,
              int nargout) {
  // The column counts must agree here even for a region without rows, which is stricter than
  // requireShapes.
  if (nargin != 7 || nargout > 1 || startCRb.size() != startCRA.rows() ||
      embeddedCRb.size() != embeddedCRA.rows() || embeddedCRA.cols() != startCRA.cols())
    throw Error(std::string(text::invalidUse));
  // The reduction leaves redundant rows out of Bt, so a Bt shorter than the input shows that the
  // inner region was not reduced.
  const PolyreduceResult redb = polyreduce(ctx, embeddedCRA, embeddedCRb, lpsolver);
  if (redb.Bt.size() < embeddedCRb.size()) throw Error(std::string(text::innerNotReduced));
}

// Runs with or without DEBUG_ON. An inner region without rows may have any column count, since the
// walk then takes no step.
void requireShapes(const Matrix& startCRA, const Vector& startCRb, const Matrix& embeddedCRA,
                   const Vector& embeddedCRb) {
  auto rows = [](const char* b, const char* A, Index nA, Index nb) {
    if (nA != nb)
      throw Error(format(text::argRows, "getRestRegions", b, A, static_cast<int>(nA),
                         static_cast<int>(nb)));
  };
  rows("startCRb", "startCRA", startCRA.rows(), startCRb.size());
  rows("embeddedCRb", "embeddedCRA", embeddedCRA.rows(), embeddedCRb.size());
  if (embeddedCRA.rows() > 0 && embeddedCRA.cols() != startCRA.cols())
    throw Error(format(text::argColumns, "getRestRegions", "embeddedCRA",
                       static_cast<int>(startCRA.cols()), "startCRA",
                       static_cast<int>(embeddedCRA.cols())));
}

// M must have as many columns as top, also when it has no rows.
Matrix withTopRow(const RowVector& top, const Matrix& M) {
  Matrix out(M.rows() + 1, top.size());
  out << top, M;
  return out;
}

Vector withTopEntry(double top, const Vector& v) {
  Vector out(v.size() + 1);
  out << top, v;
  return out;
}
}  // namespace

// The inner region is held by reference and must outlive the walk; the outer one is copied,
// because step changes it.
FacetWalk::FacetWalk(Context& ctx, const Matrix& startCRA, const Vector& startCRb,
                     const Matrix& embeddedCRA, const Vector& embeddedCRb, double tighteps,
                     double lpsolver, int nargin, int nargout)
    : embeddedCRA_(embeddedCRA),
      embeddedCRb_(embeddedCRb),
      tighteps_(tighteps),
      lpsolver_(lpsolver),
      spare_(ctx.lpsolveMayBeSpared() && !ctx.debugOn()) {
  // Comes before requireShapes, so with DEBUG_ON a size mismatch is reported by the validation's
  // message.
  if (ctx.debugOn())
    validate(ctx, startCRA, startCRb, embeddedCRA, embeddedCRb, lpsolver, nargin, nargout);
  // An outer region with no rows takes its dimension from the facets.
  startCRA_ = startCRA.rows() == 0 ? Matrix(0, embeddedCRA.cols()) : startCRA;
  startCRb_ = startCRb;
  requireShapes(startCRA_, startCRb_, embeddedCRA, embeddedCRb);
}

std::optional<RestRegion> FacetWalk::step(Context& ctx, Index i) {
  startCRA_ = withTopRow(embeddedCRA_.row(i), startCRA_);
  startCRb_ = withTopEntry(embeddedCRb_(i), startCRb_);
  // A facet that a parallel row of the outer region keeps inside (a row the inner region took
  // from it, mostly) is redundant, or the outer rows are empty: either way its LP says non-zero.
  const bool inside = spare_ && dominatedByAnother(startCRA_, startCRb_, 0, redundantWithin);
  // The facet was just put on top, hence row 1, counted from 1. Results 1 and 2 both mean that it
  // yields no piece.
  if (inside || isRedundantRow(ctx, startCRA_, startCRb_, 1, lpsolver_) != 0) {
    // eval() copies the remaining rows out first; without it the assignment would read from the
    // matrix it is resizing.
    startCRA_ = startCRA_.bottomRows(startCRA_.rows() - 1).eval();
    startCRb_ = startCRb_.tail(startCRb_.size() - 1).eval();
    return std::nullopt;
  }
  // A copy, so the outer region keeps the facet in its own direction and later pieces stay on the
  // inner side of it.
  RestRegion candidate{startCRA_, startCRb_};
  candidate.A.row(0) = -candidate.A.row(0);
  // With outer 0 <= x <= 4, inner 1 <= x <= 2 and tighteps 0.01, facet x <= 2 gives -x <= -2.01,
  // the piece from 2.01 to 4. Facet -x <= -1 then gives x <= 0.99, the piece from 0 to 0.99.
  candidate.b(0) = -candidate.b(0) - tighteps_;
  return candidate;
}

std::vector<RestRegion> getRestRegions(Context& ctx, const Matrix& startCRA,
                                       const Vector& startCRb, const Matrix& embeddedCRA,
                                       const Vector& embeddedCRb, double tighteps, bool verbose,
                                       double lpsolver, int nargin, int nargout) {
  FacetWalk walk(ctx, startCRA, startCRb, embeddedCRA, embeddedCRb, tighteps, lpsolver, nargin,
                 nargout);
  std::vector<RestRegion> regions;
  for (Index i = 0; i < walk.facets(); ++i) {
    if (verbose) ctx.printf(text::examiningFacet, static_cast<int>(i + 1));
    const std::optional<RestRegion> candidate = walk.step(ctx, i);
    if (!candidate) continue;
    PolyreduceResult piece = polyreduce(ctx, candidate->A, candidate->b, lpsolver);
    // A facet that cuts can still leave nothing: if the outer region reaches 0.005 past it, that
    // is more than redundantWithin, but a tighteps of 0.01 moves the reversed row beyond the
    // region.
    if (!piece.isemptypoly)
      regions.push_back({std::move(piece.At), std::move(piece.Bt)});
    else
      ctx.display(text::emptyPolyhedron);
  }
  return regions;
}

Array restRegionsToArray(const std::vector<RestRegion>& regions) {
  if (regions.empty()) return Array::text("empty");
  Array out = Array::recordArray(1, regions.size(), {"A", "b"});
  for (std::size_t k = 0; k < regions.size(); ++k) {
    out.setField("A", Array::matrix(regions[k].A), k);
    out.setField("b", Array::column(regions[k].b), k);
  }
  return out;
}

std::vector<Array> getRestRegions_entry(Context& ctx, int nargout,
                                        const std::vector<Array>& args) {
  EntryArgs in("getRestRegions", args);
  // With DEBUG_ON a call with fewer than seven inputs is refused by the validation's message.
  if (args.size() < 7 && ctx.debugOn()) throw Error(std::string(text::invalidUse));
  Matrix startCRA = in.matrix(0, "startCRA");
  const Vector startCRb = in.vector(1, "startCRb");
  const Matrix embeddedCRA = in.matrix(2, "embeddedCRA", startCRA.cols());
  // Width is passed both ways: a 0-by-0 embeddedCRA took its columns from startCRA above, and an
  // outer region without rows takes them from embeddedCRA here. This has to precede the walk,
  // whose validation compares the column counts.
  if (startCRA.rows() == 0) startCRA.resize(0, embeddedCRA.cols());
  const Vector embeddedCRb = in.vector(3, "embeddedCRb");
  // The last three inputs have no fallback, so a short call raises without DEBUG_ON too.
  const double tighteps = in.scalar(4, "tighteps");
  const bool verbose = in.flag(5, "verbose");
  const double lpsolver = in.scalar(6, "lpsolver");
  return {restRegionsToArray(getRestRegions(ctx, startCRA, startCRb, embeddedCRA, embeddedCRb,
                                            tighteps, verbose, lpsolver, in.nargin(), nargout))};
}

}  // namespace tessela
