/*
 * Carries out the library's requests to the host over the MEX interface. Values pass through toMx
 * on the way out and fromMx on the way back, and functions called by name go through
 * callHostTrapped, so that a failure arrives as an Error. call() tries the two GLPK-backed solver
 * functions first, and other names go to the host. clock and rand use call() too and check the
 * shape of the answer before handing it on.
 */
#include "gateway/mex/mex_host.h"

#include "gateway/mex/host_call.h"
#include "gateway/mex/host_signal.h"
#include "gateway/mex/mx_array.h"
#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"
#include "hostapi/warning_ids.h"
#include "solver/glpk_solvers.h"

namespace tessela::mex {

namespace {

MxPtr mxText(std::string_view s) { return toMx(Array::text(s)); }

}  // namespace

MexHost::MexHost() : lpsolve_(makeGlpkLpsolve()), miqp3_naf_(makeGlpkMiqp3Naf()) {}

void MexHost::print(std::string_view s) {
  // mexPrintf stops at a NUL; the pieces between NULs are printed in turn.
  while (!s.empty()) {
    const std::size_t end = s.find('\0');
    const std::string_view piece = s.substr(0, end);
    // A string_view need not end in a NUL, so the precision limits how far mexPrintf reads.
    if (!piece.empty()) mexPrintf("%.*s", static_cast<int>(piece.size()), piece.data());
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
}

void MexHost::warning(std::string_view message) {
  std::vector<MxPtr> args;
  args.push_back(mxText(warningId(message)));
  // The message travels as data for this format, so a percent sign in it is shown as it stands
  // instead of starting a conversion.
  args.push_back(mxText("%s"));
  args.push_back(mxText(message));
  try {
    callHostTrapped("warning", 0, args);
  } catch (const Error&) {
    // warning('error', id) makes the warning an error with the warning's own text.
    throw Error(std::string(message));
  }
}

Array MexHost::importGlobal(const std::string& name) {
  MxPtr value(mexGetVariable("global", name.c_str()));
  if (!value) {
    // A global the host does not have yet is created there as an empty matrix, and the library
    // starts from the same empty value.
    MxPtr empty = toMx(Array());
    mexPutVariable("global", name.c_str(), empty.get());
    return Array();
  }
  return fromMx(value.get(), "the global " + name);
}

void MexHost::exportGlobal(const std::string& name, const Array& value) {
  MxPtr mx = toMx(value);
  mexPutVariable("global", name.c_str(), mx.get());
}

std::vector<Array> MexHost::call(const std::string& name, int nargout,
                                 const std::vector<Array>& args) {
  // The library's own functions take the Arrays directly, without a conversion to mxArray and
  // back.
  if (HostFunction* own = native(name)) return own->call(nargout, args);
  std::vector<MxPtr> in;
  in.reserve(args.size());
  for (const Array& a : args) in.push_back(toMx(a));
  std::vector<MxPtr> out = callHostTrapped(name, nargout, in);
  std::vector<Array> results;
  for (std::size_t k = 0; k < out.size(); ++k)
    results.push_back(fromMx(out[k].get(), "output " + std::to_string(k + 1) + " of " + name));
  // A function that returned nothing yields one empty Array, so front() is valid in clock and
  // rand.
  if (results.empty()) results.emplace_back();
  return results;
}

HostFunction* MexHost::native(const std::string& name) {
  if (name == entry::lpsolve.name) return lpsolve_.get();
  if (name == entry::miqp3_naf.name) return miqp3_naf_.get();
  return nullptr;
}

void MexHost::checkInterrupt() { pollHostSignals(); }

Array MexHost::clock() {
  Array c = call("clock", 1, {}).front();
  if (!c.isDouble() || c.numel() != 6)
    throw Error(format(text::mxHostResult, "clock", c.describe().c_str(),
                       "a clock reading of 6 numbers"));
  return c;
}

Matrix MexHost::rand(Index rows, Index cols) {
  const Array r = call("rand", 1,
                       {Array::scalar(static_cast<double>(rows)), Array::scalar(static_cast<double>(cols))})
                      .front();
  if (!r.isDouble() || r.rows() != static_cast<std::size_t>(rows) ||
      r.cols() != static_cast<std::size_t>(cols))
    throw Error(format(text::mxHostResult, "rand", r.describe().c_str(),
                       (std::to_string(rows) + "-by-" + std::to_string(cols) + " numbers").c_str()));
  return r.toMatrix();
}

}  // namespace tessela::mex
