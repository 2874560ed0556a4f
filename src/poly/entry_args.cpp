/*
 * Turns host arguments, one position at a time, into matrices, columns, numbers or truth values,
 * and raises an error when one does not fit. The matrix, vector and scalar readers share one check
 * of presence, type and finite entries before applying their own shape rule, while the flag reader
 * checks presence and type itself. A fallback is used just for an absent argument, so a bad value
 * that is given still raises.
 */
#include "poly/entry_args.h"

#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela {

void EntryArgs::fail(const std::string& message) const { throw Error(message); }

// Presence is checked first because args_[k] must not be indexed out of range; the result refers
// into the caller's argument list, which has to outlive it.
const Array& EntryArgs::numeric(std::size_t k, const char* name, const char* shape) const {
  if (!given(k)) fail(format(text::argMissing, function_.c_str(), name));
  const Array& a = args_[k];
  if (!a.isNumeric())
    fail(format(text::argNotNumeric, function_.c_str(), name, shape, a.describe().c_str()));
  if (!a.allFinite()) fail(format(text::argNotFinite, function_.c_str(), name));
  return a;
}

Matrix EntryArgs::matrix(std::size_t k, const char* name, Index emptyCols) const {
  const Array& a = numeric(k, name, "matrix");
  if (a.rows() == 0 && a.cols() == 0) return Matrix(0, emptyCols);
  return a.toMatrix();
}

Vector EntryArgs::vector(std::size_t k, const char* name) const {
  const Array& a = numeric(k, name, "vector");
  // Refused when both sizes exceed 1: 1-by-4 and 4-by-1 pass, 2-by-2 raises.
  if (a.rows() > 1 && a.cols() > 1)
    fail(format(text::argNotNumeric, function_.c_str(), name, "vector", a.describe().c_str()));
  return a.toColumn();
}

double EntryArgs::scalar(std::size_t k, const char* name) const {
  const Array& a = numeric(k, name, "scalar");
  if (!a.isScalar())
    fail(format(text::argNotNumeric, function_.c_str(), name, "scalar", a.describe().c_str()));
  return a.scalarValue();
}

double EntryArgs::scalar(std::size_t k, const char* name, double fallback) const {
  return given(k) ? scalar(k, name) : fallback;
}

bool EntryArgs::flag(std::size_t k, const char* name, bool fallback) const {
  return given(k) ? flag(k, name) : fallback;
}

bool EntryArgs::flag(std::size_t k, const char* name) const {
  if (!given(k)) fail(format(text::argMissing, function_.c_str(), name));
  const Array& a = args_[k];
  if (!a.isNumeric())
    fail(format(text::argNotNumeric, function_.c_str(), name, "flag", a.describe().c_str()));
  return a.truth();
}

void EntryArgs::requireColumns(const Matrix& m, const char* name, Index cols,
                               const char* other) const {
  if (m.cols() != cols)
    fail(format(text::argColumns, function_.c_str(), name, static_cast<int>(cols), other,
                static_cast<int>(m.cols())));
}

// {0, 4} gives 1, 5; an empty list gives a column of length 0.
Array oneBasedColumn(const std::vector<Index>& indices) {
  Vector v(static_cast<Index>(indices.size()));
  for (std::size_t k = 0; k < indices.size(); ++k)
    v(static_cast<Index>(k)) = static_cast<double>(indices[k] + 1);
  return Array::column(v);
}

}  // namespace tessela
