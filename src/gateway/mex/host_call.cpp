#include "gateway/mex/host_call.h"

#include "gateway/mex/host_signal.h"
#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela::mex {

namespace {

// The message of a trapped error: a record with a field `message` (Octave) or an MException
// object with that property (MATLAB). Octave's text only names the function that failed.
std::string trappedMessage(MxPtr exception, const std::string& name) {
  MxPtr property;
  const mxArray* message = nullptr;
  if (mxIsStruct(exception.get())) {
    message = mxGetField(exception.get(), 0, "message");
  } else {
    property.reset(mxGetProperty(exception.get(), 0, "message"));
    message = property.get();
  }
  if (message != nullptr && mxIsChar(message)) {
    if (char* s = mxArrayToString(message)) {
      std::string text(s);
      mxFree(s);
      if (!text.empty()) return text;
    }
  }
  return format(text::mxHostCallFailed, name.c_str());
}

}  // namespace

std::vector<MxPtr> callHostTrapped(const std::string& name, int nargout,
                                   const std::vector<MxPtr>& args) {
  std::vector<mxArray*> in;
  in.reserve(args.size());
  for (const MxPtr& a : args) in.push_back(a.get());
  std::vector<mxArray*> out(static_cast<std::size_t>(nargout > 0 ? nargout : 1), nullptr);
  MxPtr exception;
  try {
    exception.reset(mexCallMATLABWithTrap(nargout, out.data(), static_cast<int>(in.size()),
                                          in.data(), name.c_str()));
  } catch (...) {
    // Ctrl-C met inside the function is not trapped: Octave throws its interrupt.
    rethrowAsInterrupt();
  }
  std::vector<MxPtr> results;
  for (mxArray* o : out)
    if (o != nullptr) results.emplace_back(o);
  if (exception) throw Error(trappedMessage(std::move(exception), name));
  return results;
}

}  // namespace tessela::mex
