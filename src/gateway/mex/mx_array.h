// Host values across the MEX interface: mxArray (the host's) to Array (the library's) and
// back. Only the files of this folder include mex.h.
#pragma once

#include <memory>
#include <string>

#include "hostapi/array.h"
#include "mex.h"

namespace tessela::mex {

struct MxDeleter {
  void operator()(mxArray* a) const { mxDestroyArray(a); }
};
// An mxArray the call owns until it is handed to the host with release().
using MxPtr = std::unique_ptr<mxArray, MxDeleter>;

// Real double and logical matrices, one-row texts, records and record arrays, and cells, at
// any depth. `what` names the value in errors ("the argument S"); fields, elements and cells
// extend it ("the argument S.A", "the argument S(2).A", "the argument c{3}"). A complex,
// sparse, integer or single matrix, an array of more than two dimensions and any other class
// are refused with an Error naming the value. A null pointer (an unset field or cell) is an
// empty matrix.
Array fromMx(const mxArray* value, const std::string& what);

// The host's form of a value; texts become char rows, record and cell shapes are kept.
MxPtr toMx(const Array& value);
// The same, giving up the value's parts as they are copied: a record and its host copy are
// never both held whole.
MxPtr toMx(Array&& value);

}  // namespace tessela::mex
