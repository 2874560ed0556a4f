// Host values to typed values at the toolkit's table entries, and back. Every error names the
// entry and the argument; positions are 0-based here, indices handed to the host 1-based.
#pragma once

#include <string>
#include <vector>

#include "hostapi/array.h"

namespace tessela {

class EntryArgs {
 public:
  EntryArgs(std::string_view function, const std::vector<Array>& args)
      : function_(function), args_(args) {}

  int nargin() const { return static_cast<int>(args_.size()); }
  bool given(std::size_t k) const { return k < args_.size(); }

  // A finite numeric matrix; a 0-by-0 stands for no rows, with `emptyCols` columns.
  Matrix matrix(std::size_t k, const char* name, Index emptyCols = 0) const;
  // A finite numeric row or column (or 0-by-0), as a column.
  Vector vector(std::size_t k, const char* name) const;
  // A finite numeric scalar, or `fallback` when the input is not given.
  double scalar(std::size_t k, const char* name, double fallback) const;
  double scalar(std::size_t k, const char* name) const;
  // A numeric or logical value by the host's truth test, or `fallback` when not given.
  bool flag(std::size_t k, const char* name, bool fallback) const;
  bool flag(std::size_t k, const char* name) const;

  // Raises the entry's error for a matrix whose columns do not match `cols` (those of `other`).
  void requireColumns(const Matrix& m, const char* name, Index cols, const char* other) const;

  [[noreturn]] void fail(const std::string& message) const;

 private:
  const Array& numeric(std::size_t k, const char* name, const char* shape) const;

  std::string function_;
  const std::vector<Array>& args_;
};

// 0-based indices as a 1-based column for the host.
Array oneBasedColumn(const std::vector<Index>& indices);

}  // namespace tessela
