// The library record: the exported function table (tessela and the host functions it calls
// by name), the local table of tessela's own functions, the global table and the
// initialise/terminate pairs.
#pragma once

#include <string_view>
#include <vector>

#include "hostapi/constants.h"
#include "hostapi/context.h"

namespace tessela::gateway {

// Gateway form of an entry's body: nargout, inputs given (nargin = args.size()) -> outputs,
// of which the first is always present.
using EntryFunction = std::vector<Array> (*)(Context& ctx, int nargout,
                                             const std::vector<Array>& args);

struct LocalEntry {
  EntrySpec spec;
  EntryFunction body;
  // The names the host gives the inputs in its messages ("R.f must be ..."), where it has them.
  std::vector<std::string_view> argNames = {};
};

struct TableEntry {
  EntrySpec spec;
  EntryFunction body;  // nullptr for a host-call entry: the call goes to the host by name
  const std::vector<LocalEntry>* local;
};

struct InitTerminatePair {
  void (*initialise)();
  void (*terminate)();
};

struct LibraryRecord {
  int version;
  int exportedCount;
  const std::vector<TableEntry>* exported;
  int globalCount;
  const std::array<std::string_view, 7>* globals;
  int importedCount;  // 0: no imported-function table
  int initTerminateCount;
  const std::vector<InitTerminatePair>* initTerminate;
};

const std::vector<TableEntry>& exportedTable();
const std::vector<LocalEntry>& localTable();
const LibraryRecord& libraryRecord();

// Step group B (and C for host-call entries): the entry `name` of the exported or the local
// table, with its count check, body or host call, and the output rule (the first output is
// always kept, output k >= 2 only when k <= nargout).
std::vector<Array> callEntry(Context& ctx, std::string_view name, int nargout,
                             const std::vector<Array>& args);

}  // namespace tessela::gateway
