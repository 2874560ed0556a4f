// Octave's signals during a call. Ctrl-C becomes the library's Interrupted, with Octave's
// interrupt state taken back to "none pending" (so that the error is raised as usual and Octave
// stays usable); anything else Octave raises for a signal (its exit on SIGTERM) is kept and
// raised again once the call's objects are gone. Only the calling thread may call these.
#pragma once

namespace tessela::mex {

// Acts on a signal Octave has caught since the last poll; costs one load when none has.
void pollHostSignals();

// Inside a catch block of an exception thrown by Octave: throws Interrupted when the exception
// is Octave's reaction to a signal (kept as above), else rethrows it.
[[noreturn]] void rethrowAsInterrupt();

// After a failed call: raises the exception kept by the functions above, if any.
void raiseKeptHostException();

}  // namespace tessela::mex
