// What a JSON result file says of itself besides the PWA record: its format and version, the
// program that wrote it, the box of the conversion and the names of the variables. Shared by
// the tool's files, Python's and the Octave package's (which reaches them through the MEX file).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostapi/array.h"
#include "hostapi/linalg.h"
#include "tessela/types.h"

namespace tessela::io {

// The box lo <= [x; u] <= hi the regions cover (binary components [-0.1, 1.1], as in the bound
// rows) and the names of the variables, when they are known. MAT-files carry neither.
struct ResultBox {
  Vector lo, hi;
};
struct VariableNames {
  std::vector<std::string> x, u;
};
struct ResultDescription {
  std::optional<ResultBox> box;
  std::optional<VariableNames> names;
};

// The "format" a JSON result file names and the newest "version" of its layout this code
// reads and writes; a file without either is read as this version.
inline constexpr const char* resultFormat = "tessela-pwa";
inline constexpr int resultVersion = 1;

// Refuses the top-level object `j` of the file `path` when it names another "format" or a
// newer "version" (or gives either in another form); an object without them passes.
void requireResultFormat(const nlohmann::ordered_json& j, const std::string& path);

// The "box" and "names" of the top-level object, checked against P's dimensions `dims`.
ResultDescription descriptionOf(const nlohmann::ordered_json& j, const std::optional<PwaDimensions>& dims,
                                const std::string& path);

// The members "format", "version", "writer", then "box" and "names" when `about` has them, which
// a result file holds before "P"; both must fit the dimensions of the record P.
nlohmann::ordered_json resultHead(const Array& P, const ResultDescription& about, const std::string& path);

// The names a record carries in its field names (S.names.x and S.names.u, cell rows of nx and nu
// texts, as a compiled model has them); nullopt when it carries none or they do not fit.
std::optional<VariableNames> modelNames(const Array& S, int nx, int nu);

// The box of the bound rows the conversion appends to every region ([I; -I] blocks for x, then
// for u, as the last 2 (nx + nu) rows); nullopt when a region does not end with them.
std::optional<ResultBox> boundRowsBox(const PwaSystem& P);

}  // namespace tessela::io
