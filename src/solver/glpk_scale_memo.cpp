/*
 * Keeps the scaling factors of recently scaled matrices in a ring of slots, one ring per thread.
 * On a miss in find, slotFor hands out a slot, scaleProblem fills it and keep makes it visible; a
 * slot that never reaches keep is not matched and is handed out again.
 */
#include "solver/glpk_scale_memo.h"

#include <glpk.h>

#include <algorithm>
#include <iterator>

namespace tessela::glpk {

namespace {

// The number of GLPK rows loadRows makes of `rows` (one free row when there is none).
int glpkRows(const Rows& rows) { return rows.m == 0 ? 1 : rows.m; }

}  // namespace

const ScaleFactors* ScaleMemo::find(const Rows& rows) const {
  // GLPK's triplet arrays start at index 1, so nnz = 3 means four elements; the unused element 0
  // is stored and compared with the rest.
  const auto count = static_cast<std::size_t>(rows.nnz) + 1;
  for (const Entry& e : entries_) {
    if (!e.used || e.m != rows.m || e.n != rows.n || e.ar.size() != count) continue;
    // From the last triplet: problems that differ, differ in their last rows (the region's).
    const auto last = [count](const auto* p) { return std::reverse_iterator(p + count); };
    if (std::equal(e.ar.rbegin(), e.ar.rend(), last(rows.ar)) &&
        std::equal(e.ja.rbegin(), e.ja.rend(), last(rows.ja)) &&
        std::equal(e.ia.rbegin(), e.ia.rend(), last(rows.ia)))
      return &e.factors;
  }
  return nullptr;
}

ScaleFactors& ScaleMemo::slotFor(const Rows& rows) {
  Entry& e = entries_[next_];
  const auto count = static_cast<std::size_t>(rows.nnz) + 1;
  // Cleared before anything is overwritten, so that if filling the slot fails, find cannot pair
  // the new triplets with stale or partial factors.
  e.used = false;
  e.m = rows.m;
  e.n = rows.n;
  e.ia.assign(rows.ia, rows.ia + count);
  e.ja.assign(rows.ja, rows.ja + count);
  e.ar.assign(rows.ar, rows.ar + count);
  e.factors.rii.resize(static_cast<std::size_t>(glpkRows(rows)));
  e.factors.sjj.resize(static_cast<std::size_t>(rows.n));
  pending_ = true;
  return e.factors;
}

void ScaleMemo::keep() {
  if (!pending_) return;
  entries_[next_].used = true;
  // Advances only here, so an abandoned slot costs no other entry; after slot 7 comes slot 0.
  next_ = (next_ + 1) % entries_.size();
  pending_ = false;
}

ScaleMemo& threadScaleMemo() {
  thread_local ScaleMemo memo;
  return memo;
}

void scaleProblem(glp_prob* problem, const ScaleFactors* known, ScaleFactors* out) {
  const int m = glp_get_num_rows(problem), n = glp_get_num_cols(problem);
  // `known` wins over `out`, which is then left untouched. Either must hold at least m row and n
  // column factors, since the loops do not check sizes.
  if (known != nullptr) {
    for (int i = 1; i <= m; ++i) glp_set_rii(problem, i, known->rii[static_cast<std::size_t>(i - 1)]);
    for (int j = 1; j <= n; ++j) glp_set_sjj(problem, j, known->sjj[static_cast<std::size_t>(j - 1)]);
    return;
  }
  glp_scale_prob(problem, GLP_SF_AUTO);
  if (out == nullptr) return;
  for (int i = 1; i <= m; ++i) out->rii[static_cast<std::size_t>(i - 1)] = glp_get_rii(problem, i);
  for (int j = 1; j <= n; ++j) out->sjj[static_cast<std::size_t>(j - 1)] = glp_get_sjj(problem, j);
}

}  // namespace tessela::glpk
