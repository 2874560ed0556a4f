// Numbers in messages: the shortest text that reads back as the same double ("0.1", "1e-06").
#pragma once

#include <string>

namespace tessela::lang {

std::string numberText(double v);

}  // namespace tessela::lang
