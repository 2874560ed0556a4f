/*
 * Tests the geometry behind plots of slices. clipBox() cuts a box with half-spaces into a solid,
 * which is checked for its counts, its volume and the winding of its faces. defaultSlice() picks
 * values for the coordinates that are not plot axes, and regionsInSlice() then counts the regions
 * met there, so the choice and its count are checked against each other. boxRegion() supplies
 * regions whose ranges can be compared by eye.
 */
#include "plot/slice_choice.h"

#include <sstream>

#include <gtest/gtest.h>

#include "plot/region_solid.h"
#include "hostapi/embedded_host.h"

namespace tessela::plot {
namespace {

struct SolidCase {
  const char* name;
  std::vector<std::array<double, 4>> rows;  // a1 a2 a3 c: a . p <= c, over the unit cube
  std::size_t vertices, faces;
  double volume;
};

TEST(ClipBox, CutsTheCubeIntoTheExpectedSolid) {
  // Cutting the corner (1, 1, 1) with x + y + z <= 2.5 removes a tetrahedron with legs of 0.5, so
  // its volume is 0.5^3 / 6. One vertex gives way to three (8 - 1 + 3 = 10) and one face is added.
  // Planes that only touch the cube or repeat another must add nothing, and a slab 1e-14 thick
  // counts as empty.
  const SolidCase cases[] = {
      {"cube", {}, 8, 6, 1},
      {"simplex", {{1, 1, 1, 1}}, 4, 4, 1.0 / 6},
      {"half", {{1, 0, 0, 0.5}}, 8, 6, 0.5},
      {"corner cut off", {{1, 1, 1, 2.5}}, 10, 7, 1 - 0.5 * 0.5 * 0.5 / 6},
      {"plane through a vertex only", {{1, 1, 1, 3}}, 8, 6, 1},
      {"the same plane twice", {{1, 0, 0, 0.5}, {2, 0, 0, 1}}, 8, 6, 0.5},
      {"a plane on a face", {{-1, 0, 0, 0}}, 8, 6, 1},
      {"through an edge", {{1, 1, 0, 1}}, 6, 5, 0.5},
      {"outside", {{1, 0, 0, -1}}, 0, 0, 0},
      {"thin slab", {{1, 0, 0, 1e-14}}, 0, 0, 0},
      {"no free coordinate, holds", {{0, 0, 0, 1}}, 8, 6, 1},
      {"no free coordinate, fails", {{0, 0, 0, -1}}, 0, 0, 0},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix a(static_cast<Index>(c.rows.size()), 3);
    Vector rhs(a.rows());
    for (Index r = 0; r < a.rows(); ++r) {
      const auto& row = c.rows[static_cast<std::size_t>(r)];
      a.row(r) << row[0], row[1], row[2];
      rhs(r) = row[3];
    }
    const Solid s = clipBox({0, 0, 0}, {1, 1, 1}, a, rhs);
    EXPECT_EQ(s.vertices.size(), c.vertices);
    EXPECT_EQ(s.faces.size(), c.faces);
    EXPECT_NEAR(solidVolume(s), c.volume, 1e-12);
    // Every face is a planar polygon wound counter-clockwise seen from outside.
    Point3 g{0, 0, 0};
    // The mean of the vertices lies inside a convex solid and so tells inside from outside. For an
    // empty solid neither this loop nor the next one runs, so nothing is divided by zero.
    for (const Point3& p : s.vertices)
      for (std::size_t i = 0; i < 3; ++i) g[i] += p[i] / static_cast<double>(s.vertices.size());
    for (const std::vector<int>& f : s.faces) {
      ASSERT_GE(f.size(), 3u);
      const Point3& p0 = s.vertices[static_cast<std::size_t>(f[0])];
      const Point3& p1 = s.vertices[static_cast<std::size_t>(f[1])];
      const Point3& p2 = s.vertices[static_cast<std::size_t>(f[2])];
      const Point3 u{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const Point3 v{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      // The cross product of two edges from the first corner points outwards when the corners run
      // counter-clockwise seen from outside.
      const Point3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      // The strict comparison also fails when the first three corners lie on one line, as n is
      // then zero.
      EXPECT_GT(n[0] * (p0[0] - g[0]) + n[1] * (p0[1] - g[1]) + n[2] * (p0[2] - g[2]), 0);
      for (int k : f) {
        const Point3& p = s.vertices[static_cast<std::size_t>(k)];
        EXPECT_NEAR(n[0] * (p[0] - p0[0]) + n[1] * (p[1] - p0[1]) + n[2] * (p[2] - p0[2]), 0, 1e-12);
      }
    }
  }
}

// A box-shaped region: lo(k) <= z(k) <= hi(k) for every coordinate of z = [x; u].
PwaRegion boxRegion(int nx, const std::vector<std::array<double, 2>>& bounds) {
  const Index N = static_cast<Index>(bounds.size());
  Matrix H = Matrix::Zero(2 * N, N);
  Vector K(2 * N);
  for (Index k = 0; k < N; ++k) {
    // Coordinate k takes two rows, z(k) <= hi and -z(k) <= -lo. The range [0.5, 1] becomes z <= 1
    // and -z <= -0.5.
    H(2 * k, k) = 1, K(2 * k) = bounds[static_cast<std::size_t>(k)][1];
    H(2 * k + 1, k) = -1, K(2 * k + 1) = -bounds[static_cast<std::size_t>(k)][0];
  }
  PwaRegion R;
  // The first nx columns belong to x and the rest to u, matching z = [x; u].
  R.Hx = H.leftCols(nx);
  R.Hu = H.rightCols(N - nx);
  R.K = K;
  return R;
}

struct SliceCase {
  const char* name;
  PwaDimensions dims;
  std::vector<int> axes;
  // Each region's range of the coordinate that fixes the slice (the last one of z), and of x1
  // (the others span the box).
  std::vector<std::array<double, 4>> regions;  // x1 lo, x1 hi, last lo, last hi
  double last;   // the value of the last coordinate in the chosen slice
  int meeting;   // how many regions it meets
};

TEST(DefaultSlice, MeetsTheMostRegionsAndPrefersTheFirstCandidate) {
  const PwaDimensions realU{2, 2, 0, 1, 1, 0}, binaryU{2, 2, 0, 2, 1, 1}, threeX{3, 3, 0, 1, 1, 0};
  // In the second case zero lies only in the first region's range, while 0.75, the centre of [0.5,
  // 1], meets two regions. In the third, -0.75 and 0.75 both meet two and the one listed earlier
  // wins. For the binary input, 0 meets one region and 1 meets three.
  const SliceCase cases[] = {
      {"zero shows every region", realU, {0, 1}, {{-1, 0, -1, 1}, {0, 1, -1, 1}}, 0, 2},
      {"zero shows one, a centre two",
       realU, {0, 1}, {{-1, 1, -0.5, 0.5}, {-1, 1, -1, -0.5}, {-1, 0, 0.5, 1}, {0, 1, 0.5, 1}}, 0.75, 2},
      {"a tie goes to the first centre",
       realU, {0, 1},
       {{-1, 0, -1, -0.5}, {0, 1, -1, -0.5}, {-1, 0, 0.5, 1}, {0, 1, 0.5, 1}, {-1, 1, -0.5, 0.5}}, -0.75, 2},
      {"a binary input takes the value of the most regions",
       binaryU, {0, 1}, {{-1, 1, -0.1, 0.5}, {-1, 0, 0.5, 1.1}, {0, 0.5, 0.5, 1.1}, {0.5, 1, 0.5, 1.1}}, 1, 3},
      {"three axes count solids",
       threeX, {0, 1, 2}, {{-1, 1, -0.5, 0.5}, {-1, 1, -1, -0.5}, {-1, 0, 0.5, 1}, {0, 1, 0.5, 1}}, 0.75, 2},
  };
  std::ostringstream sink;
  EmbeddedHost host(sink, sink);
  Context ctx(host);
  for (const SliceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int N = c.dims.nx + c.dims.nu;
    PwaSystem P;
    P.dims = c.dims;
    Box box{Vector::Constant(N, -1), Vector::Constant(N, 1)};
    // A binary input has a range slightly wider than [0, 1], so that both of its values lie
    // strictly inside the box.
    if (c.dims.nub) box.lo(N - 1) = -0.1, box.hi(N - 1) = 1.1;
    for (const auto& r : c.regions) {
      // Coordinates not named by the case span the whole box and so cannot influence which slice
      // wins.
      std::vector<std::array<double, 2>> bounds(static_cast<std::size_t>(N), {-1, 1});
      bounds.front() = {r[0], r[1]};
      bounds.back() = {r[2], r[3]};
      P.regions.push_back(boxRegion(c.dims.nx, bounds));
    }
    const Vector at = defaultSlice(ctx, P, c.axes, box);
    EXPECT_NEAR(at(N - 1), c.last, 1e-9);
    EXPECT_EQ(regionsInSlice(P, c.axes, at, box), c.meeting);
  }
}

}  // namespace
}  // namespace tessela::plot
