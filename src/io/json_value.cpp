/*
 * Converts between JSON values and Array in both directions by recursion over records and cells.
 * Shapes that plain JSON arrays cannot express travel as objects with reserved key sets: "size"
 * with "data", "records", or "cell". The reader tests for those sets before taking an object as a
 * plain record, and the writer produces the same forms. Each level extends the `where` text, so an
 * error names the exact spot, such as "P(2).A" for field A of the second record.
 */
#include "io/json_value.h"

#include <cmath>
#include <cstdint>

#include "hostapi/error.h"

namespace tessela::io {

namespace {

using Json = nlohmann::ordered_json;

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a number";
  }
}

[[noreturn]] void fail(const std::string& where, const std::string& problem) {
  throw Error(where + ": " + problem);
}

// Writes the numbers of `items` into `out`, refusing anything that is not a number.
void readNumbers(const Json& items, const std::string& where, std::vector<double>& out) {
  std::size_t k = 0;
  for (const Json& v : items) {
    // Counted before the test so that messages number entries from 1.
    ++k;
    if (!v.is_number())
      fail(where, "entry " + std::to_string(k) + " must be a number, not " + kindOf(v) +
                      (v.is_null() ? " (JSON has no NaN or Inf)" : ""));
    out.push_back(v.get<double>());
  }
}

// Copies data in the matrix's own storage order, without rearranging. The caller must have checked
// that data holds exactly rows * cols numbers, since the copy has no bound of its own.
Array matrixFromColumnMajor(std::size_t rows, std::size_t cols, const std::vector<double>& data) {
  Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
  std::copy(data.begin(), data.end(), m.data());
  return Array::matrix(m);
}

// The first element decides the reading: [[1, 2], [3, 4]] is a 2 by 2 matrix, while the flat [1,
// 2] becomes a column of 2 rows. Mixed input then fails in the branch chosen: [1, [2]] at entry 2,
// [[1], 2] at row 2. [[]] gives one row with no columns, unlike [].
Array fromArray(const Json& j, const std::string& where) {
  if (j.empty()) return Array();
  if (j.front().is_array()) {
    const std::size_t rows = j.size();
    const std::size_t cols = j.front().size();
    Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
    for (std::size_t r = 0; r < rows; ++r) {
      const std::string rowWhere = where + " row " + std::to_string(r + 1);
      if (!j[r].is_array())
        fail(where, "row " + std::to_string(r + 1) + " must be an array of numbers, not " +
                        kindOf(j[r]));
      // Checked before the row is copied, because the loop below indexes row up to cols, the
      // length of row 1.
      if (j[r].size() != cols)
        fail(where, "row " + std::to_string(r + 1) + " has " + std::to_string(j[r].size()) +
                        " entries but row 1 has " + std::to_string(cols) +
                        " (every row must have the same length)");
      std::vector<double> row;
      readNumbers(j[r], rowWhere, row);
      for (std::size_t c = 0; c < cols; ++c)
        m(static_cast<Index>(r), static_cast<Index>(c)) = row[c];
    }
    return Array::matrix(m);
  }
  std::vector<double> column;
  readNumbers(j, where, column);
  return matrixFromColumnMajor(column.size(), 1, column);
}

// Lets an empty matrix keep its shape: {"size": [0, 3], "data": []} gives 0 rows and 3 columns,
// where [] would lose the 3. The caller has already established that both keys exist.
Array fromSized(const Json& j, const std::string& where) {
  const Json& size = j.at("size");
  const Json& data = j.at("data");
  // The parser stores only integers without a sign as unsigned, so -1 and 2.0 are both refused
  // here, and the conversions below cannot meet a negative or fractional size.
  if (!size.is_array() || size.size() != 2 || !size[0].is_number_unsigned() ||
      !size[1].is_number_unsigned())
    fail(where, "\"size\" must be [rows, columns] with two non-negative whole numbers");
  if (!data.is_array()) fail(where, "\"data\" must be an array of numbers, not " + kindOf(data));
  const auto rows = size[0].get<std::size_t>();
  const auto cols = size[1].get<std::size_t>();
  if (data.size() != rows * cols)
    fail(where, "\"data\" holds " + std::to_string(data.size()) + " numbers but \"size\" [" +
                    std::to_string(rows) + ", " + std::to_string(cols) + "] needs " +
                    std::to_string(rows * cols));
  std::vector<double> values;
  readNumbers(data, where + " data", values);
  return matrixFromColumnMajor(rows, cols, values);
}

// The size test makes the match exact: an object with "size", "data" and one more key is not a
// sized matrix but an ordinary record.
bool hasExactKeys(const Json& j, std::initializer_list<const char*> keys) {
  if (j.size() != keys.size()) return false;
  for (const char* k : keys)
    if (!j.contains(k)) return false;
  return true;
}

// Whole numbers are written without a fraction ("2", not "2.0"); others exactly (shortest
// text that reads back to the same double).
Json number(double v) {
  // The limit is 2 to the 53rd; below it every whole double converts to a 64-bit integer exactly,
  // so 2.0 gives 2. Larger values and fractions such as 0.5 stay doubles. The range test also
  // keeps the cast from overflowing.
  if (v == std::trunc(v) && std::abs(v) < 9007199254740992.0) return Json(static_cast<std::int64_t>(v));
  return Json(v);
}

void requireFinite(const Array& a, const std::string& where) {
  if (!a.allFinite())
    fail(where, "holds NaN or Inf entries, which JSON cannot represent");
}

// The order of cases matters: 0 by 0 becomes [], any other empty shape needs the sized form, and a
// single value goes out bare. Everything else is an array of rows, even a single row or column, so
// three values in a row give [[1, 2, 3]] and read back as a row, not as a column.
Json matrixToJson(const Array& a, const std::string& where) {
  requireFinite(a, where);
  if (a.rows() == 0 && a.cols() == 0) return Json::array();
  if (a.isEmpty()) return Json{{"size", {a.rows(), a.cols()}}, {"data", Json::array()}};
  if (a.isScalar()) {
    if (a.isLogical()) return Json(a.at(0) != 0);
    return number(a.at(0));
  }
  Json rows = Json::array();
  for (std::size_t r = 0; r < a.rows(); ++r) {
    Json row = Json::array();
    for (std::size_t c = 0; c < a.cols(); ++c) row.push_back(number(a.at(r, c)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// A row of records with the same fields: {"records": [{...}, {...}]}.
Array fromRecords(const Json& items, const std::string& where) {
  if (!items.is_array() || items.empty() || !items.front().is_object())
    fail(where, "\"records\" must be an array of objects with the same fields");
  // The first record fixes the field names and their order. Later records may list the fields in
  // another order: equal counts plus the presence of every name prove the same set, since an
  // object holds a key once.
  std::vector<std::string> names;
  for (const auto& [key, value] : items.front().items()) names.push_back(key);
  Array r = Array::recordArray(1, items.size(), names);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::string at = where + "(" + std::to_string(k + 1) + ")";
    if (!items[k].is_object() || items[k].size() != names.size())
      fail(at, "must have the fields of the first record");
    for (const std::string& name : names) {
      if (!items[k].contains(name)) fail(at, "has no field '" + name + "'");
      // The index k is zero-based, while the position in `at` counts from 1.
      r.setField(name, arrayFromJson(items[k].at(name), at + "." + name), k);
    }
  }
  return r;
}

}  // namespace

Array arrayFromJson(const Json& j, const std::string& where) {
  switch (j.type()) {
    case Json::value_t::boolean: return Array::logical(j.get<bool>());
    case Json::value_t::string: return Array::text(j.get<std::string>());
    case Json::value_t::array: return fromArray(j, where);
    case Json::value_t::object: {
      if (hasExactKeys(j, {"size", "data"})) return fromSized(j, where);
      if (hasExactKeys(j, {"records"})) return fromRecords(j.at("records"), where);
      if (hasExactKeys(j, {"cell"})) {
        const Json& items = j.at("cell");
        if (!items.is_array()) fail(where, "\"cell\" must be an array, not " + kindOf(items));
        std::vector<Array> cells;
        for (std::size_t k = 0; k < items.size(); ++k)
          cells.push_back(arrayFromJson(items[k], where + "{" + std::to_string(k + 1) + "}"));
        return Array::cellRow(std::move(cells));
      }
      // No reserved key set matched, so each key becomes a field of a single record. An empty
      // object ends here too, as a record without fields.
      Array r = Array::record();
      for (const auto& [key, value] : j.items()) r.setField(key, arrayFromJson(value, where + "." + key));
      return r;
    }
    // fail does not return, so null never falls through to the number case.
    case Json::value_t::null: fail(where, "null is not a value (JSON has no NaN or Inf)");
    default: return Array::scalar(j.get<double>());
  }
}

// Makes the same refusals as arrayToJson without building any JSON, so a caller can learn
// beforehand whether a value can be written. The two must change together, or a value accepted
// here could still fail in the writer.
void requireJsonForm(const Array& a, const std::string& where) {
  switch (a.kind()) {
    case Array::Kind::Double:
    case Array::Kind::Logical: requireFinite(a, where); return;
    case Array::Kind::Char: return;
    case Array::Kind::Struct:
      // A single record passes at once. Otherwise exactly one row with at least one record is
      // needed: 1 by 3 passes, 3 by 1 and 1 by 0 do not.
      if (a.numel() != 1 && (a.rows() != 1 || a.numel() == 0))
        fail(where, "is " + a.describe() + "; only a record or a row of records can be written as JSON");
      for (std::size_t k = 0; k < a.numel(); ++k)
        for (const std::string& name : a.fieldNames())
          requireJsonForm(a.field(name, k), where + "." + name);
      return;
    case Array::Kind::Cell:
      // A cell with no rows passes and is written as an empty "cell" list.
      if (a.rows() > 1)
        fail(where, "is " + a.describe() + "; only a cell row can be written as JSON");
      for (std::size_t k = 0; k < a.numel(); ++k)
        requireJsonForm(a.cellAt(k), where + "{" + std::to_string(k + 1) + "}");
      return;
  }
  fail(where, "has no JSON form");
}

Json arrayToJson(const Array& a, const std::string& where) {
  switch (a.kind()) {
    case Array::Kind::Double:
    case Array::Kind::Logical: return matrixToJson(a, where);
    case Array::Kind::Char: return Json(a.textValue());
    case Array::Kind::Struct: {
      if (a.numel() != 1 && (a.rows() != 1 || a.numel() == 0))
        fail(where, "is " + a.describe() + "; only a record or a row of records can be written as JSON");
      Json items = Json::array();
      for (std::size_t k = 0; k < a.numel(); ++k) {
        Json obj = Json::object();
        for (const std::string& name : a.fieldNames())
          obj[name] = arrayToJson(a.field(name, k), where + "." + name);
        items.push_back(std::move(obj));
      }
      // One record is written as a plain object, without the "records" wrapper, which is the form
      // arrayFromJson reads as a single record.
      if (a.numel() == 1) return items.front();
      return Json{{"records", std::move(items)}};
    }
    case Array::Kind::Cell: {
      if (a.rows() > 1)
        fail(where, "is " + a.describe() + "; only a cell row can be written as JSON");
      Json items = Json::array();
      for (std::size_t k = 0; k < a.numel(); ++k)
        items.push_back(arrayToJson(a.cellAt(k), where + "{" + std::to_string(k + 1) + "}"));
      return Json{{"cell", std::move(items)}};
    }
  }
  fail(where, "has no JSON form");
}

}  // namespace tessela::io
