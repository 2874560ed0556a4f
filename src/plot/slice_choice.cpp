#include "plot/slice_choice.h"

#include <algorithm>
#include <cmath>

#include "plot/region_solid.h"
#include "poly/polycheby.h"

namespace tessela::plot {

namespace {

bool isAxis(const std::vector<int>& axes, int k) { return std::find(axes.begin(), axes.end(), k) != axes.end(); }

// Every row of R that does not depend on the free coordinates holds at z (all rows when none
// is free): a region that fails here is left out without clipping anything.
bool fixedRowsHold(const PwaRegion& R, const std::vector<int>& free, const Vector& z) {
  const Index nx = R.Hx.cols();
  const auto entry = [&](Index r, Index l) { return l < nx ? R.Hx(r, l) : R.Hu(r, l - nx); };
  for (Index r = 0; r < R.K.size(); ++r) {
    double lhs = 0, scale = std::abs(R.K(r)), onAxes = 0;
    for (Index l = 0; l < z.size(); ++l) {
      if (isAxis(free, static_cast<int>(l))) {
        onAxes += std::abs(entry(r, l));
        continue;
      }
      const double term = entry(r, l) * z(l);
      lhs += term;
      scale += std::abs(term);
    }
    if (onAxes <= 1e-14 * (1 + scale) && lhs - R.K(r) > 1e-9 * (1 + scale)) return false;
  }
  return true;
}

// The slice with the real axes free and the binary ones fixed by `z`.
bool meetsWithRealAxes(const PwaRegion& R, const std::vector<int>& real, const Vector& z, const Box& box) {
  if (!fixedRowsHold(R, real, z)) return false;
  switch (real.size()) {
    case 0:
      return true;
    case 1:
    case 2: {
      SliceSpec spec;
      spec.at = z;
      spec.axisP = real[0];
      spec.axisQ = real.size() == 2 ? real[1] : -1;
      spec.pLo = box.lo(real[0]), spec.pHi = box.hi(real[0]);
      if (real.size() == 2) spec.qLo = box.lo(real[1]), spec.qHi = box.hi(real[1]);
      return !sliceRegion(R, spec).empty();
    }
    default:
      return !sliceRegionSolid(R, {real[0], real[1], real[2]}, z, box.lo, box.hi).empty();
  }
}

}  // namespace

bool meetsSlice(const PwaRegion& R, const PwaDimensions& d, const std::vector<int>& axes,
                const Vector& at, const Box& box) {
  std::vector<int> real, binary;
  for (int k : axes) (isBinaryCoordinate(d, k) ? binary : real).push_back(k);
  Vector z = at;
  for (unsigned values = 0; values < (1u << binary.size()); ++values) {
    for (std::size_t b = 0; b < binary.size(); ++b) z(binary[b]) = (values >> b) & 1u;
    if (meetsWithRealAxes(R, real, z, box)) return true;
  }
  return false;
}

int regionsInSlice(const PwaSystem& P, const std::vector<int>& axes, const Vector& at, const Box& box) {
  int count = 0;
  for (const PwaRegion& R : P.regions) count += meetsSlice(R, *P.dims, axes, at, box) ? 1 : 0;
  return count;
}

Vector defaultSlice(Context& ctx, const PwaSystem& P, const std::vector<int>& axes, const Box& box) {
  const PwaDimensions& d = *P.dims;
  const int N = d.nx + d.nu;
  Vector best = Vector::Zero(N);
  std::vector<int> others;
  for (int k = 0; k < N; ++k)
    if (!isAxis(axes, k)) others.push_back(k);
  const int n = P.n();
  if (others.empty() || n < 2) return best;
  int bestCount = regionsInSlice(P, axes, best, box);
  std::vector<Vector> tried = {best};
  // The box as rows, so that the centre of a region without bound rows is finite.
  Matrix boxRows(2 * N, N);
  boxRows << Matrix::Identity(N, N), -Matrix::Identity(N, N);
  Vector boxRhs(2 * N);
  boxRhs << box.hi, -box.lo;
  for (int i = 0; i < n && bestCount < n; ++i) {
    const PwaRegion& R = P.regions[static_cast<std::size_t>(i)];
    Matrix H(R.K.size() + 2 * N, N);
    H << R.Hx, R.Hu, boxRows;
    Vector K(H.rows());
    K << R.K, boxRhs;
    const PolychebyResult ball = polycheby(ctx, H, K, 1);
    if (!(ball.r > 0) || !ball.x.allFinite() || ball.x.size() != N) continue;
    Vector candidate = Vector::Zero(N);
    for (int k : others) candidate(k) = isBinaryCoordinate(d, k) ? (ball.x(k) >= 0.5 ? 1.0 : 0.0) : ball.x(k);
    if (std::find(tried.begin(), tried.end(), candidate) != tried.end()) continue;
    tried.push_back(candidate);
    // Counting stops once the regions left could no longer beat the best.
    int count = 0;
    for (int j = 0; j < n && count + (n - j) > bestCount; ++j)
      count += meetsSlice(P.regions[static_cast<std::size_t>(j)], d, axes, candidate, box) ? 1 : 0;
    if (count > bestCount) {
      best = candidate;
      bestCount = count;
    }
  }
  return best;
}

}  // namespace tessela::plot
