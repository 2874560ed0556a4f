// Input checks shared by the GLPK solver functions.
#pragma once

#include "hostapi/linalg.h"

namespace tessela::glpk {

// Throws Error "<fn>: the input <name> holds a NaN or an Inf." unless every entry is finite.
void requireFinite(const Matrix& m, const char* fn, const char* name);

}  // namespace tessela::glpk
