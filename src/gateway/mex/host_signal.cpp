/*
 * Turns what Octave throws for a caught signal into Interrupted, parking an exit request in `kept`
 * until raiseKeptHostException throws it again.
 */
#include "gateway/mex/host_signal.h"

#include <exception>

#include <octave/quit.h>

#include "hostapi/error.h"

namespace tessela::mex {

namespace {
std::exception_ptr kept;
}  // namespace

void pollHostSignals() {
  if (octave_signal_caught == 0) return;
  try {
    octave_quit();
  } catch (...) {
    rethrowAsInterrupt();
  }
}

void rethrowAsInterrupt() {
  try {
    throw;
  } catch (const octave::interrupt_exception&) {
    // Octave's own recovery from Ctrl-C resets the state the same way.
    octave_interrupt_state = 0;
    throw Interrupted();
  } catch (const octave::exit_exception&) {
    kept = std::current_exception();
    throw Interrupted();
  }
}

void raiseKeptHostException() {
  if (!kept) return;
  std::exception_ptr e = kept;
  // Cleared before the throw, so that a later call does not raise the same exit a second time.
  kept = nullptr;
  std::rethrow_exception(e);
}

}  // namespace tessela::mex
