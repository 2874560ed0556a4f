/*
 * Stops a matrix with a non-finite entry by throwing an Error.
 */
#include "solver/glpk_check.h"

#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela::glpk {

void requireFinite(const Matrix& m, const char* fn, const char* name) {
  // A matrix without entries passes.
  if (!m.allFinite()) throw Error(format(text::nonFiniteInput, fn, name));
}

}  // namespace tessela::glpk
