/*
 * Cleans, measures, filters and rescales the inequality rows Axu x <= bxu that remain after z is
 * substituted out. The formed sizes are the yardstick for the later steps: a row counts as noise
 * when what is left of it is tiny beside the numbers it was computed from. Both the row filter and
 * the scaling read them by Axu's row number, so the vector must stay aligned with the matrix
 * passed in.
 */
#include "explore/substituted_rows.h"

#include <algorithm>
#include <cmath>

#include "model/row_scaling.h"

namespace tessela {

namespace {

constexpr double noiseShare = 1e-10;
constexpr double leftoverShare = 1e-12;

// A matrix without columns gives 0, since maxCoeff needs at least one entry.
double largest(const Matrix& M, Index r) {
  return M.cols() > 0 ? M.row(r).cwiseAbs().maxCoeff() : 0.0;
}

}  // namespace

void dropRoundingLeftovers(Matrix& Axu, const Matrix& E3) {
  std::vector<bool> withZ(static_cast<std::size_t>(Axu.rows()), false);
  for (Index r = 0; r < Axu.rows(); ++r)
    withZ[static_cast<std::size_t>(r)] = E3.cols() > 0 && !(E3.row(r).array() == 0).all();
  dropRoundingLeftovers(Axu, withZ);
}

void dropRoundingLeftovers(Matrix& Axu, const std::vector<bool>& withZ) {
  for (Index r = 0; r < Axu.rows(); ++r) {
    if (!withZ[static_cast<std::size_t>(r)]) continue;
    // Taken before the row changes: for (4, 1e-13) the floor is 4e-12, so the second entry becomes
    // 0.
    const double floor = leftoverShare * largest(Axu, r);
    for (Index k = 0; k < Axu.cols(); ++k)
      if (Axu(r, k) != 0 && std::abs(Axu(r, k)) <= floor) Axu(r, k) = 0;
  }
}

Vector formedSizes(Index ne, const std::vector<Index>& I, const Matrix& M, const Vector& K5a,
                   const Matrix& K) {
  const double sizeK = K.size() > 0 ? K.cwiseAbs().maxCoeff() : 0.0;
  const Index nz = K.rows();
  Vector formed = Vector::Zero(ne);
  for (std::size_t p = 0; p < I.size(); ++p) {
    const Index q = static_cast<Index>(p);
    // With z coefficients (2, -3), an x coefficient 7, K5a 1 and sizeK 10, this gives 7 + 5 * 10 =
    // 57.
    formed(I[p]) = std::max(largest(M, q), std::abs(K5a(q))) +
                   M.row(q).head(nz).cwiseAbs().sum() * sizeK;
  }
  return formed;
}

Vector formedSizes(Index ne, const std::vector<Index>& I, const SparseRows& M, Index nz,
                   const Vector& K5a, const Matrix& K) {
  const double sizeK = K.size() > 0 ? K.cwiseAbs().maxCoeff() : 0.0;
  Vector formed = Vector::Zero(ne);
  for (std::size_t p = 0; p < I.size(); ++p) {
    const Index q = static_cast<Index>(p);
    // The largest entry, and the sum of the z coefficients' sizes added column by column.
    double size = 0, zSum = 0;
    for (SparseRows::InnerIterator it(M, q); it; ++it) {
      size = std::max(size, std::abs(it.value()));
      if (it.col() < nz) zSum += std::abs(it.value());
    }
    formed(I[p]) = std::max(size, std::abs(K5a(q))) + zSum * sizeK;
  }
  return formed;
}

std::vector<Index> spentRows(const std::vector<Index>& I, const EqualityRows& equalities,
                             const Vector& formed, const Matrix& Axu, const Vector& bxu) {
  std::vector<Index> spent;
  for (Index p : equalities.members) {
    const Index r = I[static_cast<std::size_t>(p)];
    // The search needs equalities.rows in ascending order, and looks for p, the position within I,
    // not r.
    const bool used = std::binary_search(equalities.rows.begin(), equalities.rows.end(), p);
    // The right side counts too, so a row with zero coefficients but a sizeable bound is kept.
    const double left = std::max(largest(Axu, r), std::abs(bxu(r)));
    if (used || left <= noiseShare * formed(r)) spent.push_back(r);
  }
  return spent;
}

void scaleFacets(Matrix& Axu, Vector& bxu, const Vector& formed) {
  for (Index r = 0; r < Axu.rows(); ++r) {
    const double norm = Axu.row(r).norm();
    if (norm == 0 || norm <= noiseShare * formed(r)) continue;
    RowVector row(Axu.cols() + 1);
    // The bound is scaled with its coefficients, which keeps the half-space unchanged.
    row << Axu.row(r), bxu(r);
    if (!scaleToUnitSize(row, norm, facetScaleLowExponent, facetScaleHighExponent)) continue;
    Axu.row(r) = row.head(Axu.cols());
    bxu(r) = row(Axu.cols());
  }
}

}  // namespace tessela
