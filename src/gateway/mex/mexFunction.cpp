// The MEX entry points: mexFunction, which the host calls for each call of tessela, and
// mexLibrary, which returns the library record.
#include <iterator>
#include <string>
#include <vector>

#include "gateway/function_table.h"
#include "gateway/gateway.h"
#include "gateway/mex/mex_host.h"
#include "gateway/mex/mx_array.h"
#include "gateway/mex/unwind.h"
#include "hostapi/constants.h"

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

// One call of tessela; the first output goes to plhs[0] also when nlhs is 0 (the host's ans).
void call(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  tessela::mex::MexHost host;
  const std::vector<Array> out = tessela::gateway::callTessela(
      host, nlhs, [&] { return arguments(nlhs, nrhs, prhs); });
  plhs[0] = tessela::mex::toMx(out.front()).release();
}

}  // namespace

extern "C" {

// The worker threads run the library's code: they end before the host unloads it.
void unloadLibrary() { tessela::gateway::releaseWorkers(); }

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexAtExit(unloadLibrary);
  const char* failure = tessela::mex::runCaught([&] { call(nlhs, plhs, nrhs, prhs); });
  if (failure != nullptr) tessela::mex::raiseHostError(failure);
}

const tessela::gateway::LibraryRecord* mexLibrary() { return &tessela::gateway::libraryRecord(); }

}
