// Numbers given on the command line: "5" or "1,2.5,-3" (commas, spaces allowed around them).
#pragma once

#include <string>

#include "hostapi/linalg.h"

namespace tessela::cli {

// `option` names the option in the error, e.g. "--xmax: 'a' is not a number".
Vector parseNumberList(const std::string& text, const std::string& option);

}  // namespace tessela::cli
