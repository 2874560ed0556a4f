#include "explore/substituted_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessela {

namespace {

constexpr double noiseShare = 1e-10;

double largest(const Matrix& M, Index r) {
  return M.cols() > 0 ? M.row(r).cwiseAbs().maxCoeff() : 0.0;
}

bool staysNormal(double v, int shift) {
  return v == 0 || std::abs(std::ldexp(v, shift)) >= std::numeric_limits<double>::min();
}

}  // namespace

Vector formedSizes(Index ne, const std::vector<Index>& I, const Matrix& M, const Vector& K5a,
                   const Matrix& K) {
  const double sizeK = K.size() > 0 ? K.cwiseAbs().maxCoeff() : 0.0;
  const Index nz = K.rows();
  Vector formed = Vector::Zero(ne);
  for (std::size_t p = 0; p < I.size(); ++p) {
    const Index q = static_cast<Index>(p);
    formed(I[p]) = std::max(largest(M, q), std::abs(K5a(q))) +
                   M.row(q).head(nz).cwiseAbs().sum() * sizeK;
  }
  return formed;
}

std::vector<Index> spentRows(const std::vector<Index>& I, const EqualityRows& equalities,
                             const Vector& formed, const Matrix& Axu, const Vector& bxu) {
  std::vector<Index> spent;
  for (Index p : equalities.members) {
    const Index r = I[static_cast<std::size_t>(p)];
    const bool used =
        std::find(equalities.rows.begin(), equalities.rows.end(), p) != equalities.rows.end();
    const double left = std::max(largest(Axu, r), std::abs(bxu(r)));
    if (used || left <= noiseShare * formed(r)) spent.push_back(r);
  }
  return spent;
}

void scaleFacets(Matrix& Axu, Vector& bxu, const Vector& formed) {
  for (Index r = 0; r < Axu.rows(); ++r) {
    const double norm = Axu.row(r).norm();
    if (norm == 0 || norm <= noiseShare * formed(r)) continue;
    int e = 0;
    std::frexp(norm, &e);
    const int exponent = e - 1;  // norm in [2^exponent, 2^(exponent+1))
    if (exponent >= facetScaleLowExponent && exponent < facetScaleHighExponent) continue;
    const int shift = -exponent;
    const bool exact = staysNormal(bxu(r), shift) &&
                       std::all_of(Axu.row(r).begin(), Axu.row(r).end(),
                                   [shift](double v) { return staysNormal(v, shift); });
    if (!exact) continue;
    for (double& v : Axu.row(r)) v = std::ldexp(v, shift);
    bxu(r) = std::ldexp(bxu(r), shift);
  }
}

}  // namespace tessela
