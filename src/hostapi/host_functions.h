// The host functions the library calls by name besides the solvers (etime, isfield,
// isstruct), as the embedded host provides them.
#pragma once

#include "hostapi/host.h"

namespace tessela {

// etime(t1, t0): seconds from clock reading t0 to clock reading t1.
class EtimeFunction : public HostFunction {
 public:
  std::vector<Array> call(int nargout, const std::vector<Array>& args) override;
};

// isfield(s, name): true when s is a record with a field of that name.
class IsfieldFunction : public HostFunction {
 public:
  std::vector<Array> call(int nargout, const std::vector<Array>& args) override;
};

// isstruct(x): true when x is a record or record array.
class IsstructFunction : public HostFunction {
 public:
  std::vector<Array> call(int nargout, const std::vector<Array>& args) override;
};

// Seconds between two clock readings (1-by-6 [y m d h mi s]), as etime computes them.
double secondsBetween(const Array& t1, const Array& t0);

}  // namespace tessela
