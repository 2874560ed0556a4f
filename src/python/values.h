// Values across the Python edge: the normalised Python form of a record (dicts of floats,
// bools, texts and 2-D numpy arrays) to host values, and the typed records to dicts of numpy
// arrays and back.
#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include "hostapi/array.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela::python {

// None, bool, int, float, str, dict (a record, fields in order) or a numpy array of at most two
// dimensions (float64 or bool). `place` names the value in the TypeError raised otherwise.
Array toArray(pybind11::handle value, const std::string& place);

// The MLD record's fields by name: counts as int, matrices as 2-D float arrays, E5 1-D.
pybind11::dict mldToDict(const MldSystem& S);

// {"regions": [{"A": ..., ..., "logic": ...}, ...], "dims": (nx, nxr, nxb, nu, nur, nub) or
// None}; f, K and fL are 1-D, every other field 2-D.
pybind11::dict pwaToDict(const PwaSystem& P);
// The same, handing P's matrices to numpy without a copy (P is left without regions).
pybind11::dict pwaToDict(PwaSystem&& P);
PwaSystem pwaFromDict(const pybind11::dict& P);
PwaRegion regionFromDict(const pybind11::dict& region);

}  // namespace tessela::python
