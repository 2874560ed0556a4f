/*
 * Implements a dynamic value whose kind tag decides which store holds its data: one vector for
 * numbers and logicals, a string for text, and one vector of nested values for both record fields
 * and cells. Static factories set kind, shape and store together, and the accessors rely on that
 * agreement. Accessors check the kind first and throw Error on a mismatch, with the text from
 * describe(). Numbers lie in column-major order, while record fields lie element by element, so
 * adding a field moves the whole store.
 */
#include "hostapi/array.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hostapi/error.h"

namespace tessela {

namespace {
// Marks an absent field; callers must compare against it before using the result as an offset.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::string dims(std::size_t r, std::size_t c) {
  return std::to_string(r) + "-by-" + std::to_string(c);
}
}  // namespace

Array::Array() = default;

Array Array::scalar(double v) {
  Array a;
  a.rows_ = a.cols_ = 1;
  a.numbers_ = {v};
  return a;
}

Array Array::zeros(std::size_t rows, std::size_t cols) {
  Array a;
  a.rows_ = rows;
  a.cols_ = cols;
  a.numbers_.assign(rows * cols, 0.0);
  return a;
}

// Entries are copied in storage order, which must be column-major because at(row, col) reads
// offset row + col * rows_.
Array Array::matrix(const Matrix& m) {
  Array a;
  a.rows_ = static_cast<std::size_t>(m.rows());
  a.cols_ = static_cast<std::size_t>(m.cols());
  a.numbers_.assign(m.data(), m.data() + m.size());
  return a;
}

Array Array::column(const Vector& v) { return matrix(v); }
Array Array::row(const RowVector& v) { return matrix(v); }

Array Array::logical(bool v) {
  Array a = scalar(v ? 1.0 : 0.0);
  a.kind_ = Kind::Logical;
  return a;
}

// A short list is padded with false and a long one cut, so the store matches the shape. NaN
// differs from zero and becomes 1.
Array Array::logicalMatrix(std::size_t rows, std::size_t cols, std::vector<double> values01) {
  Array a;
  a.kind_ = Kind::Logical;
  a.rows_ = rows;
  a.cols_ = cols;
  a.numbers_ = std::move(values01);
  a.numbers_.resize(rows * cols, 0.0);
  for (double& x : a.numbers_) x = (x != 0.0) ? 1.0 : 0.0;
  return a;
}

// An empty text is 0-by-0, while "abc" is 1-by-3.
Array Array::text(std::string_view s) {
  Array a;
  a.kind_ = Kind::Char;
  a.text_ = std::string(s);
  a.rows_ = s.empty() ? 0 : 1;
  a.cols_ = s.size();
  return a;
}

Array Array::record() { return recordArray(1, 1, {}); }

// Two elements with three fields take six slots. With no fields there are no slots, though numel()
// can still be 1.
Array Array::recordArray(std::size_t rows, std::size_t cols, std::vector<std::string> fields) {
  Array a;
  a.kind_ = Kind::Struct;
  a.rows_ = rows;
  a.cols_ = cols;
  a.fields_ = std::move(fields);
  a.items_.assign(rows * cols * a.fields_.size(), Array());
  return a;
}

// The shape is read before the move empties `elements`. No elements give 0-by-0, which does not
// equal cell(1, 0).
Array Array::cellRow(std::vector<Array> elements) {
  Array a;
  a.kind_ = Kind::Cell;
  a.rows_ = elements.empty() ? 0 : 1;
  a.cols_ = elements.size();
  a.items_ = std::move(elements);
  return a;
}

Array Array::cell(std::size_t rows, std::size_t cols) {
  Array a;
  a.kind_ = Kind::Cell;
  a.rows_ = rows;
  a.cols_ = cols;
  a.items_.assign(rows * cols, Array());
  return a;
}

std::size_t Array::length() const { return isEmpty() ? 0 : std::max(rows_, cols_); }

// The empty check must come first, since all_of and none_of are true on an empty range. NaN counts
// as non-zero.
bool Array::truth() const {
  if (isEmpty()) return false;
  switch (kind_) {
    case Kind::Double:
    case Kind::Logical:
      return std::all_of(numbers_.begin(), numbers_.end(), [](double x) { return x != 0.0; });
    case Kind::Char:
      return std::none_of(text_.begin(), text_.end(), [](char c) { return c == '\0'; });
    case Kind::Struct:
    case Kind::Cell:
      return false;
  }
  return false;
}

const std::vector<double>& Array::values() const {
  if (!isNumeric()) throw Error("expected a numeric value, got " + describe());
  return numbers_;
}

double Array::at(std::size_t linearIndex) const {
  const auto& v = values();
  if (linearIndex >= v.size()) throw Error("index exceeds the number of elements");
  return v[linearIndex];
}

// Larger values are accepted and give their first entry, so a caller that needs exactly one number
// checks isScalar() itself.
double Array::scalarValue() const {
  const auto& v = values();
  if (v.empty()) throw Error("expected a number, got " + describe());
  return v.front();
}

Matrix Array::toMatrix() const {
  const auto& v = values();
  Matrix m(static_cast<Index>(rows_), static_cast<Index>(cols_));
  std::copy(v.begin(), v.end(), m.data());
  return m;
}

Vector Array::toColumn() const {
  const auto& v = values();
  Vector c(static_cast<Index>(v.size()));
  std::copy(v.begin(), v.end(), c.data());
  return c;
}

// True for an empty numeric value; throws through values() for other kinds.
bool Array::allFinite() const {
  const auto& v = values();
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

const std::string& Array::textValue() const {
  if (!isText()) throw Error("expected a text, got " + describe());
  return text_;
}

const std::vector<std::string>& Array::fieldNames() const {
  if (!isStruct()) throw Error("expected a record, got " + describe());
  return fields_;
}

std::size_t Array::fieldIndex(std::string_view name) const {
  auto it = std::find(fields_.begin(), fields_.end(), name);
  return it == fields_.end() ? npos : static_cast<std::size_t>(it - fields_.begin());
}

bool Array::hasField(std::string_view name) const {
  return isStruct() && fieldIndex(name) != npos;
}

// With two fields, field 1 of element 1 is at 1 * 2 + 1 = 3. The reference dies when setField adds
// a field, because the store is replaced.
const Array& Array::field(std::string_view name, std::size_t index) const {
  if (!isStruct()) throw Error("expected a record, got " + describe());
  std::size_t f = fieldIndex(name);
  if (f == npos) throw Error("Reference to non-existent field '" + std::string(name) + "'.");
  if (index >= numel()) throw Error("index exceeds the number of record elements");
  return items_[index * fields_.size() + f];
}

// Reuses field() for its checks; the cast is valid because this object is not const. A moved-from
// value keeps its old shape but loses its data, so it is reset to a true empty matrix.
Array Array::takeField(std::string_view name, std::size_t index) {
  Array& value = const_cast<Array&>(std::as_const(*this).field(name, index));
  Array out = std::move(value);
  value = Array();
  return out;
}

void Array::setField(std::string_view name, Array value, std::size_t index) {
  if (!isStruct()) throw Error("cannot set field '" + std::string(name) + "' of " + describe());
  if (index >= numel()) throw Error("index exceeds the number of record elements");
  std::size_t f = fieldIndex(name);
  if (f == npos) {
    // Re-lay the element-major storage with one more field per element.
    const std::size_t nf = fields_.size();
    // For fields a, b and two elements, a0 b0 a1 b1 becomes a0 b0 _ a1 b1 _, where _ is an empty
    // matrix.
    std::vector<Array> grown;
    grown.reserve(numel() * (nf + 1));
    for (std::size_t e = 0; e < numel(); ++e) {
      for (std::size_t k = 0; k < nf; ++k) grown.push_back(std::move(items_[e * nf + k]));
      grown.emplace_back();
    }
    items_ = std::move(grown);
    fields_.emplace_back(name);
    f = nf;
  }
  // fields_.size() already counts a new field here, which matches the stride of the re-laid store.
  items_[index * fields_.size() + f] = std::move(value);
}

const Array& Array::cellAt(std::size_t index) const {
  if (!isCell()) throw Error("expected a cell array, got " + describe());
  if (index >= items_.size()) throw Error("index exceeds the number of cell elements");
  return items_[index];
}

Array Array::takeCell(std::size_t index) {
  Array& value = const_cast<Array&>(std::as_const(*this).cellAt(index));
  Array out = std::move(value);
  value = Array();
  return out;
}

void Array::setCell(std::size_t index, Array value) {
  if (!isCell()) throw Error("expected a cell array, got " + describe());
  if (index >= items_.size()) {
    // Growing past the end keeps a row a row (the only shape the library grows).
    items_.resize(index + 1);
    // Setting index 4 of a 1-by-2 cell gives 1-by-5, with empty matrices at 2 and 3.
    rows_ = 1;
    cols_ = items_.size();
  }
  items_[index] = std::move(value);
}

std::string Array::describe() const {
  switch (kind_) {
    case Kind::Double:
      // Only 0-by-0 reads as empty; a 0-by-3 value still reports its shape.
      return isEmpty() && rows_ == 0 && cols_ == 0 ? "an empty matrix"
                                                   : "a " + dims(rows_, cols_) + " double matrix";
    case Kind::Logical:
      return "a " + dims(rows_, cols_) + " logical array";
    case Kind::Char:
      return "a text";
    case Kind::Struct:
      return numel() == 1 ? "a record" : "a " + dims(rows_, cols_) + " record array";
    case Kind::Cell:
      return "a " + dims(rows_, cols_) + " cell array";
  }
  return "a value";
}

// Nested values compare recursively. Kind, shape and field order count, so logical 1 differs from
// double 1, and a value holding NaN does not equal its own copy.
bool operator==(const Array& a, const Array& b) {
  return a.kind_ == b.kind_ && a.rows_ == b.rows_ && a.cols_ == b.cols_ &&
         a.numbers_ == b.numbers_ && a.text_ == b.text_ && a.fields_ == b.fields_ &&
         a.items_ == b.items_;
}

}  // namespace tessela
