#include "poly/getRestRegions.h"

#include "hostapi/error.h"
#include "poly/entry_args.h"
#include "poly/isRedundantRow.h"
#include "poly/polyreduce.h"

namespace tessela {

namespace {
// The checks made with DEBUG_ON, in their order; the inner region must be free of redundant
// rows (its reduction draws random numbers when it has fewer than two rows).
void validate(Context& ctx, const Matrix& startCRA, const Vector& startCRb,
              const Matrix& embeddedCRA, const Vector& embeddedCRb, double lpsolver, int nargin,
              int nargout) {
  if (nargin != 7 || nargout > 1 || startCRb.size() != startCRA.rows() ||
      embeddedCRb.size() != embeddedCRA.rows() || embeddedCRA.cols() != startCRA.cols())
    throw Error(std::string(text::invalidUse));
  const PolyreduceResult redb = polyreduce(ctx, embeddedCRA, embeddedCRb, lpsolver);
  if (redb.Bt.size() < embeddedCRb.size()) throw Error(std::string(text::innerNotReduced));
}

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

// Facet i goes on top of the outer region; when it cuts, it is reversed and moved out by
// tighteps for the i-th piece, then restored and kept on top for the facets after it.
std::vector<RestRegion> getRestRegions(Context& ctx, const Matrix& startCRAin,
                                       const Vector& startCRbin, const Matrix& embeddedCRA,
                                       const Vector& embeddedCRb, double tighteps, bool verbose,
                                       double lpsolver, int nargin, int nargout) {
  if (ctx.debugOn())
    validate(ctx, startCRAin, startCRbin, embeddedCRA, embeddedCRb, lpsolver, nargin, nargout);
  // An outer region with no rows takes its dimension from the facets.
  Matrix startCRA = startCRAin.rows() == 0 ? Matrix(0, embeddedCRA.cols()) : startCRAin;
  Vector startCRb = startCRbin;
  requireShapes(startCRA, startCRb, embeddedCRA, embeddedCRb);
  std::vector<RestRegion> regions;
  for (Index i = 0; i < embeddedCRb.size(); ++i) {
    if (verbose) ctx.printf(text::examiningFacet, static_cast<int>(i + 1));
    startCRA = withTopRow(embeddedCRA.row(i), startCRA);
    startCRb = withTopEntry(embeddedCRb(i), startCRb);
    const int how = isRedundantRow(ctx, startCRA, startCRb, 1, lpsolver);
    if (how != 0) {
      startCRA = startCRA.bottomRows(startCRA.rows() - 1).eval();
      startCRb = startCRb.tail(startCRb.size() - 1).eval();
      continue;
    }
    startCRA.row(0) = -startCRA.row(0);
    const double aux = startCRb(0);
    startCRb(0) = -aux - tighteps;
    PolyreduceResult piece = polyreduce(ctx, startCRA, startCRb, lpsolver);
    if (!piece.isemptypoly)
      regions.push_back({std::move(piece.At), std::move(piece.Bt)});
    else
      ctx.display(text::emptyPolyhedron);
    startCRA.row(0) = -startCRA.row(0);
    startCRb(0) = aux;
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
  if (startCRA.rows() == 0) startCRA.resize(0, embeddedCRA.cols());
  const Vector embeddedCRb = in.vector(3, "embeddedCRb");
  const double tighteps = in.scalar(4, "tighteps");
  const bool verbose = in.flag(5, "verbose");
  const double lpsolver = in.scalar(6, "lpsolver");
  return {restRegionsToArray(getRestRegions(ctx, startCRA, startCRb, embeddedCRA, embeddedCRb,
                                            tighteps, verbose, lpsolver, in.nargin(), nargout))};
}

}  // namespace tessela
