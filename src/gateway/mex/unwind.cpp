#include "gateway/mex/unwind.h"

#include <cstdio>
#include <string_view>

#include "hostapi/constants.h"
#include "mex.h"

namespace tessela::mex {

namespace {
char failure[16384];
std::string_view failureId = text::mxErrorId;

const char* keep(const char* fmt, const char* message,
                 std::string_view id = text::mxErrorId) noexcept {
  std::snprintf(failure, sizeof failure, fmt, message);
  failureId = id;
  return failure;
}
}  // namespace

const char* keepCurrentFailure() noexcept {
  try {
    throw;
  } catch (const Interrupted& e) {
    return keep("%s", e.what(), text::mxInterruptedId);
  } catch (const Error& e) {
    return keep("%s", e.what());
  } catch (const std::bad_alloc&) {
    return keep(text::mxUnknownFailure, "out of memory");
  } catch (const std::exception& e) {
    return keep(text::mxUnknownFailure, e.what());
  } catch (...) {
    return keep(text::mxUnknownFailure, "an unknown exception");
  }
}

// The host's `error` is called by name: mexErrMsgIdAndTxt puts the function's name before
// the text in Octave. It stays as the fallback should `error` ever return.
void raiseHostError(const char* message) {
  char idText[32];
  std::snprintf(idText, sizeof idText, "%.*s", static_cast<int>(failureId.size()),
                failureId.data());
  mxArray* in[3] = {mxCreateString(idText), mxCreateString("%s"), mxCreateString(message)};
  mexCallMATLAB(0, nullptr, 3, in, "error");
  mexErrMsgIdAndTxt(idText, "%s", message);
}

}  // namespace tessela::mex
