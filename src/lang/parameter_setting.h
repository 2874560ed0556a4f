// A parameter value given from outside as text, "NAME=VALUE", where VALUE is a constant
// expression of the language ("0.1", "2*0.05", "[1, 2; 3, 4]", "TRUE").
#pragma once

#include <string>
#include <utility>

#include "tessela/types.h"

namespace tessela::lang {

// Errors name the setting ("-D T=...: ...").
std::pair<std::string, Matrix> parameterSetting(const std::string& text);

}  // namespace tessela::lang
