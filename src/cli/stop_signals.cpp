/*
 * Routes SIGINT and SIGTERM through file-wide atomics, which the handler shares with the running
 * conversion. The constructor saves the actions it replaces for the destructor to restore; a
 * second live object would overwrite them with this handler.
 */
#include "cli/stop_signals.h"

#include <unistd.h>

#include <csignal>

#include "io/atomic_file.h"

namespace tessela::cli {

namespace {

std::atomic<bool> stop{false};
std::atomic<bool> converting{false};
std::atomic<int> signalCaught{0};
struct sigaction previousInt, previousTerm;

// Async-signal-safe only: atomics, unlink and _exit.
extern "C" void onStopSignal(int sig) {
  // Swapping stores the signal and tests for an earlier one in a single step. SIGINT is 2, so an
  // immediate exit gives 130.
  const int before = signalCaught.exchange(sig);
  if (converting.load() && before == 0) {
    stop = true;
    return;
  }
  io::removeTemporaryFileNow();
  _exit(128 + sig);
}

}  // namespace

StopSignals::StopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previousInt);
  sigaction(SIGTERM, &action, &previousTerm);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
}

const std::atomic<bool>& StopSignals::stopFlag() { return stop; }

void StopSignals::setConverting(bool on) { converting = on; }

int StopSignals::caught() { return signalCaught.load(); }

}  // namespace tessela::cli
