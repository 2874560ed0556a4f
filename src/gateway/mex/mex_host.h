// The Host of a call from Octave or MATLAB through the MEX interface: the command window by
// mexPrintf, warnings and the functions etime, isfield, isstruct, clock and rand by name
// (so the host's own generator advances), globals through the global workspace, and the
// library's own GLPK solver functions for lpsolve and miqp3_naf.
#pragma once

#include <memory>

#include "hostapi/host.h"
#include "hostapi/solvers.h"

namespace tessela::mex {

class MexHost final : public Host {
 public:
  MexHost();

  void print(std::string_view text) override;
  // The host's `warning` with an identifier (tessela:bounds for the bound warnings), so that
  // `warning off` and `lastwarn` apply; a warning the user turned into an error raises it.
  void warning(std::string_view message) override;
  Array importGlobal(const std::string& name) override;
  void exportGlobal(const std::string& name, const Array& value) override;
  std::vector<Array> call(const std::string& name, int nargout,
                          const std::vector<Array>& args) override;
  HostFunction* native(const std::string& name) override;
  // Ctrl-C at Octave's prompt throws Interrupted from here (host_signal.h).
  void checkInterrupt() override;
  Array clock() override;
  Matrix rand(Index rows, Index cols) override;

 private:
  std::shared_ptr<LpsolveFunction> lpsolve_;
  std::shared_ptr<Miqp3NafFunction> miqp3_naf_;
};

}  // namespace tessela::mex
