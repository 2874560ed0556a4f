/*
 * Builds planar PWA fixtures and compares a merged system with its input. Seeded points z = [x; u]
 * that lie clear of the facets are looked up on both sides, and their membership, dynamics and
 * logic must match. LPs over the merged regions then look for needless rows and shared interiors,
 * which samples could miss.
 */
#include "support/merge_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "merge/region_reduce.h"
#include "poly/polycheby.h"
#include "poly/polyreduce.h"

namespace tessela::testing {

namespace {

Matrix rows(const PwaRegion& r) {
  Matrix H(r.Hx.rows(), r.Hx.cols() + r.Hu.cols());
  H << r.Hx, r.Hu;
  return H;
}

// Closed and without tolerance: a point on a shared facet lies in both neighbours, so callers keep
// away from the rows first.
bool contains(const PwaRegion& r, const Vector& z) {
  return ((rows(r) * z - r.K).array() <= 0).all();
}

// Distance from z to the nearest hyperplane of any row of any region.
double nearestRow(const std::vector<const PwaSystem*>& systems, const Vector& z) {
  double d = 1e300;
  for (const PwaSystem* P : systems)
    for (const PwaRegion& r : P->regions) {
      const Matrix H = rows(r);
      // A row without coefficients has no hyperplane and would divide by zero.
      for (Index i = 0; i < H.rows(); ++i)
        if (H.row(i).norm() > 0) d = std::min(d, std::abs(H.row(i).dot(z) - r.K(i)) / H.row(i).norm());
    }
  return d;
}

bool hasColumn(const Matrix& logic, const Matrix& column) {
  for (Index c = 0; c < logic.cols(); ++c)
    if (logic.col(c) == column.col(0)) return true;
  return false;
}

}  // namespace

PwaRegion box(double x0, double x1, double u0, double u1, double a, double label) {
  PwaRegion r;
  r.A = Matrix::Constant(1, 1, a);
  r.B = Matrix::Ones(1, 1);
  r.f = Vector::Zero(1);
  r.AL = Matrix::Zero(0, 1);
  r.BL = Matrix::Zero(0, 1);
  r.fL = Vector::Zero(0);
  r.Hx = (Matrix(4, 1) << 1, -1, 0, 0).finished();
  r.Hu = (Matrix(4, 1) << 0, 0, 1, -1).finished();
  r.K = (Vector(4) << x1, -x0, u1, -u0).finished();
  r.logic = Matrix::Constant(1, 1, label);
  return r;
}

PwaSystem planar(std::vector<PwaRegion> regions) {
  PwaSystem P;
  P.regions = std::move(regions);
  P.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  return P;
}

void expectFaithfulMerge(Context& ctx, const PwaSystem& before, const PwaSystem& after,
                         double slab, const Vector& lo, const Vector& hi, int samples) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(0, 1);
  // Closing a gap may cover points no input region holds. A point between facets at most `slab`
  // apart is within this margin of one and is skipped: slab 1e-6 gives 1e-4, slab 1e-3 gives 1e-2.
  const double margin = std::max(1e-4, 10 * slab);
  int tested = 0;
  for (int s = 0; s < samples; ++s) {
    Vector z(lo.size());
    for (Index k = 0; k < z.size(); ++k) z(k) = lo(k) + (hi(k) - lo(k)) * unit(gen);
    if (nearestRow({&before, &after}, z) < margin) continue;
    ++tested;
    const PwaRegion* in = nullptr;
    for (const PwaRegion& r : before.regions)
      if (contains(r, z)) in = &r;
    std::vector<const PwaRegion*> out;
    for (const PwaRegion& r : after.regions)
      if (contains(r, z)) out.push_back(&r);
    if (in == nullptr) {
      EXPECT_TRUE(out.empty()) << "a merged region covers a point no region held: " << z.transpose();
      continue;
    }
    // A failed ASSERT leaves the function, so out[0] exists below, and the LP checks are not
    // reached.
    ASSERT_EQ(out.size(), 1U) << "point " << z.transpose();
    EXPECT_TRUE(sameDynamics(*out[0], *in, 1e-6)) << "point " << z.transpose();
    EXPECT_TRUE(hasColumn(out[0]->logic, in->logic)) << "point " << z.transpose();
  }
  // Keeps skipped points from passing the test: of 4000 samples more than 1000 must be judged.
  EXPECT_GT(tested, samples / 4);

  const Index n = lo.size();
  // The box as rows z <= hi, -z <= -lo, which bound the overlap LP even where two regions are
  // unbounded.
  Matrix boxRows(2 * n, n);
  boxRows << Matrix::Identity(n, n), -Matrix::Identity(n, n);
  Vector boxRhs(2 * n);
  boxRhs << hi, -lo;
  // An input region may bring needless rows of its own, so one passed on with identical rows in
  // the same order is exempt.
  auto unchanged = [&](const PwaRegion& r) {
    for (const PwaRegion& b : before.regions)
      if (b.K.size() == r.K.size() && b.K == r.K && rows(b) == rows(r)) return true;
    return false;
  };
  for (std::size_t i = 0; i < after.regions.size(); ++i) {
    const Matrix H = rows(after.regions[i]);
    if (H.rows() >= 2 && !unchanged(after.regions[i])) {
      const PolyreduceResult r = polyreduce(ctx, H, after.regions[i].K, 1);
      EXPECT_EQ(r.At.rows(), H.rows()) << "merged region " << i + 1 << " has redundant rows";
    }
    for (std::size_t j = i + 1; j < after.regions.size(); ++j) {
      const Matrix Hj = rows(after.regions[j]);
      Matrix A(H.rows() + Hj.rows() + 2 * n, n);
      A << H, Hj, boxRows;
      Vector b(A.rows());
      b << after.regions[i].K, after.regions[j].K, boxRhs;
      // The radius of the largest ball in both regions: sharing just a facet gives 0.
      EXPECT_LE(polycheby(ctx, A, b, 1).r, 1e-6) << "regions " << i + 1 << " and " << j + 1;
    }
  }
}

void expectFaithfulMerge(Context& ctx, const PwaSystem& before, const PwaSystem& after,
                         double slab) {
  expectFaithfulMerge(ctx, before, after, slab, (Vector(2) << -1, -1).finished(),
                      (Vector(2) << 11, 4).finished());
}

}  // namespace tessela::testing
