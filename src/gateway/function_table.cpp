/*
 * Finds a function by name, checks its argument counts, runs it and trims its outputs. callEntry
 * searches the exported table first and the local one second; an exported entry without a body is
 * passed to the host through the Context. The tables and the library record are function-local
 * statics, built on first use and read-only afterwards, so the pointers stored in the record stay
 * valid between calls.
 */
#include "gateway/function_table.h"

#include "driver/tessela.h"
#include "explore/mipmain.h"
#include "hostapi/error.h"
#include "merge/region_reduce.h"
#include "poly/getRestRegions.h"
#include "poly/implicit_equalities.h"
#include "poly/isRedundantRow.h"
#include "poly/polycheby.h"
#include "poly/polynormalize.h"
#include "poly/polyreduce.h"
#include "poly/polyunion.h"

namespace tessela::gateway {

namespace {
void noop() {}
}  // namespace

const std::vector<LocalEntry>& localTable() {
  static const std::vector<LocalEntry> table = {
      {entry::mipmain, &mipmain_entry},
      {entry::region_reduce, &region_reduce_entry},
      {entry::getRestRegions, &getRestRegions_entry},
      {entry::isRedundantRow, &isRedundantRow_entry},
      {entry::polycheby, &polycheby_entry},
      {entry::implicit_equalities, &implicit_equalities_entry},
      {entry::polyreduce, &polyreduce_entry},
      {entry::polyunion, &polyunion_entry},
      {entry::polynormalize, &polynormalize_entry},
  };
  return table;
}

const std::vector<TableEntry>& exportedTable() {
  // Building this table calls localTable(), so the local table exists before its address is stored
  // in the first entry.
  static const std::vector<TableEntry> table = {
      {entry::tessela, &tessela_entry, &localTable()},
      {entry::etime, nullptr, nullptr},
      {entry::isfield, nullptr, nullptr},
      {entry::isstruct, nullptr, nullptr},
      {entry::lpsolve, nullptr, nullptr},
      {entry::miqp3_naf, nullptr, nullptr},
  };
  return table;
}

const LibraryRecord& libraryRecord() {
  // The array runtime needs no set-up of its own, and the constant values are compile-time
  // constants: both pairs are kept for the record's shape and do nothing.
  static const std::vector<InitTerminatePair> initTerminate = {{&noop, &noop}, {&noop, &noop}};
  static const LibraryRecord record = {
      1,
      static_cast<int>(exportedTable().size()),
      &exportedTable(),
      static_cast<int>(globalNames.size()),
      &globalNames,
      0,
      static_cast<int>(initTerminate.size()),
      &initTerminate,
  };
  return record;
}

namespace {
std::vector<Array> keepOutputs(std::vector<Array> out, int nargout) {
  // An empty result becomes one default Array, so a caller may take front() without a test.
  if (out.empty()) out.emplace_back();
  // With nargout 0 one output is still kept. With nargout 2, a third output is dropped, but a
  // single output is not padded to two.
  const std::size_t keep = nargout < 1 ? 1 : static_cast<std::size_t>(nargout);
  if (out.size() > keep) out.resize(keep);
  return out;
}
}  // namespace

std::vector<Array> callEntry(Context& ctx, std::string_view name, int nargout,
                             const std::vector<Array>& args) {
  for (const TableEntry& e : exportedTable()) {
    if (e.spec.name != name) continue;
    if (e.body == nullptr) return keepOutputs(ctx.callHost(e.spec, nargout, args), nargout);
    // The check runs before the body, so a wrong count is reported before any work is done.
    checkCounts(e.spec, nargout, static_cast<int>(args.size()));
    return keepOutputs(e.body(ctx, nargout, args), nargout);
  }
  for (const LocalEntry& e : localTable()) {
    if (e.spec.name != name) continue;
    checkCounts(e.spec, nargout, static_cast<int>(args.size()));
    return keepOutputs(e.body(ctx, nargout, args), nargout);
  }
  // Reached when neither table holds the name; the comparison is exact, upper and lower case
  // included.
  throw Error("Undefined function '" + std::string(name) + "'.");
}

}  // namespace tessela::gateway
