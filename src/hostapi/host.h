// What the library needs of the host it runs in: the command window, warnings, the global
// workspace, calls of functions by name, the clock and the random generator. The embedded
// host (embedded_host.h) and the MEX adapter (gateway/mex) implement it.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/array.h"
#include "hostapi/linalg.h"
#include "tessela/progress.h"

namespace tessela {

// A function reachable by name: gateway form with host values (nargout, inputs -> outputs).
// It returns at least one output and at most max(1, nargout).
class HostFunction {
 public:
  virtual ~HostFunction() = default;
  virtual std::vector<Array> call(int nargout, const std::vector<Array>& args) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Command window: the text exactly as given (\n and \r included).
  virtual void print(std::string_view text) = 0;
  // The host's warning, with the message text only.
  virtual void warning(std::string_view message) = 0;

  // Global workspace. Importing a global the host has never defined creates it as an empty
  // matrix and returns that.
  virtual Array importGlobal(const std::string& name) = 0;
  virtual void exportGlobal(const std::string& name, const Array& value) = 0;

  // Evaluates the function `name`, resolved by the host; throws Error when the name cannot
  // be resolved or the function fails.
  virtual std::vector<Array> call(const std::string& name, int nargout,
                                  const std::vector<Array>& args) = 0;

  // The library's own implementation that this host uses for `name`, when there is one; the
  // core uses it to skip the conversion to host values on hot paths (the solver functions).
  virtual HostFunction* native(const std::string& name) {
    (void)name;
    return nullptr;
  }

  // Called before each region the exploration examines: a host that lets the user stop a long
  // call (Ctrl-C) throws from here. The exception leaves the call like an Error does.
  virtual void checkInterrupt() {}
  // The flag behind checkInterrupt when any thread may read it (one a signal handler sets),
  // else null: the workers of a call read it during long solver steps (stop_request.h).
  virtual const std::atomic<bool>* stopFlag() const { return nullptr; }

  // What the conversion is doing, on the calling thread, throttled by Context::reportProgress.
  virtual void progress(const Progress& p) { (void)p; }

  // Wall-clock reading in the host's form (1-by-6 [year month day hour minute seconds]).
  virtual Array clock() = 0;
  // rows-by-cols uniform numbers in (0,1) from the host's generator; advances it.
  virtual Matrix rand(Index rows, Index cols) = 0;
};

}  // namespace tessela
