#include "io/json_writer.h"

#include <nlohmann/json.hpp>

#include "io/json_text.h"
#include "io/json_value.h"

namespace tessela::io {

namespace {

using Json = nlohmann::ordered_json;

// Text gathered in a buffer and handed to the stream in large blocks.
class Sink {
 public:
  explicit Sink(std::ostream& out) : out_(out) {}
  ~Sink() { flush(); }
  std::string& text() {
    if (text_.size() > (1u << 20)) flush();
    return text_;
  }
  void flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

void emit(const Array& a, int indent, const std::string& where, Sink& out);

// The members of an object, one per line, as formatJson lays out a non-empty object.
template <class Member>
void emitObject(std::size_t count, int indent, Sink& out, const Member& member) {
  out.text() += "{\n";
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) out.text() += ",\n";
    out.text() += spaces(indent + 2);
    member(k);
  }
  out.text() += "\n" + spaces(indent) + "}";
}

// The "cell" array of a cell row at `indent`: on one line when formatJson would put it there
// (every item a scalar, or every item a flat array and all of them short), which the first
// items decide; otherwise one item per line, each converted only when it is written.
void emitItems(const Array& cell, int indent, const std::string& where, Sink& out) {
  const auto itemWhere = [&](std::size_t k) { return where + "{" + std::to_string(k + 1) + "}"; };
  Json items = Json::array();
  bool flat = true, shortRow = true;
  std::size_t length = 0;
  for (std::size_t k = 0; k < cell.numel() && (flat || shortRow); ++k) {
    Json e = arrayToJson(cell.cellAt(k), itemWhere(k));
    flat = flat && !e.is_array() && !e.is_object();
    bool flatArray = e.is_array();
    for (const Json& x : e)
      if (!flatArray || x.is_array() || x.is_object()) flatArray = false;
    if (flatArray) length += e.dump().size() + 2;
    shortRow = shortRow && flatArray && length <= 60;
    items.push_back(std::move(e));
  }
  if (flat || shortRow) {
    appendJson(items, indent, out.text());
    return;
  }
  items = Json();
  out.text() += "[\n";
  for (std::size_t k = 0; k < cell.numel(); ++k) {
    if (k > 0) out.text() += ",\n";
    out.text() += spaces(indent + 2);
    emit(cell.cellAt(k), indent + 2, itemWhere(k), out);
  }
  out.text() += "\n" + spaces(indent) + "]";
}

void emit(const Array& a, int indent, const std::string& where, Sink& out) {
  // What has no JSON form goes to arrayToJson, which raises its error.
  if (a.kind() == Array::Kind::Struct && a.numel() == 1 && !a.fieldNames().empty()) {
    const std::vector<std::string>& names = a.fieldNames();
    emitObject(names.size(), indent, out, [&](std::size_t k) {
      out.text() += Json(names[k]).dump() + ": ";
      emit(a.field(names[k]), indent + 2, where + "." + names[k], out);
    });
  } else if (a.kind() == Array::Kind::Cell && a.rows() <= 1) {
    emitObject(1, indent, out, [&](std::size_t) {
      out.text() += "\"cell\": ";
      emitItems(a, indent + 2, where, out);
    });
  } else {
    appendJson(arrayToJson(a, where), indent, out.text());
  }
}

}  // namespace

void writeJsonVariables(std::ostream& out, const NamedValues& vars) {
  writeJsonVariables(out, Json::object(), vars);
}

void writeJsonVariables(std::ostream& out, const Json& head, const NamedValues& vars) {
  Sink sink(out);
  if (vars.empty() && head.empty()) {
    sink.text() += "{}\n";
    return;
  }
  std::vector<std::string> keys;
  for (const auto& [key, value] : head.items()) keys.push_back(key);
  emitObject(keys.size() + vars.size(), 0, sink, [&](std::size_t k) {
    if (k < keys.size()) {
      sink.text() += Json(keys[k]).dump() + ": ";
      appendJson(head.at(keys[k]), 2, sink.text());
      return;
    }
    const NamedValue& v = vars[k - keys.size()];
    sink.text() += Json(v.name).dump() + ": ";
    emit(*v.value, 2, v.name, sink);
  });
  sink.text() += "\n";
}

}  // namespace tessela::io
