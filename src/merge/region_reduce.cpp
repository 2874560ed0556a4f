#include "merge/region_reduce.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hostapi/error.h"
#include "merge/dynamics_filter.h"
#include "poly/polyunion.h"

namespace tessela {

namespace {

// [A B f; AL BL fL]: the real-state update above the binary-state update.
Matrix dynamics(const PwaRegion& r) {
  const Index nr = r.A.rows(), nb = r.AL.rows();
  const Index cx = r.A.cols(), cu = r.B.cols();
  const bool fits = r.B.rows() == nr && r.f.size() == nr && r.BL.rows() == nb &&
                    r.fL.size() == nb && (nb == 0 || (r.AL.cols() == cx && r.BL.cols() == cu));
  if (!fits) throw Error(std::string(text::dynamicsMismatch));
  Matrix m(nr + nb, cx + cu + 1);
  m.block(0, 0, nr, cx) = r.A;
  m.block(0, cx, nr, cu) = r.B;
  m.block(0, cx + cu, nr, 1) = r.f;
  m.block(nr, 0, nb, cx) = r.AL;
  m.block(nr, cx, nb, cu) = r.BL;
  m.block(nr, cx + cu, nb, 1) = r.fL;
  return m;
}

// [a b] as the host forms it: a 0-by-0 operand is skipped, otherwise the row counts must
// agree (an Error with `mismatch`, which a join attempt turns into a refusal).
Matrix hstack(const Matrix& a, const Matrix& b, std::string_view mismatch) {
  if (a.rows() == 0 && a.cols() == 0) return b;
  if (b.rows() == 0 && b.cols() == 0) return a;
  if (a.rows() != b.rows()) throw Error(std::string(mismatch));
  Matrix m(a.rows(), a.cols() + b.cols());
  m << a, b;
  return m;
}

Array indexColumn(const std::vector<int>& indices) {
  if (indices.empty()) return Array();
  Vector v(static_cast<Index>(indices.size()));
  for (std::size_t k = 0; k < indices.size(); ++k)
    v(static_cast<Index>(k)) = indices[k] + 1;
  return Array::column(v);
}

Array indexCells(const std::vector<std::vector<int>>& lists) {
  std::vector<Array> cells;
  for (const auto& l : lists) cells.push_back(indexColumn(l));
  return Array::cellRow(std::move(cells));
}

// The test of sameDynamics on the two stacked updates.
bool sameStackedDynamics(const Matrix& da, const Matrix& db, double tighteps) {
  if (da.rows() != db.rows() || da.cols() != db.cols())
    throw Error(std::string(text::dynamicsMismatch));
  if (da.size() == 0) return 0 <= tighteps;
  // Every row sum within tighteps, so that a NaN anywhere makes the dynamics differ.
  return ((da - db).cwiseAbs().rowwise().sum().array() <= tighteps).all();
}

// Each region's stacked update, built the first time it is compared (so that a region whose
// parts do not fit fails at the same comparison as before) and kept: joins leave it unchanged.
class DynamicsCache {
 public:
  explicit DynamicsCache(const PwaSystem& P) : P_(P), built_(P.regions.size()) {}
  const Matrix& of(int i) {
    std::optional<Matrix>& m = built_[static_cast<std::size_t>(i)];
    if (!m) m = dynamics(P_.regions[static_cast<std::size_t>(i)]);
    return *m;
  }
  // Every region's update when all of them can be built, for the candidate filter; nothing
  // when one cannot (the scan then meets its Error where it always did).
  std::optional<std::vector<const Matrix*>> all() {
    try {
      std::vector<const Matrix*> out;
      for (int i = 0; i < static_cast<int>(built_.size()); ++i) out.push_back(&of(i));
      return out;
    } catch (const Error&) {
      return std::nullopt;
    }
  }

 private:
  const PwaSystem& P_;
  std::vector<std::optional<Matrix>> built_;
};

// The partners region i is compared with, in scan order: those the filter leaves, or every
// later region without one. A pair the filter drops would fail the comparison.
std::vector<int> partners(const std::optional<DynamicsFilter>& filter, int i, int nR) {
  if (filter) return filter->candidates(i);
  std::vector<int> all;
  for (int j = i + 1; j < nR; ++j) all.push_back(j);
  return all;
}

}  // namespace

bool sameDynamics(const PwaRegion& a, const PwaRegion& b, double tighteps) {
  return sameStackedDynamics(dynamics(a), dynamics(b), tighteps);
}

RegionReduceResult region_reduce(Context& ctx, PwaSystem P, const ConversionOptions& options,
                                 bool announce) {
  const std::optional<double> lpsolver = lpsolverCode(options.solver);
  if (!lpsolver) throw Error(format(text::unknownSolver, options.solver.c_str()));
  const int nR = P.n();
  std::vector<std::vector<int>> same(static_cast<std::size_t>(nR));
  std::vector<std::vector<int>> samegain(static_cast<std::size_t>(nR));
  std::vector<bool> out(static_cast<std::size_t>(nR), false);  // joined into another region
  DynamicsCache dyn(P);
  std::optional<DynamicsFilter> filter;
  if (const std::optional<std::vector<const Matrix*>> all = dyn.all())
    filter = DynamicsFilter::build(*all, options.tighteps);

  for (int i = 0; i < nR; ++i) {
    ctx.host().checkInterrupt();
    ctx.reportProgress("merging", nR, nR - i);
    if (out[static_cast<std::size_t>(i)]) continue;
    PwaRegion& ri = P.regions[static_cast<std::size_t>(i)];
    for (int j : partners(filter, i, nR)) {
      if (out[static_cast<std::size_t>(j)]) continue;
      const PwaRegion& rj = P.regions[static_cast<std::size_t>(j)];
      const Matrix& di = dyn.of(i);
      if (!sameStackedDynamics(di, dyn.of(j), options.tighteps)) continue;
      samegain[static_cast<std::size_t>(i)].push_back(j);
      if (announce) ctx.display(format(text::sameDynamics, i + 1, j + 1));
      try {
        checkCounts(entry::polyunion, 2, 8);
        const PolyunionResult u =
            polyunion(ctx, hstack(ri.Hx, ri.Hu, text::regionPartsMismatch), ri.K,
                      hstack(rj.Hx, rj.Hu, text::regionPartsMismatch), rj.K, *lpsolver, true,
                      options.tighteps, true);
        Matrix logic = hstack(ri.logic, rj.logic, text::logicHeightsMismatch);
        const Index nx = ri.Hx.cols();
        ri.K = u.B3;
        ri.Hx = u.A3.leftCols(nx);
        ri.Hu = u.A3.rightCols(u.A3.cols() - nx);
        ri.logic = std::move(logic);
        out[static_cast<std::size_t>(j)] = true;
        same[static_cast<std::size_t>(i)].push_back(j);
        if (announce) ctx.display(format(text::regionsJoined, i + 1, j + 1));
      } catch (const Error&) {
        // A refused join: the pair stays apart.
      }
    }
  }

  RegionReduceResult res;
  res.P1.dims = P.dims;
  for (int i = 0; i < nR; ++i) {
    if (out[static_cast<std::size_t>(i)]) continue;
    res.P1.regions.push_back(std::move(P.regions[static_cast<std::size_t>(i)]));
    res.same1.push_back(same[static_cast<std::size_t>(i)]);
    res.samegain1.push_back(samegain[static_cast<std::size_t>(i)]);
  }
  return res;
}

std::vector<Array> region_reduce_entry(Context& ctx, int, const std::vector<Array>& args) {
  if (args.empty()) throw Error(std::string(text::notEnoughInputArguments));
  const PwaSystem P = pwaFromArray(args[0]);
  const ConversionOptions options = readOptions(args.size() > 1 ? args[1] : Array());
  RegionReduceResult r = region_reduce(ctx, P, options);
  return {pwaToArray(r.P1), indexCells(r.same1), indexCells(r.samegain1)};
}

}  // namespace tessela
