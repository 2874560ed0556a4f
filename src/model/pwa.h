// The PWA system record in typed form: regions Hx x + Hu u <= K, each with the update
//   xr(k+1) = A xr + B ur + f,   xb(k+1) = AL xr + BL ur + fL
// and the mode columns `logic` ([xb; ub; delta], one column per mode joined into it).
#pragma once

#include <optional>
#include <vector>

#include "hostapi/array.h"
#include "hostapi/linalg.h"

namespace tessela {

struct PwaRegion {
  Matrix A, B;
  Vector f;
  Matrix Hx, Hu;
  Vector K;
  Matrix AL, BL;
  Vector fL;
  Matrix logic;
};

struct PwaDimensions {
  int nx = 0, nxr = 0, nxb = 0, nu = 0, nur = 0, nub = 0;
};

struct PwaSystem {
  std::vector<PwaRegion> regions;
  std::optional<PwaDimensions> dims;  // empty matrices in the record until the driver sets them
  int n() const { return static_cast<int>(regions.size()); }
};

// The host record with its 17 fields in order; the ten cell fields are 1-by-n cell rows, or
// empty matrices while n = 0.
Array pwaToArray(const PwaSystem& P);

// Reads a PWA record (as pwaToArray writes it, or as a user built it); a clear error names
// the field that is missing or malformed.
PwaSystem pwaFromArray(const Array& P);

// Checks that every region of P fits its dimensions (nx = nxr + nxb, nu = nur + nub, A{i}
// nxr-by-nxr, Hx{i} m-by-nx with Hu{i} and K{i} of the same m rows, ...) and holds finite
// numbers only, so that code indexing the regions by P's sizes stays inside them. A system
// with regions must carry its dimensions. Errors name the field like those of the MLD record.
void checkPwa(const PwaSystem& P);

}  // namespace tessela
