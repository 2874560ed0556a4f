#include "io/json_text.h"

#include <set>
#include <vector>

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

void appendJson(const Json& j, int indent, std::string& out) { write(j, indent, out); }

std::string formatJson(const Json& j) {
  std::string out;
  write(j, 0, out);
  out += "\n";
  return out;
}

namespace {

// The DOM parser with the rules the readers hold every file to: nesting no deeper than
// maxJsonNesting, no key twice in one object (the value read would otherwise be the last one,
// silently), no nonzero number that a double holds only as 0. Overflows and syntax errors are
// the library's own (its exceptions, caught by parseJson).
class StrictParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  StrictParser(Json& result, const std::string& name) : Base(result, true), name_(name) {}

  bool start_object(std::size_t elements) {
    open();
    keys_.emplace_back();
    return Base::start_object(elements);
  }
  bool end_object() {
    keys_.pop_back();
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t elements) {
    open();
    return Base::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  bool key(std::string& k) {
    if (!keys_.back().insert(k).second)
      throw Error(name_ + ": not valid JSON: the key " + Json(k).dump() +
                  " appears twice in one object");
    return Base::key(k);
  }
  bool number_float(double value, const std::string& literal) {
    if (value == 0 && literal.find_first_of("123456789") < literal.find_first_of("eE"))
      throw Error(name_ + ": the number " + literal +
                  " is too small for a double (it would read as 0)");
    return Base::number_float(value, literal);
  }

 private:
  // Every reader of a value recurses through it: refuse deep nesting while parsing.
  void open() {
    if (depth_ >= maxJsonNesting)
      throw Error(name_ + ": arrays and objects nest deeper than " + std::to_string(maxJsonNesting) +
                  " levels");
    ++depth_;
  }

  const std::string& name_;
  int depth_ = 0;
  std::vector<std::set<std::string>> keys_;
};

}  // namespace

Json parseJson(const std::string& text, const std::string& name) {
  // The library's lexer takes a NUL byte for the end of the text and ignores what follows.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw Error(name + ": not valid JSON: a NUL byte at byte " + std::to_string(nul + 1) +
                " (JSON text holds none)");
  Json root;
  StrictParser parser(root, name);
  try {
    Json::sax_parse(text, &parser);
  } catch (const nlohmann::json::exception& e) {  // syntax, and numbers beyond a double
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    throw Error(name + ": not valid JSON: " + what);
  }
  return root;
}

}  // namespace tessela::io
