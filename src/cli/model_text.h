// Models written as HYSDEL text (".hys"): the options that compile them (-D, --eps) and the
// record a command reads from a model file of either kind.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "plot/region_slice.h"
#include "hostapi/array.h"
#include "tessela/hysdel.h"

namespace tessela::cli {

// The plot geometry (Box, Polygon, slices) is the vocabulary of the tool's pictures.
using namespace plot;

struct ModelTextOptions {
  std::vector<std::string> defines;  // "NAME=VALUE"
  std::optional<std::string> eps;
};

void addModelTextOptions(CLI::App* cmd, ModelTextOptions& o);

// Whether `path` names model text (it ends in ".hys").
bool isModelText(const std::string& path);

// The compiler's options from the command line; a bad -D or --eps is a usage error.
HysdelOptions hysdelOptions(const ModelTextOptions& o);

// The record of a model file: compiled from text (".hys"), else read (MAT or JSON, `var`).
// -D and --eps given for a file that is no model text are usage errors.
Array modelRecord(const std::string& path, const std::string& var, const ModelTextOptions& o);

// The box of the declared bounds S.xl, S.xu, S.ul, S.uu for plots and checks, binary
// components in [-0.1, 1.1] as the bound rows have them.
Box declaredBox(const Array& S, const PwaDimensions& d);

}  // namespace tessela::cli
