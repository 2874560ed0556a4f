// The MLD system record and its typed form (MldSystem, in the public tessela/types.h).
#pragma once

#include "hostapi/array.h"
#include "hostapi/linalg.h"
#include "tessela/types.h"

namespace tessela {

// Reads the record by field name and checks every count and size against the others; a clear
// error names the field and the expected size. Other fields are ignored.
MldSystem mldFromArray(const Array& S);

// The record form, fields in the order of MldSystem's members (counts first).
Array mldToArray(const MldSystem& S);

}  // namespace tessela
