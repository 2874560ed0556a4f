// A value to write under a name (a MAT variable, a member of a JSON object).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hostapi/array.h"

namespace tessela::io {

// Refers to the caller's value, which must outlive the write: the writers never copy what they
// write, since a record may be the largest thing the process holds. Built in the call itself
// (writeVariables(path, {{"P", P}})) a temporary value lives as long as the call.
struct NamedValue {
  NamedValue(std::string n, const Array& v) : name(std::move(n)), value(&v) {}
  NamedValue(const std::pair<std::string, Array>& v) : name(v.first), value(&v.second) {}
  std::string name;
  const Array* value;
};
using NamedValues = std::vector<NamedValue>;

}  // namespace tessela::io
