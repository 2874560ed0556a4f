// JSON text laid out for reading: one field per line, every matrix row on one line.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tessela::io {

std::string formatJson(const nlohmann::ordered_json& j);

// Appends the text of `j` as formatJson lays it out at the nesting of `indent` spaces (no
// final newline), for a writer that lays out the enclosing values itself.
void appendJson(const nlohmann::ordered_json& j, int indent, std::string& out);

// Deepest nesting of arrays and objects parseJson accepts (model files need four levels).
inline constexpr int maxJsonNesting = 64;

// Parses JSON text; a syntax error becomes a tessela::Error "<name>: not valid JSON: <where>".
// Stricter than the JSON grammar, and errors as well: nesting deeper than maxJsonNesting, a key
// given twice in one object, a NUL byte anywhere, a nonzero number that a double holds only as
// 0 (1e-400) and one beyond a double's range (1e400).
nlohmann::ordered_json parseJson(const std::string& text, const std::string& name);

}  // namespace tessela::io
