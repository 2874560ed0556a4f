/*
 * Turns JSON text into host Array values by one recursive conversion, and builds the example MLD
 * models from them. A model name becomes a path, the text at that path is parsed, and the
 * resulting record goes to mldFromArray. Uneven matrix rows and a file that does not open throw
 * std::runtime_error.
 */
#include "support/json_model.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tessela::testing {

namespace {

using json = nlohmann::ordered_json;

bool allNumbers(const json& a) {
  for (const json& v : a)
    if (!v.is_number()) return false;
  return true;
}

Array fromJson(const json& j) {
  if (j.is_number()) return Array::scalar(j.get<double>());
  if (j.is_boolean()) return Array::logical(j.get<bool>());
  if (j.is_string()) return Array::text(j.get<std::string>());
  if (j.is_array()) {
    // Must come before allNumbers, which is true for an empty list and would lead to a zero-length
    // column.
    if (j.empty()) return Array();
    if (allNumbers(j)) {
      Vector v(static_cast<Index>(j.size()));
      for (std::size_t k = 0; k < j.size(); ++k) v(static_cast<Index>(k)) = j[k].get<double>();
      return Array::column(v);
    }
    // A mixed list such as [1, "a"] gets here too: size() of a number is 1, so the is_array test
    // below rejects it.
    const std::size_t cols = j[0].size();
    Matrix m(static_cast<Index>(j.size()), static_cast<Index>(cols));
    for (std::size_t r = 0; r < j.size(); ++r) {
      if (!j[r].is_array() || j[r].size() != cols || !allNumbers(j[r]))
        throw std::runtime_error("matrix rows of unequal length or not numbers");
      for (std::size_t c = 0; c < cols; ++c)
        m(static_cast<Index>(r), static_cast<Index>(c)) = j[r][c].get<double>();
    }
    return Array::matrix(m);
  }
  // Tested ahead of the record case, so an object with both keys is never read as a record.
  if (j.contains("size") && j.contains("data")) {
    const auto rows = j["size"][0].get<Index>(), cols = j["size"][1].get<Index>();
    Matrix m(rows, cols);
    // The data runs column by column: with size [2, 3], entry k = 3 lands in row 1, column 1. Size
    // [0, 2] skips the loop and keeps its width.
    for (Index k = 0; k < rows * cols; ++k) m(k % rows, k / rows) = j["data"][static_cast<std::size_t>(k)].get<double>();
    return Array::matrix(m);
  }
  if (j.contains("cell")) {
    std::vector<Array> items;
    for (const json& v : j["cell"]) items.push_back(fromJson(v));
    return Array::cellRow(std::move(items));
  }
  Array r = Array::record();
  for (auto it = j.begin(); it != j.end(); ++it) r.setField(it.key(), fromJson(it.value()));
  return r;
}

}  // namespace

Array arrayFromJsonText(const std::string& text) {
  // ordered_json keeps the file's field order.
  return fromJson(json::parse(text));
}

Array arrayFromJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return arrayFromJsonText(ss.str());
}

std::string examplePath(const std::string& name) {
  return std::string(TESSELA_EXAMPLES_DIR) + "/" + name + ".json";
}

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::map<std::string, ExampleBox>& exampleBoxes() {
  static const std::map<std::string, ExampleBox> boxes = {
      {"two_mode_rotation", {Vector::Constant(2, 10), Vector::Constant(1, 1)}},
      {"tank_valve", {(Vector(2) << 10, 1).finished(), Vector::Constant(2, 1)}},
      {"coulomb_friction", {Vector::Constant(2, 10), Vector::Constant(1, 1)}},
  };
  return boxes;
}

MldSystem exampleModel(const std::string& name) {
  return mldFromArray(arrayFromJsonFile(examplePath(name)));
}

}  // namespace tessela::testing
