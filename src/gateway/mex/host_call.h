// Calls of host functions by name through the MEX interface, with the host's errors trapped:
// a failing function comes back as an Error, never as a jump through the caller's frames.
#pragma once

#include <string>
#include <vector>

#include "gateway/mex/mx_array.h"

namespace tessela::mex {

// Evaluates `name` with `args` and `nargout` outputs (0 for a function called for its effect).
// Throws Error with the host's message when the function cannot be found or fails.
std::vector<MxPtr> callHostTrapped(const std::string& name, int nargout,
                                   const std::vector<MxPtr>& args);

}  // namespace tessela::mex
