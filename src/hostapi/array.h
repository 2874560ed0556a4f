// Host values: the dynamic array type that the host sees (arguments, results, options,
// globals, calls by name). The numerical core works on Eigen types; values cross into
// this form only at the edge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/linalg.h"

namespace tessela {

class Array {
 public:
  enum class Kind { Double, Logical, Char, Struct, Cell };

  // A 0-by-0 double matrix, the host's "[]".
  Array();

  static Array empty() { return Array(); }
  static Array scalar(double v);
  static Array zeros(std::size_t rows, std::size_t cols);
  static Array matrix(const Matrix& m);
  static Array column(const Vector& v);
  static Array row(const RowVector& v);
  static Array logical(bool v);
  static Array logicalMatrix(std::size_t rows, std::size_t cols, std::vector<double> values01);
  static Array text(std::string_view s);
  // A 1-by-1 record with no fields yet.
  static Array record();
  // A rows-by-cols record array whose elements all have the given fields (empty matrices).
  static Array recordArray(std::size_t rows, std::size_t cols, std::vector<std::string> fields);
  static Array cellRow(std::vector<Array> elements);
  static Array cell(std::size_t rows, std::size_t cols);

  Kind kind() const { return kind_; }
  std::size_t rows() const { return rows_; }
  std::size_t cols() const { return cols_; }
  std::size_t numel() const { return rows_ * cols_; }
  // Largest dimension, 0 for an empty array.
  std::size_t length() const;
  bool isEmpty() const { return numel() == 0; }

  bool isDouble() const { return kind_ == Kind::Double; }
  bool isLogical() const { return kind_ == Kind::Logical; }
  bool isNumeric() const { return kind_ == Kind::Double || kind_ == Kind::Logical; }
  bool isText() const { return kind_ == Kind::Char; }
  bool isStruct() const { return kind_ == Kind::Struct; }
  bool isCell() const { return kind_ == Kind::Cell; }
  bool isScalar() const { return numel() == 1; }

  // Truth test of the host's `if`: non-empty and every entry non-zero. A text is true when
  // it is non-empty and has no NUL character; a record or cell is never true.
  bool truth() const;

  // --- numeric data (Double or Logical), column-major ---
  const std::vector<double>& values() const;
  double at(std::size_t linearIndex) const;
  double at(std::size_t row, std::size_t col) const { return at(row + col * rows_); }
  // First entry of a numeric value; throws when the value is not numeric or is empty.
  double scalarValue() const;
  Matrix toMatrix() const;
  // All entries as a column, in column-major order (the host's x(:)).
  Vector toColumn() const;
  bool allFinite() const;

  // --- text ---
  const std::string& textValue() const;

  // --- records ---
  const std::vector<std::string>& fieldNames() const;
  bool hasField(std::string_view name) const;
  // Field of element `index` (0-based, column-major); throws when absent.
  const Array& field(std::string_view name, std::size_t index = 0) const;
  // Sets the field of element `index`, adding the field (to every element, as an empty matrix)
  // at the end of the field list when it is new. Only valid on records.
  void setField(std::string_view name, Array value, std::size_t index = 0);
  // Moves the field of element `index` out, leaving an empty matrix in its place (for a reader
  // that gives up the record as it goes); throws when absent.
  Array takeField(std::string_view name, std::size_t index = 0);

  // --- cells ---
  const Array& cellAt(std::size_t index) const;
  void setCell(std::size_t index, Array value);
  // Moves cell `index` out, leaving an empty matrix in its place.
  Array takeCell(std::size_t index);

  // Human-readable kind for messages, e.g. "a 2-by-3 double matrix", "a text".
  std::string describe() const;

  friend bool operator==(const Array& a, const Array& b);

 private:
  Kind kind_ = Kind::Double;
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::vector<double> numbers_;              // Double, Logical
  std::string text_;                         // Char
  std::vector<std::string> fields_;          // Struct: field names in creation order
  std::vector<Array> items_;                 // Struct: numel*fields (element-major); Cell: numel

  std::size_t fieldIndex(std::string_view name) const;  // npos when absent
};

}  // namespace tessela
