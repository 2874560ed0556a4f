// The typed systems of tessela's C++ API: the MLD system a conversion reads and the PWA
// system it gives, on Eigen's dense matrices.
#pragma once

#include <optional>
#include <vector>

#include <Eigen/Dense>

namespace tessela {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;
using RowVector = Eigen::RowVectorXd;
using Index = Eigen::Index;

// The MLD system
//   x(k+1) = A x + B1 u + B2 delta + B3 z
//   E2 delta + E3 z <= E1 u + E4 x + E5
// with x = [xr; xb], u = [ur; ub] (real parts first), delta binary, z real.
struct MldSystem {
  int nx = 0, nxr = 0, nxb = 0;
  int nu = 0, nur = 0, nub = 0;
  int nd = 0, nz = 0, ne = 0;
  Matrix A, B1, B2, B3;  // nx-by-nx, nx-by-nu, nx-by-nd, nx-by-nz
  Matrix E1, E2, E3, E4;  // ne-by-nu, ne-by-nd, ne-by-nz, ne-by-nx
  Vector E5;              // ne
};

// One region Hx x + Hu u <= K of a PWA system with its update
//   xr(k+1) = A xr + B ur + f,   xb(k+1) = AL xr + BL ur + fL
// and the mode columns `logic` ([xb; ub; delta], one column per mode joined into it).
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

}  // namespace tessela
