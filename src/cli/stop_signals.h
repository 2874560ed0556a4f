// SIGINT and SIGTERM in the tool. While a conversion runs, the first one asks it to stop: the
// library polls the flag and ends within a fraction of a second, and the tool then exits with
// 128 + the signal. At any other time, and at a second signal, the tool removes the file it
// is writing and exits at once with that status.
#pragma once

#include <atomic>

namespace tessela::cli {

class StopSignals {
 public:
  StopSignals();  // installs the handlers
  ~StopSignals();  // restores the previous ones
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The flag the conversion polls, and whether it may wait for the poll (during a conversion).
  static const std::atomic<bool>& stopFlag();
  static void setConverting(bool converting);

  // The signal that asked for the stop, or 0.
  static int caught();
};

}  // namespace tessela::cli
