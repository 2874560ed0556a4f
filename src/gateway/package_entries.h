// The entries behind the Octave package's helpers (tessela_mld_step, tessela_mld_simulate,
// tessela_hysdel, tessela_check,
// tessela_read, tessela_write, tessela_plot): the MEX file runs one when its first argument is the entry's name, e.g.
// tessela('__mld_step__', S, x, u). They are no part of the exported function table and
// touch no host global.
#pragma once

#include <string_view>
#include <vector>

#include "gateway/function_table.h"

namespace tessela::gateway {

namespace entry {
inline constexpr EntrySpec mldStep{"__mld_step__", 3, 1, "__mld_step__", 1, 1};
inline constexpr EntrySpec mldSimulate{"__mld_simulate__", 3, 1, "__mld_simulate__", 1, 1};
inline constexpr EntrySpec check{"__check__", 3, 1, "__check__", 1, 1};
// tessela('__hysdel__', file or text, parameters (a record or []), eps, is_text) -> S
inline constexpr EntrySpec hysdel{"__hysdel__", 4, 1, "__hysdel__", 1, 1};
// tessela('__read_json__', file) -> the record of the file's JSON object (tessela_read)
inline constexpr EntrySpec readJson{"__read_json__", 1, 1, "__read_json__", 1, 1};
// tessela('__write_json__', file, R) -> true, R written as one JSON object (tessela_write)
inline constexpr EntrySpec writeJson{"__write_json__", 2, 1, "__write_json__", 1, 1};
// tessela('__plot_slice__', P, axes, lo, hi) -> the default slice of tessela_plot
inline constexpr EntrySpec plotSlice{"__plot_slice__", 4, 1, "__plot_slice__", 1, 1};
// tessela('__plot_solids__', P, axes, at, lo, hi) -> the regions' solids of a 3-D view
inline constexpr EntrySpec plotSolids{"__plot_solids__", 5, 1, "__plot_solids__", 1, 1};
}  // namespace entry

const std::vector<LocalEntry>& packageTable();

// The entry of that name, or null.
const LocalEntry* packageEntry(std::string_view name);

// Runs the entry with its count check on a context of its own over `host`.
std::vector<Array> callPackageEntry(Host& host, const LocalEntry& e, int nargout,
                                    const std::vector<Array>& args);

}  // namespace tessela::gateway
