// A test MEX file over the MEX edge alone (no conversion):
//   out = edge_probe('roundtrip', v)            v through Array and back
//   out = edge_probe('global', name)            the global as MexHost imports it
//   edge_probe('export', name, v)               v exported as the global name
//   c   = edge_probe('call', name, nargout, args...)   MexHost::call, outputs in a cell row
//   r   = edge_probe('rand', rows, cols)        MexHost::rand
//   edge_probe('warning', message)              MexHost::warning
//   edge_probe('throw', kind)                   an exception of that kind ('error', 'bad_alloc',
//                                               'std', 'other') through the unwinding
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gateway/mex/mex_host.h"
#include "gateway/mex/mx_array.h"
#include "gateway/mex/unwind.h"
#include "hostapi/error.h"

namespace {

using tessela::Array;
using tessela::mex::fromMx;
using tessela::mex::toMx;

std::string textArg(int nrhs, const mxArray* prhs[], int k) {
  if (k >= nrhs) throw tessela::Error("edge_probe: input " + std::to_string(k + 1) + " missing");
  return fromMx(prhs[k], "input " + std::to_string(k + 1)).textValue();
}

void probe(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const std::string what = textArg(nrhs, prhs, 0);
  tessela::mex::MexHost host;
  Array out;
  if (what == "roundtrip") {
    out = fromMx(nrhs > 1 ? prhs[1] : nullptr, "the argument v");
  } else if (what == "global") {
    out = host.importGlobal(textArg(nrhs, prhs, 1));
  } else if (what == "export") {
    host.exportGlobal(textArg(nrhs, prhs, 1), fromMx(prhs[2], "the argument v"));
  } else if (what == "call") {
    std::vector<Array> args;
    for (int k = 3; k < nrhs; ++k) args.push_back(fromMx(prhs[k], "an input"));
    const int n = static_cast<int>(fromMx(prhs[2], "nargout").scalarValue());
    out = Array::cellRow(host.call(textArg(nrhs, prhs, 1), n, args));
  } else if (what == "rand") {
    out = Array::matrix(host.rand(static_cast<tessela::Index>(fromMx(prhs[1], "rows").scalarValue()),
                                  static_cast<tessela::Index>(fromMx(prhs[2], "cols").scalarValue())));
  } else if (what == "warning") {
    host.warning(textArg(nrhs, prhs, 1));
  } else if (what == "throw") {
    const std::string kind = textArg(nrhs, prhs, 1);
    if (kind == "error") throw tessela::Error("the library's own message, 100% exact");
    if (kind == "bad_alloc") throw std::bad_alloc();
    if (kind == "std") throw std::logic_error("a logic error");
    throw 42;
  } else {
    throw tessela::Error("edge_probe: unknown request " + what);
  }
  if (nlhs > 0 || what != "export") plhs[0] = toMx(out).release();
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const char* failure = tessela::mex::runCaught([&] { probe(nlhs, plhs, nrhs, prhs); });
  if (failure != nullptr) tessela::mex::raiseHostError(failure);
}
