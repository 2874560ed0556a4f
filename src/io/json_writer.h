// Host values written as JSON text piece by piece, so that no JSON form of a whole record is
// ever held: the text is the one formatJson gives for the object of the variables' JSON forms.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hostapi/array.h"
#include "io/named_value.h"

namespace tessela::io {

// Writes {"name": value, ...} (names distinct) to `out`, ending with a newline. A value with
// no JSON form raises arrayToJson's error part-way; requireJsonForm finds it beforehand.
void writeJsonVariables(std::ostream& out, const NamedValues& vars);
// The same with the members of the object `head` first, laid out as formatJson lays them out.
void writeJsonVariables(std::ostream& out, const nlohmann::ordered_json& head,
                        const NamedValues& vars);

}  // namespace tessela::io
