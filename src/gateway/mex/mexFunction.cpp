// The MEX entry points: mexFunction, which the host calls for each call of tessela, and
// mexLibrary, which returns the library record.
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "gateway/function_table.h"
#include "gateway/gateway.h"
#include "gateway/mex/host_signal.h"
#include "gateway/mex/mex_host.h"
#include "gateway/mex/mx_array.h"
#include "gateway/mex/unwind.h"
#include "gateway/package_entries.h"
#include "hostapi/constants.h"
#include "hostapi/error.h"

namespace {

using tessela::Array;

// The inputs as library values, read after the globals are imported. When the counts already
// fail the check, the values are not read, so the count message comes first whatever they hold.
std::vector<Array> arguments(int nlhs, int nrhs, const mxArray* prhs[]) {
  static const char* const names[] = {"S", "xmax", "umax", "options"};
  const tessela::EntrySpec& spec = tessela::entry::tessela;
  std::vector<Array> args(static_cast<std::size_t>(nrhs));
  if (nlhs > spec.maxOutputs || nrhs > spec.maxInputs) return args;
  for (int k = 0; k < nrhs && k < static_cast<int>(std::size(names)); ++k)
    args[static_cast<std::size_t>(k)] =
        tessela::mex::fromMx(prhs[k], std::string("the argument ") + names[k]);
  return args;
}

// The package entry named by a text first argument, or null for a call of tessela itself.
const tessela::gateway::LocalEntry* packageEntry(int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1 || !mxIsChar(prhs[0])) return nullptr;
  char* name = mxArrayToString(prhs[0]);
  if (name == nullptr) return nullptr;
  const tessela::gateway::LocalEntry* e = tessela::gateway::packageEntry(name);
  mxFree(name);
  return e;
}

// For a call that gave options as name/value pairs (tessela(S, 10, 1, 'quiet', 1)), what to
// write instead, said after the count message; empty for any other call.
std::string nameValueHint(int nrhs, const mxArray* prhs[]) {
  if (nrhs <= tessela::entry::tessela.maxInputs || !mxIsChar(prhs[3])) return "";
  char* given = mxArrayToString(prhs[3]);
  if (given == nullptr) return "";
  const std::string name = given;
  mxFree(given);
  bool option = false;
  for (std::string_view field : tessela::optionFields) option = option || name == field;
  if (!option) return "";
  return " Options go in a record as the fourth argument, not in name/value pairs: tessela(S, xmax, umax, "
         "struct('" + name + "', value)).";
}

// One call of tessela; the first output goes to plhs[0] also when nlhs is 0 (the host's ans).
void call(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  tessela::mex::MexHost host;
  std::vector<Array> out;
  if (const tessela::gateway::LocalEntry* e = packageEntry(nrhs, prhs)) {
    std::vector<Array> args;
    for (int k = 1; k < nrhs; ++k) {
      const std::size_t at = static_cast<std::size_t>(k - 1);
      args.push_back(tessela::mex::fromMx(
          prhs[k], at < e->argNames.size() ? std::string(e->argNames[at])
                                           : "the argument " + std::to_string(k)));
    }
    out = tessela::gateway::callPackageEntry(host, *e, nlhs, args);
  } else {
    try {
      out = tessela::gateway::callTessela(host, nlhs, [&] { return arguments(nlhs, nrhs, prhs); });
    } catch (const tessela::Error& failure) {
      const std::string hint = nameValueHint(nrhs, prhs);
      if (hint.empty()) throw;  // as it is, of whatever kind
      throw tessela::Error(failure.what() + hint);
    }
  }
  plhs[0] = tessela::mex::toMx(std::move(out.front())).release();
}

}  // namespace

extern "C" {

// The worker threads run the library's code: they end before the host unloads it.
void unloadLibrary() { tessela::gateway::releaseWorkers(); }

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexAtExit(unloadLibrary);
  const char* failure = tessela::mex::runCaught([&] { call(nlhs, plhs, nrhs, prhs); });
  if (failure == nullptr) return;
  tessela::mex::raiseKeptHostException();
  tessela::mex::raiseHostError(failure);
}

const tessela::gateway::LibraryRecord* mexLibrary() { return &tessela::gateway::libraryRecord(); }

}
