#include "io/json_text.h"

#include "hostapi/error.h"

namespace tessela::io {

namespace {

using Json = nlohmann::ordered_json;

bool isFlat(const Json& j) {
  if (!j.is_array()) return true;
  for (const Json& e : j)
    if (e.is_array() || e.is_object()) return false;
  return true;
}

// A matrix (an array of flat arrays) short enough to stand on one line.
bool isShortMatrix(const Json& j) {
  if (!j.is_array()) return false;
  std::size_t length = 0;
  for (const Json& e : j) {
    if (!e.is_array() || !isFlat(e)) return false;
    length += e.dump().size() + 2;
  }
  return length <= 60;
}

std::string inlineText(const Json& j) {
  if (!j.is_array()) return j.dump();
  std::string out = "[";
  for (std::size_t k = 0; k < j.size(); ++k) out += (k > 0 ? ", " : "") + inlineText(j[k]);
  return out + "]";
}

void write(const Json& j, int indent, std::string& out) {
  const std::string pad(static_cast<std::size_t>(indent) + 2, ' ');
  const std::string closePad(static_cast<std::size_t>(indent), ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad + Json(key).dump() + ": ";
      write(value, indent + 2, out);
    }
    out += "\n" + closePad + "}";
  } else if (j.is_array() && !isFlat(j) && !isShortMatrix(j)) {
    out += "[\n";
    for (std::size_t k = 0; k < j.size(); ++k) {
      if (k > 0) out += ",\n";
      out += pad;
      write(j[k], indent + 2, out);
    }
    out += "\n" + closePad + "]";
  } else if (j.is_array()) {
    out += inlineText(j);
  } else {
    out += j.dump();
  }
}

}  // namespace

std::string formatJson(const Json& j) {
  std::string out;
  write(j, 0, out);
  out += "\n";
  return out;
}

Json parseJson(const std::string& text, const std::string& name) {
  // Every reader of a value recurses through it: refuse deep nesting while parsing.
  const auto depthCheck = [&](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start ||
         event == Json::parse_event_t::array_start) && depth >= maxJsonNesting)
      throw Error(name + ": arrays and objects nest deeper than " +
                  std::to_string(maxJsonNesting) + " levels");
    return true;
  };
  try {
    return Json::parse(text, depthCheck);
  } catch (const nlohmann::json::exception& e) {  // syntax, and numbers beyond a double
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    throw Error(name + ": not valid JSON: " + what);
  }
}

}  // namespace tessela::io
