/*
 * Copies values between the host's mxArray and the library's Array, in both directions and through
 * nested records and cells. fromMx picks a reader by class; recordOf and cellOf call it again for
 * each part with a longer name, so an error points at the exact field or cell. mxOf makes the
 * return trip for both forms of toMx. A host array being filled is held by an MxPtr, so an
 * exception part-way frees it with the parts already attached.
 */
#include "gateway/mex/mx_array.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela::mex {

namespace {

std::string dimsText(const mxArray* v) {
  const mwSize n = mxGetNumberOfDimensions(v);
  const mwSize* d = mxGetDimensions(v);
  std::string s;
  for (mwSize k = 0; k < n; ++k) s += (k ? "-by-" : "") + std::to_string(d[k]);
  return s;
}

std::string article(const std::string& word) {
  // Names starting with "uint" begin with a consonant sound: "an int8 matrix", but "a uint8
  // matrix".
  return std::strchr("aeiou", word.front()) && word.rfind("uint", 0) != 0 ? "an " : "a ";
}

// What a value holds, for messages: "a sparse matrix", "an int32 matrix", "a 2-by-2-by-3 array".
std::string describeMx(const mxArray* v) {
  // The first trait that matches is the one named: a matrix both sparse and complex is reported as
  // sparse.
  if (mxIsSparse(v)) return "a sparse matrix";
  if (mxIsComplex(v)) return "a complex matrix";
  if (mxGetNumberOfDimensions(v) > 2) return "a " + dimsText(v) + " array";
  const std::string cls = mxGetClassName(v);
  if (mxIsNumeric(v)) return article(cls) + cls + " matrix";
  if (mxIsChar(v)) return "a " + dimsText(v) + " char array";
  return "a value of class " + cls;
}

[[noreturn]] void refuse(const char* fmt, const std::string& what, const mxArray* v) {
  throw Error(format(fmt, what.c_str(), describeMx(v).c_str()));
}

Array numeric(const mxArray* v, const std::string& what) {
  // The dimension test matters because mxGetN multiplies all dimensions after the first: a
  // 2-by-3-by-4 array would otherwise be read as a 2-by-12 matrix.
  if (mxIsSparse(v) || mxIsComplex(v) || !(mxIsDouble(v) || mxIsLogical(v)) ||
      mxGetNumberOfDimensions(v) > 2)
    refuse(text::mxNotRealDouble, what, v);
  const std::size_t rows = mxGetM(v), cols = mxGetN(v), n = rows * cols;
  if (mxIsLogical(v)) {
    const mxLogical* p = mxGetLogicals(v);
    std::vector<double> values(n);
    for (std::size_t k = 0; k < n; ++k) values[k] = p[k] ? 1.0 : 0.0;
    return Array::logicalMatrix(rows, cols, std::move(values));
  }
  Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
  // An empty matrix may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(m.data(), mxGetPr(v), n * sizeof(double));
  return Array::matrix(m);
}

Array textOf(const mxArray* v, const std::string& what) {
  // An empty text passes, 0-by-0 as well as 1-by-0; several rows are refused because a single
  // string cannot keep them apart.
  if (mxGetNumberOfDimensions(v) > 2 || mxGetM(v) > 1) refuse(text::mxNotOneRowText, what, v);
  char* s = mxArrayToString(v);
  if (s == nullptr) refuse(text::mxNotOneRowText, what, v);
  std::string copy(s);
  mxFree(s);
  return Array::text(copy);
}

Array recordOf(const mxArray* v, const std::string& what) {
  const std::size_t rows = mxGetM(v), cols = mxGetN(v), n = rows * cols;
  const int nf = mxGetNumberOfFields(v);
  std::vector<std::string> names;
  for (int f = 0; f < nf; ++f) names.emplace_back(mxGetFieldNameByNumber(v, f));
  // The names are set before any element is read, so a record array with no elements still keeps
  // its fields.
  Array r = Array::recordArray(rows, cols, names);
  for (std::size_t e = 0; e < n; ++e) {
    // The number is the host's linear index, counted down the columns: in a 2-by-2 record array S,
    // row 1 of column 2 has e = 2 and is called S(3).
    const std::string element = n == 1 ? what : what + "(" + std::to_string(e + 1) + ")";
    for (int f = 0; f < nf; ++f)
      r.setField(names[static_cast<std::size_t>(f)],
                 fromMx(mxGetFieldByNumber(v, static_cast<mwIndex>(e), f),
                        element + "." + names[static_cast<std::size_t>(f)]),
                 e);
  }
  return r;
}

Array cellOf(const mxArray* v, const std::string& what) {
  const std::size_t rows = mxGetM(v), cols = mxGetN(v), n = rows * cols;
  Array c = Array::cell(rows, cols);
  for (std::size_t k = 0; k < n; ++k)
    c.setCell(k, fromMx(mxGetCell(v, static_cast<mwIndex>(k)),
                        what + "{" + std::to_string(k + 1) + "}"));
  return c;
}

MxPtr checked(mxArray* a) {
  // A creation call that gives null becomes bad_alloc here, so mxOf can use the pointer without
  // testing it.
  if (a == nullptr) throw std::bad_alloc();
  return MxPtr(a);
}

}  // namespace

Array fromMx(const mxArray* v, const std::string& what) {
  if (v == nullptr) return Array();
  // Numbers go first, so that numeric refuses a three-dimensional one with its own message rather
  // than the general one below.
  if (mxIsNumeric(v) || mxIsLogical(v)) return numeric(v, what);
  if (mxGetNumberOfDimensions(v) > 2) refuse(text::mxUnsupportedClass, what, v);
  if (mxIsChar(v)) return textOf(v, what);
  if (mxIsStruct(v)) return recordOf(v, what);
  if (mxIsCell(v)) return cellOf(v, what);
  refuse(text::mxUnsupportedClass, what, v);
}

namespace {

// A value that is not const gives up each field and cell once it is copied.
template <class Value>
MxPtr mxOf(Value& a) {
  constexpr bool giveUp = !std::is_const_v<Value>;
  const mwSize rows = a.rows(), cols = a.cols();
  switch (a.kind()) {
    case Array::Kind::Double: {
      MxPtr m = checked(mxCreateDoubleMatrix(rows, cols, mxREAL));
      if (a.numel() > 0) std::memcpy(mxGetPr(m.get()), a.values().data(), a.numel() * sizeof(double));
      return m;
    }
    case Array::Kind::Logical: {
      MxPtr m = checked(mxCreateLogicalMatrix(rows, cols));
      mxLogical* p = mxGetLogicals(m.get());
      // Logical values are held as doubles on the library's side; any nonzero one becomes true.
      for (std::size_t k = 0; k < a.numel(); ++k) p[k] = a.values()[k] != 0.0;
      return m;
    }
    case Array::Kind::Char:
      return checked(mxCreateString(a.textValue().c_str()));
    case Array::Kind::Struct: {
      const auto& names = a.fieldNames();
      std::vector<const char*> keys;
      for (const std::string& n : names) keys.push_back(n.c_str());
      MxPtr m = checked(mxCreateStructMatrix(rows, cols, static_cast<int>(keys.size()), keys.data()));
      for (std::size_t e = 0; e < a.numel(); ++e)
        for (std::size_t f = 0; f < names.size(); ++f)
          if constexpr (giveUp) {
            // v ends with this pass of the loop, so one field's library copy is gone before the
            // next is converted.
            Array v = a.takeField(names[f], e);
            // release() hands ownership to the host record, which destroys its fields with itself;
            // keeping the MxPtr would free the field twice.
            mxSetFieldByNumber(m.get(), static_cast<mwIndex>(e), static_cast<int>(f),
                               mxOf(v).release());
          } else {
            mxSetFieldByNumber(m.get(), static_cast<mwIndex>(e), static_cast<int>(f),
                               mxOf(a.field(names[f], e)).release());
          }
      return m;
    }
    case Array::Kind::Cell: {
      MxPtr m = checked(mxCreateCellMatrix(rows, cols));
      for (std::size_t k = 0; k < a.numel(); ++k)
        if constexpr (giveUp) {
          Array v = a.takeCell(k);
          mxSetCell(m.get(), static_cast<mwIndex>(k), mxOf(v).release());
        } else {
          mxSetCell(m.get(), static_cast<mwIndex>(k), mxOf(a.cellAt(k)).release());
        }
      return m;
    }
  }
  // A kind without a case above becomes a 0-by-0 matrix.
  return checked(mxCreateDoubleMatrix(0, 0, mxREAL));
}

}  // namespace

MxPtr toMx(const Array& a) { return mxOf(a); }

// Inside the function, a is a non-const lvalue, so Value is deduced as Array and the parts are
// given up; the overload above deduces const Array and copies them.
MxPtr toMx(Array&& a) { return mxOf(a); }

}  // namespace tessela::mex
