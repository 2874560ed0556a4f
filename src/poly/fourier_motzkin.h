// Projection of a polyhedron onto some of its variables by Fourier-Motzkin elimination.
#pragma once

#include <vector>

#include "hostapi/linalg.h"

namespace tessela {

struct Projection {
  Matrix A;  // the rows of {y : A y <= b}
  Vector b;
  std::vector<Index> source;  // per row, the input row it is (0-based), or -1 for a combination
};

// The set {y : some w has A y + G w <= b}: each column of G in turn, every row with a positive
// coefficient paired with every row with a negative one, both divided by the size of that
// coefficient so that it cancels exactly. Rows without the column keep their place and order,
// the combinations follow; a coefficient at most `zeroShare` times the largest entry of its row
// counts as 0. A combination left with no coefficients and b >= 0 holds everywhere and is
// dropped; the result is not reduced (the row count can grow as the product of the two sides).
Projection fourierMotzkin(const Matrix& A, const Matrix& G, const Vector& b,
                          double zeroShare = 1e-12);

}  // namespace tessela
