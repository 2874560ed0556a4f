/*
 * Finds the binary mode nearest to the point xu = [x; u] within a region. mode_search first tries
 * to read the mode from the model's rows, when the context lets the solver be spared. If that
 * gives nothing, solveModeMilp builds the MILP, solves it and rounds the binary parts of the
 * minimiser. Two process-wide counters, shared by all threads, record which way was taken.
 */
#include "explore/mode_search.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "explore/mode_at_centre.h"
#include "explore/model_entries.h"
#include "explore/options.h"
#include "hostapi/error.h"
#include "hostapi/solver_step.h"

namespace tessela {

ModeMilp buildModeMilp(const MldSystem& S, const Matrix& crA, const Vector& crb,
                       const Vector& xu) {
  const Index nx = S.nx, nu = S.nu, nd = S.nd, nz = S.nz, ne = S.ne;
  const Index N = nx + nu + nd + nz + 1;
  const Index t = N - 1;
  const Index rows = 2 * (nx + nu) + ne + crA.rows();
  ModeMilp m;
  m.FF = Vector::Zero(N);
  m.FF(t) = 1;
  m.BB = Vector::Zero(rows);

  // The entries are gathered block by block, each block column by column (the order in which
  // the dense matrices are stored), then placed row by row; within a row the columns ascend.
  struct Entry {
    Index row, col;
    double value;
  };
  std::vector<Entry> entries;
  auto block = [&](const Matrix& E, Index row0, Index col0, bool negated) {
    for (Index k = 0; k < E.cols(); ++k)
      for (Index i = 0; i < E.rows(); ++i) {
        // The zero test looks at the sign too: a +0 of a negated block becomes -0 here and is
        // stored as an entry.
        const double v = negated ? -E(i, k) : E(i, k);
        if (!isPositiveZero(v)) entries.push_back({row0 + i, col0 + k, v});
      }
  };

  // First row of the block being written; each block moves it on by its own height.
  Index r = 0;
  // Blocks 1 and 2: [x; u] - xu <= t; blocks 3 and 4: -[x; u] + xu <= t.
  for (int sign : {1, -1}) {
    for (Index k = 0; k < nx + nu; ++k, ++r) {
      // Together the two signs force t >= |v(k) - xu(k)| for each k, so minimising t minimises the
      // largest deviation. With nx + nu = 3, rows 0 to 2 hold v(k) - t <= xu(k) and rows 3 to 5
      // hold -v(k) - t <= -xu(k).
      entries.push_back({r, k, static_cast<double>(sign)});
      entries.push_back({r, t, -1.0});
      m.BB(r) = sign * xu(k);
    }
  }
  // Block 5: -E4 x - E1 u + E2 delta + E3 z <= E5.
  block(S.E4, r, 0, true);
  block(S.E1, r, nx, true);
  block(S.E2, r, nx + nu, false);
  // E3 from the entries of its rows, read once per exploration.
  const std::shared_ptr<const SparseRows> z = auxEntries(S);
  // E3 shares its rows with the three blocks before it and lies to their right, so it must be
  // gathered after them for the columns of a row to ascend.
  for (Index i = 0; i < z->rows(); ++i)
    for (SparseRows::InnerIterator it(*z, i); it; ++it)
      entries.push_back({r + i, nx + nu + nd + it.col(), it.value()});
  m.BB.segment(r, ne) = S.E5;
  r += ne;
  // Block 6: the region.
  block(crA, r, 0, false);
  m.BB.segment(r, crA.rows()) = crb;

  // A counting sort by row: start[i] becomes the position of row i's first entry. Rows with 2, 0
  // and 3 entries give start = 0, 2, 2, 5.
  std::vector<Index> start(static_cast<std::size_t>(rows) + 1, 0);
  for (const Entry& e : entries) ++start[static_cast<std::size_t>(e.row) + 1];
  for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i) start[i + 1] += start[i];
  std::vector<std::size_t> byRow(entries.size());
  // One write cursor per row. Entries of a row keep the order in which they were gathered, which
  // is what makes their columns ascend without a second sort.
  std::vector<Index> next(start.begin(), start.end() - 1);
  for (std::size_t p = 0; p < entries.size(); ++p)
    byRow[static_cast<std::size_t>(next[static_cast<std::size_t>(entries[p].row)]++)] = p;
  m.AA.resize(rows, N);
  m.AA.reserve(static_cast<Index>(entries.size()));
  for (Index i = 0; i < rows; ++i) {
    // startVec is needed for empty rows too, in ascending order, and insertBack relies on each
    // column being larger than the one before it in the row.
    m.AA.startVec(i);
    for (Index q = start[static_cast<std::size_t>(i)]; q < start[static_cast<std::size_t>(i) + 1]; ++q) {
      const Entry& e = entries[byRow[static_cast<std::size_t>(q)]];
      m.AA.insertBack(i, e.col) = e.value;
    }
  }
  m.AA.finalize();

  // Real states come before binary ones, and binary inputs are directly followed by delta, so two
  // ranges suffice. With nx = 3, nxr = 2, nu = 2, nur = 1 and nd = 2, ivar is 3, 5, 6, 7; z and t
  // stay continuous.
  for (Index k = S.nxr + 1; k <= nx; ++k) m.ivar.push_back(k);
  for (Index k = nx + S.nur + 1; k <= nx + nu + nd; ++k) m.ivar.push_back(k);
  return m;
}

Vector Mode::logic() const {
  Vector out(xl.size() + ul.size() + delta.size());
  out << xl, ul, delta;
  return out;
}

namespace {

// Relaxed increments are enough, since no other data is published through these counts.
std::atomic<long> answeredFromRows{0}, answeredByMilp{0};

// TESSELA_MODE_SEARCH_VERIFY=1 solves the MILP also where the rows give its answer, and
// raises an error when the two differ (for the tests).
bool verifyShortcut() {
  const char* v = std::getenv("TESSELA_MODE_SEARCH_VERIFY");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

std::string logicText(const std::optional<Mode>& mode) {
  if (!mode) return "no mode";
  std::string out = "[";
  const Vector l = mode->logic();
  for (Index k = 0; k < l.size(); ++k) out += (k ? " " : "") + format("%g", l(k));
  return out + "]";
}

std::optional<Mode> solveModeMilp(Context& ctx, const MldSystem& S, const Matrix& crA,
                                  const Vector& crb, const Vector& xu,
                                  const std::string& solver) {
  // Counted before the solve, so a search that ends without a mode or with an error is included,
  // as is a verifying solve.
  answeredByMilp.fetch_add(1, std::memory_order_relaxed);
  const ModeMilp milp = buildModeMilp(S, crA, crb, xu);
  const SolverStep step("mode_search");
  const MilpResult res = ctx.miqp3_naf(milp.FF, milp.AA, milp.BB, milp.ivar, solver);
  if (res.flag == 5 || res.flag == 7) return std::nullopt;
  const Index nx = S.nx, nu = S.nu;
  // The segments below are cut at fixed offsets, so a point of another length must be refused
  // first.
  if (res.xmin.size() != milp.FF.size())
    throw Error(format(text::milpPointSize, static_cast<int>(res.xmin.size()),
                       static_cast<int>(milp.FF.size())));
  Mode mode;
  // Rounding turns a solver's 0.9999998 into exactly 1, so that modes can be compared with == and
  // !=.
  mode.xl = roundHalfAway(res.xmin.segment(S.nxr, S.nxb));
  mode.ul = roundHalfAway(res.xmin.segment(nx + S.nur, S.nub));
  mode.delta = roundHalfAway(res.xmin.segment(nx + nu, S.nd));
  return mode;
}

}  // namespace

std::optional<Mode> mode_search(Context& ctx, const MldSystem& S, const Matrix& crA,
                                const Vector& crb, const Vector& xu, const std::string& solver) {
  // Checked before the shortcut, so an unsupported name is refused even where the rows would give
  // the answer.
  requireModeSearchSolver(solver);
  if (ctx.miqp3MayBeSpared()) {
    std::optional<Mode> mode = modeAtCentre(S, crA, crb, xu);
    if (mode) {
      if (verifyShortcut()) {
        const std::optional<Mode> solved = solveModeMilp(ctx, S, crA, crb, xu, solver);
        if (!solved || solved->logic() != mode->logic())
          throw Error("mode_search: the mode read from the rows, " + logicText(mode) +
                      ", is not the MILP's, " + logicText(solved) + ".");
      }
      // Reached after any verification, so a mismatch is not counted as an answer from the rows.
      answeredFromRows.fetch_add(1, std::memory_order_relaxed);
      return mode;
    }
  }
  return solveModeMilp(ctx, S, crA, crb, xu, solver);
}

ModeSearchCounts modeSearchCounts() {
  // The counters are loaded one after the other; while searches are running the pair need not
  // belong to one instant.
  return {answeredFromRows.load(std::memory_order_relaxed),
          answeredByMilp.load(std::memory_order_relaxed)};
}

}  // namespace tessela
