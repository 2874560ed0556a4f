// Power-of-two scaling of the MLD inequality rows, so that the fixed tolerances of the
// exploration meet rows of a sensible size whatever factor a row was written with.
#pragma once

#include "model/mld.h"

namespace tessela {

// Rows [E1 E2 E3 E4 E5] whose largest absolute entry lies within [2^-4, 2^20) are used as
// written by the exploration (so a well-scaled model converts exactly as it is given).
constexpr int rowScaleLowExponent = -4;
constexpr int rowScaleHighExponent = 20;

// The record with each inequality row whose largest absolute entry lies outside
// [2^lowExponent, 2^highExponent) multiplied by the power of two that brings that entry into
// [1, 2); with the range [2^0, 2^1) every row is brought there. The scaling is exact, so every
// row describes the same set; a row it would make lose a digit (an entry that falls into the
// subnormal range) is left as written.
MldSystem scaleInequalityRows(MldSystem S, int lowExponent = rowScaleLowExponent,
                              int highExponent = rowScaleHighExponent);

// False when scaleInequalityRows(S, lowExponent, highExponent) certainly leaves every row as
// it is (no row's largest absolute entry lies outside the range), so that the caller may use S
// itself instead of a copy. Reads the matrices column by column.
bool mayScaleInequalityRows(const MldSystem& S, int lowExponent = rowScaleLowExponent,
                            int highExponent = rowScaleHighExponent);

// One row of any kind: when `size` (> 0, a measure of the row that doubles when the row does)
// lies outside [2^lowExponent, 2^highExponent), multiplies every entry by the power of two
// that brings `size` into [1, 2) and returns true; leaves the row as it is when it lies inside
// or when an entry would fall into the subnormal range.
bool scaleToUnitSize(RowVector& row, double size, int lowExponent, int highExponent);

}  // namespace tessela
