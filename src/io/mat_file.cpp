#include "io/mat_file.h"

#include <matio.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

#include "hostapi/error.h"
#include "io/input_file.h"
#include "io/mat_layout.h"

namespace tessela::io {

namespace {

// matio reports its problems through a log function; keep the last one for our own message
// instead of letting it print to the terminal.
std::string& lastMatioMessage() {
  static std::string message;
  return message;
}

void captureMatioLog(int, char* message) { lastMatioMessage() = message ? message : ""; }

void installMatioLog() {
  static const bool installed = [] {
    Mat_LogInitFunc("tessela", captureMatioLog);
    silenceHdf5();
    return true;
  }();
  (void)installed;
  lastMatioMessage().clear();
}

// A value after "key:" in one of the lines of `text`, trimmed; empty when there is none.
std::string lineValue(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = text.find_first_not_of(' ', at + key.size());
  const std::size_t end = text.find('\n', at);
  return start == std::string::npos || (end != std::string::npos && start >= end)
             ? ""
             : text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// matio's last message as one line: HDF5's error stacks span several lines, of which the
// "major" and "minor" parts say what went wrong.
std::string matioDetail() {
  const std::string& m = lastMatioMessage();
  if (m.empty()) return "";
  const std::string major = lineValue(m, "major:"), minor = lineValue(m, "minor:");
  if (!major.empty() || !minor.empty())
    return " (HDF5: " + major + (major.empty() || minor.empty() ? "" : ": ") + minor + ")";
  return " (" + m.substr(0, m.find('\n')) + ")";
}

struct FileCloser {
  void operator()(mat_t* m) const { Mat_Close(m); }
};
struct VarFreer {
  void operator()(matvar_t* v) const { Mat_VarFree(v); }
};
using MatFile = std::unique_ptr<mat_t, FileCloser>;
using MatVar = std::unique_ptr<matvar_t, VarFreer>;

[[noreturn]] void fail(const std::string& where, const std::string& problem) {
  throw Error(where + ": " + problem);
}

void readWholeFile(const std::string& path);

// The open file, once its layout has checked out (`checked` = false skips the checks, for the
// read made inside the check of a v7.3 file).
MatFile openForReading(const std::string& path, bool checked = true) {
  installMatioLog();
  // Opening a v7.3 file already runs the HDF5 library on it, and opening any other file that
  // has no v5 header reads it as v4: check both before matio opens them.
  if (checked) {
    requireInputFile(path);
    if (hasV73Header(path)) requireSoundV73(path, [&] { readWholeFile(path); });
    if (!hasV5Header(path))
      if (const std::string problem = v4LayoutProblem(path); !problem.empty())
        fail(path, "cannot be read as a MAT-file (v5, v7 or v7.3), nor as a v4 one: " + problem);
  }
  MatFile mat(Mat_Open(path.c_str(), MAT_ACC_RDONLY));
  if (!mat) fail(path, "cannot be read as a MAT-file (v5, v7 or v7.3)" + matioDetail());
  if (checked && Mat_GetVersion(mat.get()) == MAT_FT_MAT5) requireSoundV5(path);
  return mat;
}

std::size_t elementCount(const matvar_t* v, const std::string& where) {
  std::size_t n = 1;
  for (int k = 0; k < v->rank; ++k)
    if (__builtin_mul_overflow(n, v->dims[k], &n)) fail(where, "declares more elements than any file could hold");
  return n;
}

template <typename T>
void appendAs(const void* data, std::size_t count, std::vector<double>& out) {
  const T* p = static_cast<const T*>(data);
  for (std::size_t k = 0; k < count; ++k) out.push_back(static_cast<double>(p[k]));
}

// Numbers of `count` elements of matio type `type` as doubles.
std::vector<double> toDoubles(enum matio_types type, const void* data, std::size_t count,
                              const std::string& where) {
  std::vector<double> out;
  if (count == 0) return out;
  if (!data) fail(where, "has no data");
  out.reserve(count);
  switch (type) {
    case MAT_T_DOUBLE: appendAs<double>(data, count, out); break;
    case MAT_T_SINGLE: appendAs<float>(data, count, out); break;
    case MAT_T_INT8: appendAs<std::int8_t>(data, count, out); break;
    case MAT_T_UINT8: appendAs<std::uint8_t>(data, count, out); break;
    case MAT_T_INT16: appendAs<std::int16_t>(data, count, out); break;
    case MAT_T_UINT16: appendAs<std::uint16_t>(data, count, out); break;
    case MAT_T_INT32: appendAs<std::int32_t>(data, count, out); break;
    case MAT_T_UINT32: appendAs<std::uint32_t>(data, count, out); break;
    case MAT_T_INT64: appendAs<std::int64_t>(data, count, out); break;
    case MAT_T_UINT64: appendAs<std::uint64_t>(data, count, out); break;
    default: fail(where, "holds numbers of a type this reader does not know");
  }
  return out;
}

Array numericArray(std::size_t rows, std::size_t cols, std::vector<double> values, bool logical) {
  if (logical) {
    for (double& x : values) x = x != 0 ? 1 : 0;
    return Array::logicalMatrix(rows, cols, std::move(values));
  }
  Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
  std::copy(values.begin(), values.end(), m.data());
  return Array::matrix(m);
}

Array sparseToFull(const matvar_t* v, std::size_t rows, std::size_t cols, const std::string& where) {
  if (cols != 0 && rows > maxSparseElements / cols)
    fail(where, "is a sparse " + std::to_string(rows) + "-by-" + std::to_string(cols) +
                    " matrix, too large to read as a full one");
  const auto* sp = static_cast<const mat_sparse_t*>(v->data);
  std::vector<double> full(rows * cols, 0.0);
  if (sp && sp->ndata > 0) {
    const std::vector<double> values = toDoubles(v->data_type, sp->data, sp->ndata, where);
    for (std::size_t c = 0; c < cols && c + 1 < sp->njc; ++c)
      for (mat_uint32_t k = sp->jc[c]; k < sp->jc[c + 1] && k < sp->nir && k < values.size(); ++k) {
        if (sp->ir[k] >= rows)
          fail(where, "is a damaged sparse matrix (a row index past its rows)");
        full[sp->ir[k] + c * rows] = values[k];
      }
  }
  return numericArray(rows, cols, std::move(full), v->isLogical != 0);
}

// Text is UTF-8 in the library and UTF-16 code units in MAT-files (characters beyond the
// basic plane are not handled: MATLAB's char holds one code unit each).
std::vector<std::uint16_t> utf16FromUtf8(const std::string& s) {
  std::vector<std::uint16_t> out;
  for (std::size_t k = 0; k < s.size();) {
    const auto c = static_cast<unsigned char>(s[k]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : -1;
    if (extra < 0 || k + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back('?');
      ++k;
      continue;
    }
    std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : (c & 0x0f);
    for (int e = 1; e <= extra; ++e) cp = (cp << 6) | (static_cast<unsigned char>(s[k + e]) & 0x3f);
    out.push_back(static_cast<std::uint16_t>(cp));
    k += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string utf8FromUtf16(const std::uint16_t* p, std::size_t count) {
  std::string s;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint16_t u = p[k];
    if (u < 0x80) {
      s.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      s.push_back(static_cast<char>(0xc0 | (u >> 6)));
      s.push_back(static_cast<char>(0x80 | (u & 0x3f)));
    } else {
      s.push_back(static_cast<char>(0xe0 | (u >> 12)));
      s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3f)));
      s.push_back(static_cast<char>(0x80 | (u & 0x3f)));
    }
  }
  return s;
}

std::string textOf(const matvar_t* v, std::size_t count, const std::string& where) {
  if (v->rank > 0 && v->dims[0] > 1) fail(where, "is a char array of several rows; only a text row is read");
  std::string s;
  if (count == 0) return s;
  if (!v->data) fail(where, "has no data");
  if (v->data_type == MAT_T_UINT16 || v->data_type == MAT_T_UTF16) {
    s = utf8FromUtf16(static_cast<const std::uint16_t*>(v->data), count);
  } else {
    s.assign(static_cast<const char*>(v->data), count);
  }
  return s;
}

// `depth`: the cells and structs `v` lies in. The v5 layout check refuses deeper files before
// matio reads them; this holds the same limit for v7.3 files, which matio reads from HDF5.
Array fromMatvar(matvar_t* v, const std::string& where, int depth = 0) {
  if (!v) return Array();
  if (depth > maxNesting)
    fail(where.substr(0, where.find_first_of("{(.")),
         "nests cells or structs deeper than " + std::to_string(maxNesting) + " levels");
  if (v->rank < 0 || (v->rank > 0 && !v->dims)) fail(where, "has no dimensions");
  if (v->rank > 2)
    for (int k = 2; k < v->rank; ++k)
      if (v->dims[k] != 1) fail(where, "has " + std::to_string(v->rank) + " dimensions; only 2-D arrays are read");
  const std::size_t rows = v->rank > 0 ? v->dims[0] : 0;
  const std::size_t cols = v->rank > 1 ? v->dims[1] : 1;
  const std::size_t count = elementCount(v, where);
  if (v->isComplex) fail(where, "is complex; only real values are read");
  switch (v->class_type) {
    case MAT_C_DOUBLE: case MAT_C_SINGLE: case MAT_C_INT8: case MAT_C_UINT8: case MAT_C_INT16:
    case MAT_C_UINT16: case MAT_C_INT32: case MAT_C_UINT32: case MAT_C_INT64: case MAT_C_UINT64:
      return numericArray(rows, cols, toDoubles(v->data_type, v->data, count, where),
                          v->isLogical != 0);
    case MAT_C_SPARSE: return sparseToFull(v, rows, cols, where);
    case MAT_C_CHAR: return Array::text(textOf(v, count, where));
    case MAT_C_CELL: {
      if (count > 0 && !v->data) fail(where, "has no data");
      Array c = Array::cell(rows, cols);
      for (std::size_t k = 0; k < count; ++k)
        c.setCell(k, fromMatvar(Mat_VarGetCell(v, static_cast<int>(k)),
                                where + "{" + std::to_string(k + 1) + "}", depth + 1));
      return c;
    }
    case MAT_C_STRUCT: {
      const unsigned nfields = Mat_VarGetNumberOfFields(v);
      if (count > 0 && nfields > 0 && !v->data) fail(where, "has no data");
      char* const* names = Mat_VarGetStructFieldnames(v);
      std::vector<std::string> fields;
      for (unsigned f = 0; f < nfields; ++f) {
        if (!names || !names[f] || !*names[f]) fail(where, "has a field without a name");
        fields.emplace_back(names[f]);
      }
      Array r = Array::recordArray(rows, cols, fields);
      for (std::size_t k = 0; k < count; ++k)
        for (unsigned f = 0; f < nfields; ++f) {
          const std::string fieldWhere =
              (count == 1 ? where : where + "(" + std::to_string(k + 1) + ")") + "." + fields[f];
          r.setField(fields[f],
                     fromMatvar(Mat_VarGetStructFieldByIndex(v, f, k), fieldWhere, depth + 1), k);
        }
      return r;
    }
    default: fail(where, "is of a MATLAB class this reader does not know (function handle, object ...)");
  }
}

// Every variable, as readMatVariable reads it (the check of a v7.3 file runs this first).
void readWholeFile(const std::string& path) {
  MatFile mat = openForReading(path, false);
  while (MatVar info{Mat_VarReadNextInfo(mat.get())}) {
    if (!info->name) continue;
    MatFile again = openForReading(path, false);
    MatVar v(Mat_VarRead(again.get(), info->name));
    if (v) fromMatvar(v.get(), info->name);
  }
}

MatVar toMatvar(const Array& a, const char* name, const std::string& where) {
  std::size_t dims[2] = {a.rows(), a.cols()};
  matvar_t* v = nullptr;
  switch (a.kind()) {
    case Array::Kind::Double: {
      // matio reads the numbers where they are (it neither writes nor frees them), so that the
      // variables written never hold a second copy of the record.
      const std::vector<double>& data = a.values();
      v = Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                        data.empty() ? nullptr : const_cast<double*>(data.data()),
                        MAT_F_DONT_COPY_DATA);
      break;
    }
    case Array::Kind::Logical: {
      std::vector<std::uint8_t> data;
      for (double x : a.values()) data.push_back(x != 0 ? 1 : 0);
      v = Mat_VarCreate(name, MAT_C_UINT8, MAT_T_UINT8, 2, dims, data.empty() ? nullptr : data.data(),
                        MAT_F_LOGICAL);
      break;
    }
    case Array::Kind::Char: {
      // Characters as UTF-16 code units, as MATLAB writes them (matio pads compressed 8-bit
      // text wrongly, which corrupts the fields after it).
      std::vector<std::uint16_t> units = utf16FromUtf8(a.textValue());
      std::size_t textDims[2] = {units.empty() ? 0u : 1u, units.size()};
      v = Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT16, 2, textDims, units.empty() ? nullptr : units.data(), 0);
      break;
    }
    case Array::Kind::Cell: {
      std::vector<MatVar> owned;
      for (std::size_t k = 0; k < a.numel(); ++k)
        owned.push_back(toMatvar(a.cellAt(k), nullptr, where + "{" + std::to_string(k + 1) + "}"));
      std::vector<matvar_t*> ptrs;
      for (MatVar& e : owned) ptrs.push_back(e.get());
      v = Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, ptrs.empty() ? nullptr : ptrs.data(), 0);
      if (v)
        for (MatVar& e : owned) (void)e.release();  // the cell owns its elements now
      break;
    }
    case Array::Kind::Struct: {
      const std::vector<std::string>& fields = a.fieldNames();
      std::vector<const char*> names;
      for (const std::string& f : fields) names.push_back(f.c_str());
      names.push_back(nullptr);  // the list of field names ends with a null pointer
      v = Mat_VarCreateStruct2(name, 2, dims, names.data());
      if (!v) break;
      MatVar owner(v);
      for (std::size_t k = 0; k < a.numel(); ++k)
        for (const std::string& f : fields) {
          MatVar field = toMatvar(a.field(f, k), nullptr, where + "." + f);
          Mat_VarSetStructFieldByName(v, f.c_str(), k, field.release());
        }
      return owner;
    }
  }
  if (!v) fail(where, "could not be converted for the MAT-file" + matioDetail());
  return MatVar(v);
}

}  // namespace

std::vector<MatVariableInfo> listMatVariables(const std::string& path) {
  MatFile mat = openForReading(path);
  std::vector<MatVariableInfo> out;
  while (MatVar v{Mat_VarReadNextInfo(mat.get())}) {
    out.push_back({v->name ? v->name : "", v->class_type == MAT_C_STRUCT});
  }
  return out;
}

Array readMatVariable(const std::string& path, const std::string& name) {
  MatFile mat = openForReading(path);
  MatVar v(Mat_VarRead(mat.get(), name.c_str()));
  if (!v) {
    // Tell a missing variable from an unreadable one.
    MatVar info(Mat_VarReadInfo(mat.get(), name.c_str()));
    if (!info) fail(path, "has no variable '" + name + "'");
    fail(path, "the variable '" + name + "' cannot be read (the file may be truncated)" + matioDetail());
  }
  try {
    return fromMatvar(v.get(), name);
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
}

void writeMatFile(const std::string& path, const NamedValues& vars, MatVersion version) {
  installMatioLog();
  const enum mat_ft ft = version == MatVersion::v73 ? MAT_FT_MAT73 : MAT_FT_MAT5;
  const enum matio_compression compression =
      version == MatVersion::v7 ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE;
  MatFile mat(Mat_CreateVer(path.c_str(), nullptr, ft));
  if (!mat) fail(path, "cannot be created" + matioDetail());
  for (const NamedValue& var : vars) {
    MatVar v = toMatvar(*var.value, var.name.c_str(), var.name);
    if (Mat_VarWrite(mat.get(), v.get(), compression) != 0)
      fail(path, "writing the variable '" + var.name + "' failed" + matioDetail());
  }
  if (Mat_Close(mat.release()) != 0) fail(path, "could not be completed" + matioDetail());
}

}  // namespace tessela::io
