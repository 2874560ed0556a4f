// Numbers given on the command line: "5" or "1,2.5,-3" (commas, spaces allowed around them).
#pragma once

#include <string>

#include "hostapi/linalg.h"

namespace tessela::cli {

// One finite number; `option` names the option in the error, e.g. "--xmax: 'a' is not a
// number", "--tighteps: '1e-400' is too small for a double (...)".
double parseNumber(const std::string& item, const std::string& option);

// A comma-separated list of numbers, each as parseNumber reads it.
Vector parseNumberList(const std::string& text, const std::string& option);

// A whole number from `least` to `most`; says which bound a value breaks.
long long parseWholeNumber(const std::string& text, const std::string& option, long long least,
                           long long most);

}  // namespace tessela::cli
