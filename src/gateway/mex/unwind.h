// Error unwinding at the MEX edge: a call runs with every exception caught, and the host's
// error is raised only once every C++ object of the call is gone, since the host's error call
// does not return to this library.
#pragma once

#include <exception>
#include <new>

#include "hostapi/error.h"

namespace tessela::mex {

// Copies the message of the exception being handled into the failure buffer and returns it.
const char* keepCurrentFailure() noexcept;

// Runs body(); null when it returned, else the failure's message (valid until the next call).
template <class Body>
const char* runCaught(Body&& body) noexcept {
  try {
    body();
    return nullptr;
  } catch (...) {
    return keepCurrentFailure();
  }
}

// Raises the host's error with exactly `message` (identifier tessela:interrupted for the
// failure kept last when it was an interruption, else tessela:error); does not return.
void raiseHostError(const char* message);

}  // namespace tessela::mex
