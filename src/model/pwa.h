// The PWA system record and its typed form (PwaSystem, in the public tessela/types.h).
#pragma once

#include "hostapi/array.h"
#include "hostapi/linalg.h"
#include "tessela/types.h"

namespace tessela {

// The host record with its 17 fields in order; the ten cell fields are 1-by-n cell rows, or
// empty matrices while n = 0.
Array pwaToArray(const PwaSystem& P);
// The same, giving up P's regions as they are copied (P is left without regions).
Array pwaToArray(PwaSystem&& P);

// Reads a PWA record (as pwaToArray writes it, or as a user built it); a clear error names
// the field that is missing or malformed.
PwaSystem pwaFromArray(const Array& P);
// The same, giving up the record's matrices as they are read: on return its ten cell fields
// are empty matrices, its other fields (n, the dimensions, unexplored) are left as they were.
PwaSystem pwaFromArray(Array&& P);

// Checks that every region of P fits its dimensions (nx = nxr + nxb, nu = nur + nub, A{i}
// nxr-by-nxr, Hx{i} m-by-nx with Hu{i} and K{i} of the same m rows, ...) and holds finite
// numbers only, so that code indexing the regions by P's sizes stays inside them. A system
// with regions must carry its dimensions. Errors name the field like those of the MLD record.
void checkPwa(const PwaSystem& P);
// The same against the dimensions `d`, whatever P.dims holds.
void checkPwa(const PwaSystem& P, const PwaDimensions& d);

}  // namespace tessela
