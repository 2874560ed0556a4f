// The host record of a compiled model: the MLD fields the conversion reads, then what the
// language knows besides (outputs, bounds, names).
#pragma once

#include "hostapi/array.h"
#include "tessela/hysdel.h"

namespace tessela::lang {

// Fields: those of the MLD record (counts, A B1 B2 B3, E1 ... E5), then B5 (zeros: an affine
// update term is carried by a z held at 1), C D1 D2 D3 D5, ny nyr nyb, the bound columns
// xl xu ul uu yl yu dl du zl zu (a column with an infinite entry is left out, since JSON has
// no Inf), names (a record of cell rows x u y d z), name and eps.
Array hysdelRecord(const HysdelModel& m);

}  // namespace tessela::lang
