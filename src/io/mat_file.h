// Host values in MAT-files (v5, v7 = v5 compressed, v7.3 = HDF5), read and written with matio.
// Numeric classes of every width are read as double, logicals as logical, sparse matrices as
// full ones, char rows as text, structures as records (arrays of records kept) and cells as
// cells. Errors are tessela::Error naming the file and the variable or field.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hostapi/array.h"
#include "io/named_value.h"

namespace tessela::io {

enum class MatVersion { v5, v7, v73 };

struct MatVariableInfo {
  std::string name;
  bool isStruct = false;
};

// The variables of the file, in file order (their headers only).
std::vector<MatVariableInfo> listMatVariables(const std::string& path);

// One variable by name.
Array readMatVariable(const std::string& path, const std::string& name);

// Creates `path` (replacing any file there) holding the given variables, in order.
void writeMatFile(const std::string& path, const NamedValues& vars, MatVersion version);

}  // namespace tessela::io
