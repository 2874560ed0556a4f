// The MLD system record in typed form:
//   x(k+1) = A x + B1 u + B2 delta + B3 z
//   E2 delta + E3 z <= E1 u + E4 x + E5
// with x = [xr; xb], u = [ur; ub] (real parts first).
#pragma once

#include "hostapi/array.h"
#include "hostapi/linalg.h"

namespace tessela {

struct MldSystem {
  int nx = 0, nxr = 0, nxb = 0;
  int nu = 0, nur = 0, nub = 0;
  int nd = 0, nz = 0, ne = 0;
  Matrix A, B1, B2, B3;  // nx-by-nx, nx-by-nu, nx-by-nd, nx-by-nz
  Matrix E1, E2, E3, E4;  // ne-by-nu, ne-by-nd, ne-by-nz, ne-by-nx
  Vector E5;              // ne
};

// Reads the record by field name and checks every count and size against the others; a clear
// error names the field and the expected size. Other fields are ignored.
MldSystem mldFromArray(const Array& S);

// The record form, fields in the order of the table above (counts first).
Array mldToArray(const MldSystem& S);

}  // namespace tessela
