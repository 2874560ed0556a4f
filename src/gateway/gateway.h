// Step group A: one call of `tessela` from a host. Only a Host adapter is needed to use it.
#pragma once

#include <functional>
#include <vector>

#include "hostapi/array.h"
#include "hostapi/host.h"

namespace tessela::gateway {

// Imports the seven globals, runs the entry of `tessela` (count check, body), and exports the
// globals again, also when the call fails: an Error then propagates with the library's
// message after the export. The result holds the first output even for nargout = 0.
std::vector<Array> callTessela(Host& host, int nargout, const std::vector<Array>& args);

// The same with inputs that the host adapter converts only after the import, so that an input
// it refuses still leaves the seven globals in the host (the refusal propagates after export).
std::vector<Array> callTessela(Host& host, int nargout,
                               const std::function<std::vector<Array>()>& arguments);

// Stops the exploration's worker threads and waits for them (each frees its own solver state);
// a host calls it before it unloads the library. Later calls start new ones.
void releaseWorkers();

}  // namespace tessela::gateway
