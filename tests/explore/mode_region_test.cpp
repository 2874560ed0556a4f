#include "explore/mode_region.h"

#include <cmath>

#include <gmock/gmock.h>

#include "support/embedded_fixture.h"
#include "support/json_model.h"

namespace tessela {
namespace {

using testing::exampleModel;

class ModeRegionTest : public testing::EmbeddedFixture {
 protected:
  std::string warnings() { return host.lastWarning(); }

  static Matrix box(Index n) {
    Matrix A(2 * n, n);
    A << Matrix::Identity(n, n), -Matrix::Identity(n, n);
    return A;
  }
  static bool contains(const Matrix& A, const Vector& b, const Vector& p) {
    return ((A * p - b).array() <= 1e-9).all();
  }
};

Mode mode(std::initializer_list<double> xl, std::initializer_list<double> ul,
          std::initializer_list<double> delta) {
  auto vec = [](std::initializer_list<double> l) {
    Vector v(static_cast<Index>(l.size()));
    Index k = 0;
    for (double d : l) v(k++) = d;
    return v;
  };
  return {vec(xl), vec(ul), vec(delta)};
}

Matrix rotation(double a) {
  return 0.8 * (Matrix(2, 2) << std::cos(a), -std::sin(a), std::sin(a), std::cos(a)).finished();
}

TEST(RowsWithZ, RowsWithAnyNonZeroCoefficient) {
  EXPECT_EQ(rowsWithZ((Matrix(4, 2) << 0, 0, 1, 0, 0, -1, 0, 0).finished()),
            (std::vector<Index>{1, 2}));
  EXPECT_EQ(rowsWithZ((Matrix(3, 1) << 0, 2, 0).finished()), (std::vector<Index>{1}));
  EXPECT_TRUE(rowsWithZ(Matrix::Zero(3, 0)).empty());
}

// The delta-definition rows stand above the z rows, so the equality rows are a proper
// subset of the list; the update must be the published rotation of each mode and the
// region must keep the big-M bounds on z that are not equalities.
TEST_F(ModeRegionTest, EliminatesZThroughTheEqualityRowsOfEachMode) {
  const MldSystem S = exampleModel("two_mode_rotation");
  const Vector crb = (Vector(3) << 10, 10, 1).finished().replicate(2, 1);
  struct Case {
    double delta, angle;
    Vector inside, outside;
  };
  const Case cases[] = {
      {1, M_PI / 3, (Vector(3) << 1, 0, 0).finished(), (Vector(3) << -1, 0, 0).finished()},
      {0, -M_PI / 3, (Vector(3) << -1, 0, 0).finished(), (Vector(3) << -0.5e-4, 0, 0).finished()},
  };
  for (const Case& c : cases) {
    const ModeRegion r = mode_region(ctx, S, mode({}, {}, {c.delta}), box(3), crb, 1);
    EXPECT_TRUE(r.Ai.isApprox(rotation(c.angle), 1e-12)) << c.delta << "\n" << r.Ai;
    EXPECT_TRUE(r.Bi.isApprox((Matrix(2, 1) << 0, 1).finished())) << c.delta;
    EXPECT_LT(r.fi.norm(), 1e-12) << c.delta;
    EXPECT_TRUE(contains(r.Axu, r.bxu, c.inside)) << c.delta;
    EXPECT_FALSE(contains(r.Axu, r.bxu, c.outside)) << c.delta;
  }
  // With delta = 1, z = (A1 - A2) x; the rows z <= 14 still bound the region over the whole
  // space (x2 = -15 makes z1 = 20.8).
  const ModeRegion r1 = mode_region(ctx, S, mode({}, {}, {1}), box(3), crb, 1);
  EXPECT_FALSE(contains(r1.Axu, r1.bxu, (Vector(3) << 1, -15, 0).finished()));
  // The stored region is the mode's own polyhedron; the intersection keeps the box.
  EXPECT_TRUE(contains(r1.Axu, r1.bxu, (Vector(3) << 1, 0, 5).finished()));
  EXPECT_FALSE(contains(r1.newCRA, r1.newCRb, (Vector(3) << 1, 0, 5).finished()));
  EXPECT_GT(r1.lpsolved, 0);
}

TEST_F(ModeRegionTest, WithoutZTheUpdateComesFromTheRecordAlone) {
  const MldSystem S = exampleModel("coulomb_friction");
  const ModeRegion r = mode_region(ctx, S, mode({}, {}, {1, 0}), box(3),
                                   (Vector(3) << 10, 10, 1).finished().replicate(2, 1), 1);
  EXPECT_EQ(r.Ai, S.A);
  EXPECT_EQ(r.Bi, S.B1);
  EXPECT_TRUE(r.fi.isApprox((Vector(2) << 0, -0.1).finished()));
  EXPECT_TRUE(contains(r.Axu, r.bxu, (Vector(3) << 0, 1, 0).finished()));
  EXPECT_FALSE(contains(r.Axu, r.bxu, (Vector(3) << 0, -1, 0).finished()));
}

// Binary states and inputs are folded into f and held within 0.5 of their mode values.
TEST_F(ModeRegionTest, BinaryComponentsAreFixedWithinAHalf) {
  const MldSystem S = exampleModel("tank_valve");
  // Valve open, command on, level above 1: h+ = 0.8 h + q, v+ = 1.
  const ModeRegion r = mode_region(ctx, S, mode({1}, {1}, {1, 1}), box(4),
                                   (Vector(4) << 10, 1, 1, 1).finished().replicate(2, 1), 1);
  EXPECT_TRUE(r.Ai.isApprox((Matrix(2, 1) << 0.8, 0).finished())) << r.Ai;
  EXPECT_TRUE(r.Bi.isApprox((Matrix(2, 1) << 1, 0).finished())) << r.Bi;
  EXPECT_TRUE(r.fi.isApprox((Vector(2) << 0, 1).finished())) << r.fi;
  struct Point {
    Vector p;
    bool in;
  };
  const Point points[] = {
      {(Vector(4) << 5, 1, 0, 1).finished(), true},
      {(Vector(4) << 5, 1.45, 0, 0.55).finished(), true},
      {(Vector(4) << 5, 0.4, 0, 1).finished(), false},
      {(Vector(4) << 5, 1.6, 0, 1).finished(), false},
      {(Vector(4) << 5, 1, 0, 0.4).finished(), false},
      {(Vector(4) << 0.5, 1, 0, 1).finished(), false},
  };
  for (const Point& pt : points)
    EXPECT_EQ(contains(r.Axu, r.bxu, pt.p), pt.in) << pt.p.transpose();
}

// x+ = 0.5 x + z with x - gap <= z <= x: z is eliminated only when the two rows are one
// equality, within 1e-7; a gap of 1e-4 leaves z out (z = 0).
TEST_F(ModeRegionTest, OnlyRowsOppositeWithinATenMillionthAreEqualities) {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nz = 1;
  S.ne = 2;
  S.A = Matrix::Constant(1, 1, 0.5);
  S.B1 = S.B2 = Matrix::Zero(1, 0);
  S.B3 = Matrix::Ones(1, 1);
  S.E1 = S.E2 = Matrix::Zero(2, 0);
  S.E3 = (Matrix(2, 1) << 1, -1).finished();
  S.E4 = (Matrix(2, 1) << 1, -1).finished();
  const Matrix crA = (Matrix(2, 1) << 1, -1).finished();
  const struct {
    double gap, Ai;
  } cases[] = {{5e-8, 1.5}, {1e-4, 0.5}};
  for (const auto& c : cases) {
    S.E5 = (Vector(2) << 0, c.gap).finished();
    const ModeRegion r = mode_region(ctx, S, Mode{}, crA, Vector::Ones(2), 1);
    EXPECT_EQ(r.Ai(0, 0), c.Ai) << "gap " << c.gap;
  }
}

// z1 + z2 = x and z1 + z2 = 1: two equalities that z meets together only at x = 1. K3 has
// rank 1, the host warns and the basic solution gives x+ = x + z1 + z2 = 1.5x + 0.5; the
// substituted second row of each equality is no rounding noise and bounds the region to x = 1.
TEST_F(ModeRegionTest, RankDeficientEqualitiesWarnAndGoOn) {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nz = 2;
  S.ne = 4;
  S.A = Matrix::Identity(1, 1);
  S.B1 = S.B2 = Matrix::Zero(1, 0);
  S.B3 = (Matrix(1, 2) << 1, 1).finished();
  S.E1 = S.E2 = Matrix::Zero(4, 0);
  S.E3 = (Matrix(4, 2) << 1, 1, -1, -1, 1, 1, -1, -1).finished();
  S.E4 = (Matrix(4, 1) << 1, -1, 0, 0).finished();
  S.E5 = (Vector(4) << 0, 0, 1, -1).finished();
  const Matrix crA = (Matrix(2, 1) << 1, -1).finished();
  const ModeRegion r = mode_region(ctx, S, Mode{}, crA, 2 * Vector::Ones(2), 1);
  EXPECT_THAT(warnings(), ::testing::StartsWith("Rank deficient, rank = 1, tol = "));
  EXPECT_NEAR(r.Ai(0, 0), 1.5, 1e-12);
  EXPECT_NEAR(r.fi(0), 0.5, 1e-12);
  EXPECT_TRUE(contains(r.Axu, r.bxu, (Vector(1) << 1).finished()));
  EXPECT_FALSE(contains(r.Axu, r.bxu, (Vector(1) << 0.5).finished()));
  EXPECT_FALSE(contains(r.Axu, r.bxu, (Vector(1) << 1.5).finished()));
}

}  // namespace
}  // namespace tessela
