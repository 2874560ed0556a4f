/*
 * Eliminates the columns of G from last to first on rows stored as [A G b], building a new row
 * list per column, then copies out the A part and b of what remains.
 */
#include "poly/fourier_motzkin.h"

#include <cmath>

#include "hostapi/constants.h"
#include "hostapi/error.h"

namespace tessela {

namespace {

// Rows [A G b] of the system while columns of G are eliminated.
struct Rows {
  std::vector<RowVector> row;
  // Parallel to row, except in up and down, whose rows survive just inside sums marked -1.
  std::vector<Index> source;
};

}  // namespace

Projection fourierMotzkin(const Matrix& A, const Matrix& G, const Vector& b, double zeroShare) {
  if (A.rows() != b.size() || G.rows() != b.size())
    throw Error(std::string(text::rowsMismatch));
  const Index n = A.cols(), f = G.cols();
  Rows rows;
  for (Index i = 0; i < b.size(); ++i) {
    RowVector r(n + f + 1);
    r << A.row(i), G.row(i), b(i);
    rows.row.push_back(r);
    rows.source.push_back(i);
  }
  for (Index k = n + f - 1; k >= n; --k) {
    Rows next, up, down;
    for (std::size_t i = 0; i < rows.row.size(); ++i) {
      RowVector& r = rows.row[i];
      const double g = r(k);
      // The maximum includes b, and <= sends an all-zero row here instead of into a division by 0.
      if (std::abs(g) <= zeroShare * r.cwiseAbs().maxCoeff()) {
        r(k) = 0;
        next.row.push_back(r);
        next.source.push_back(rows.source[i]);
      } else {
        (g > 0 ? up : down).row.push_back(r / std::abs(g));
      }
    }
    // From y + 2w <= 4 and y - w <= 1 comes 0.5y + y <= 2 + 1. If one side is empty, the other
    // side's rows vanish, since w can move far enough to meet them.
    for (const RowVector& p : up.row)
      for (const RowVector& q : down.row) {
        RowVector r = p + q;
        r(k) = 0;
        next.row.push_back(r);
        next.source.push_back(-1);
      }
    rows = std::move(next);
  }
  Projection out;
  std::vector<Index> keep;
  for (std::size_t i = 0; i < rows.row.size(); ++i) {
    const RowVector& r = rows.row[i];
    // A sum such as 0 <= -1 is kept, so an empty system still shows.
    const bool holdsEverywhere = !(r.head(n).array() != 0).any() && r(n + f) >= 0;
    if (rows.source[i] < 0 && holdsEverywhere) continue;
    keep.push_back(static_cast<Index>(i));
  }
  out.A.resize(static_cast<Index>(keep.size()), n);
  out.b.resize(static_cast<Index>(keep.size()));
  for (std::size_t p = 0; p < keep.size(); ++p) {
    const RowVector& r = rows.row[static_cast<std::size_t>(keep[p])];
    out.A.row(static_cast<Index>(p)) = r.head(n);
    out.b(static_cast<Index>(p)) = r(n + f);
    out.source.push_back(rows.source[static_cast<std::size_t>(keep[p])]);
  }
  return out;
}

}  // namespace tessela
