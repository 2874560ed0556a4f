#include "explore/mode_region.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gmock/gmock.h>

#include "explore/mipmain.h"
#include "io/model_files.h"
#include "solver/glpk_solvers.h"
#include "support/embedded_fixture.h"
#include "support/json_model.h"
#include "support/models.h"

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

// One real state, no inputs, no delta: x+ = a x + B3 z with the rows E3 z <= E4 x + E5.
MldSystem oneStateWithZ(double a, const Matrix& B3, const Matrix& E3, const Matrix& E4,
                        const Vector& E5) {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nz = static_cast<int>(E3.cols());
  S.ne = static_cast<int>(E3.rows());
  S.A = Matrix::Constant(1, 1, a);
  S.B1 = S.B2 = Matrix::Zero(1, 0);
  S.B3 = B3;
  S.E1 = S.E2 = Matrix::Zero(S.ne, 0);
  S.E3 = E3;
  S.E4 = E4;
  S.E5 = E5;
  return S;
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
// equality, within 1e-7. A gap of 1e-4 leaves z free within the slab: the region is every x
// (some z fits), the update takes z = 0, and since z moves the next state a warning says so.
TEST_F(ModeRegionTest, OnlyRowsOppositeWithinATenMillionthAreEqualities) {
  MldSystem S = oneStateWithZ(0.5, Matrix::Ones(1, 1), (Matrix(2, 1) << 1, -1).finished(),
                              (Matrix(2, 1) << 1, -1).finished(), Vector::Zero(2));
  const Matrix crA = (Matrix(2, 1) << 1, -1).finished();
  const struct {
    double gap, Ai;
    bool warns;
  } cases[] = {{5e-8, 1.5, false}, {1e-4, 0.5, true}};
  for (const auto& c : cases) {
    std::ostringstream text;
    EmbeddedHost caseHost(text);
    Context caseCtx(caseHost);
    S.E5 = (Vector(2) << 0, c.gap).finished();
    const ModeRegion r = mode_region(caseCtx, S, Mode{}, crA, Vector::Ones(2), 1);
    EXPECT_EQ(r.Ai(0, 0), c.Ai) << "gap " << c.gap;
    for (double x : {-0.9, 0.0, 0.9})
      EXPECT_TRUE(contains(r.Axu, r.bxu, Vector::Constant(1, x))) << "gap " << c.gap << ", x " << x;
    const std::string warned =
        c.warns ? "In the mode [] the rows leave part of z free, and that part changes the next "
                  "state: the model is not well posed in this mode's region, whose update takes "
                  "one choice of z."
                : "";
    EXPECT_EQ(caseHost.lastWarning(), warned) << "gap " << c.gap;
  }
}

// z <= x, 2 z <= 2 x, z <= 2 and x+ = 0.5 x: every x has a z (any z <= min(x, 2)), so the mode
// holds on the whole line; taking z = 0 in the rows cut it to x >= 0, taking the first two rows
// as an equality to x <= 2. z does not enter the update: no warning.
TEST_F(ModeRegionTest, AFreeZIsProjectedOutOfTheRegion) {
  const MldSystem S = io::readModel(TESSELA_EXPLORE_DATA "/free_aux.json");
  const ModeRegion r = mode_region(ctx, S, Mode{}, box(1), Vector::Constant(2, 10), 1);
  for (double x : {-9.9, -1.0, 0.0, 1.0, 3.0, 9.9})
    EXPECT_TRUE(contains(r.Axu, r.bxu, Vector::Constant(1, x))) << "x " << x;
  EXPECT_EQ(r.Ai(0, 0), 0.5);
  EXPECT_TRUE(warnings().empty()) << warnings();
}

// Two z, one fixed by an equality (z1 = x), the other free with z2 <= x and z2 >= 1 - x: the
// region is where some z2 fits, x >= 0.5, and z2 does not move the state.
TEST_F(ModeRegionTest, OnlyTheFreePartOfZIsProjected) {
  const MldSystem S = oneStateWithZ(0, (Matrix(1, 2) << 1, 0).finished(),
                                    (Matrix(4, 2) << 1, 0, -1, 0, 0, 1, 0, -1).finished(),
                                    (Matrix(4, 1) << 1, -1, 1, 1).finished(),
                                    (Vector(4) << 0, 0, 0, -1).finished());
  const ModeRegion r = mode_region(ctx, S, Mode{}, box(1), Vector::Constant(2, 10), 1);
  EXPECT_NEAR(r.Ai(0, 0), 1, 1e-15);
  EXPECT_TRUE(contains(r.Axu, r.bxu, Vector::Constant(1, 0.5)));
  EXPECT_TRUE(contains(r.Axu, r.bxu, Vector::Constant(1, 9)));
  EXPECT_FALSE(contains(r.Axu, r.bxu, Vector::Constant(1, 0.49)));
  EXPECT_TRUE(warnings().empty()) << warnings();
}

// z1 + z2 = x and z1 + z2 = 1: two equalities that z meets together only at x = 1. K3 has
// rank 1, the host warns and the basic solution gives x+ = x + z1 + z2 = 1.5x + 0.5; the
// substituted second row of each equality is no rounding noise and bounds the region to x = 1.
TEST_F(ModeRegionTest, RankDeficientEqualitiesWarnAndGoOn) {
  const MldSystem S = oneStateWithZ(1, (Matrix(1, 2) << 1, 1).finished(),
                                    (Matrix(4, 2) << 1, 1, -1, -1, 1, 1, -1, -1).finished(),
                                    (Matrix(4, 1) << 1, -1, 0, 0).finished(),
                                    (Vector(4) << 0, 0, 1, -1).finished());
  const Matrix crA = (Matrix(2, 1) << 1, -1).finished();
  const ModeRegion r = mode_region(ctx, S, Mode{}, crA, 2 * Vector::Ones(2), 1);
  EXPECT_THAT(warnings(), ::testing::StartsWith("Rank deficient, rank = 1, tol = "));
  EXPECT_NEAR(r.Ai(0, 0), 1.5, 1e-12);
  EXPECT_NEAR(r.fi(0), 0.5, 1e-12);
  EXPECT_TRUE(contains(r.Axu, r.bxu, (Vector(1) << 1).finished()));
  EXPECT_FALSE(contains(r.Axu, r.bxu, (Vector(1) << 0.5).finished()));
  EXPECT_FALSE(contains(r.Axu, r.bxu, (Vector(1) << 1.5).finished()));
}


bool sameBits(const Matrix& a, const Matrix& b) {
  return a.rows() == b.rows() && a.cols() == b.cols() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

// zProduct gives Eigen's dense E3 * K bit for bit, whether it reads the entries (each entry of
// the result with at most one non-zero term) or falls back to the dense product. E3 is large
// enough for the entries; the signs of the zeros of K decide the sign of a zero term, which a
// sum started anywhere but at +0 would keep.
TEST(ZProduct, GivesTheDenseProductBitForBit) {
  struct Case {
    const char* name;
    int entriesPerRow;  // non-zeros of each row of E3
    bool zeroRows;      // K has rows of zeros (signed) where E3's extra entries stand
    double special;     // put into K(0, 0)
  };
  const Case cases[] = {
      {"one entry per row", 1, false, 0.5},
      {"two entries, the second against zeros of K", 2, true, 0.5},
      {"two non-zero terms: dense product", 2, false, 0.5},
      {"an infinite entry of K: dense product", 1, false, std::numeric_limits<double>::infinity()},
  };
  const Index ne = 300, nz = 280;
  for (const Case& c : cases) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> value(-2, 2);
    Matrix E3 = Matrix::Zero(ne, nz);
    for (Index r = 0; r < ne; ++r) {
      E3(r, r % (nz / 2)) = value(gen);
      if (c.entriesPerRow == 2) E3(r, nz / 2 + r % (nz / 2)) = value(gen);
    }
    Matrix K(nz, 3);
    for (Index k = 0; k < nz; ++k)
      for (Index j = 0; j < 3; ++j) K(k, j) = (k + j) % 3 == 0 ? ((k % 2) ? -0.0 : 0.0) : value(gen);
    if (c.zeroRows)
      for (Index k = nz / 2; k < nz; ++k) K.row(k).setConstant(k % 2 ? -0.0 : 0.0);
    K(0, 0) = c.special;
    const SparseRows Z = sparseRowsOf(E3);
    EXPECT_TRUE(sameBits(zProduct(Z, E3, K), E3 * K)) << c.name;
    const Vector k0 = K.col(1);
    EXPECT_TRUE(sameBits(zProduct(Z, E3, k0), E3 * k0)) << c.name;
  }
}

// The library's miqp3_naf on the dense rows: solveLinear is not overridden, so the mode search
// forms the dense matrices and calls solve, the path of every MILP before the rows' entries.
class DenseMilp final : public Miqp3NafFunction {
 public:
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string& name) override {
    return glpk_->solve(H, f, A, b, ivar, name);
  }
  bool concurrent() const override { return true; }

 private:
  std::shared_ptr<Miqp3NafFunction> glpk_ = makeGlpkMiqp3Naf();
};

struct Exploration {
  std::string text;
  PwaSystem P;
  double regiter = 0, milpiter = 0, lpiter = 0;
};

Exploration explore(const testing::TestModel& m, bool entries, int threads) {
  std::ostringstream out;
  EmbeddedHost host(out);
  if (!entries) host.registerFunction("miqp3_naf", std::make_shared<DenseMilp>());
  Context ctx(host);
  ctx.globals()[Global::init] = Array::logical(true);
  ctx.globals().setCounter(Global::REGiter, 0);
  const Index n = m.S.nx + m.S.nu;
  Matrix crA(2 * n, n);
  crA << Matrix::Identity(n, n), -Matrix::Identity(n, n);
  Vector half(n);
  half << m.xmax, m.umax;
  Vector crb(2 * n);
  crb << half, half;
  ConversionOptions options;
  options.threads = threads;
  const Index from = rowEntryProductsFrom().load();
  if (!entries) rowEntryProductsFrom() = std::numeric_limits<Index>::max();
  Exploration e;
  e.P = mipmain(ctx, PwaSystem{}, m.S, crA, crb, options);
  rowEntryProductsFrom() = from;
  e.text = out.str();
  e.regiter = ctx.globals().counter(Global::REGiter);
  e.milpiter = ctx.globals().counter(Global::MILPiter);
  e.lpiter = ctx.globals().counter(Global::LPiter);
  return e;
}

// A chain of two states with 1000 auxiliary variables pinned by 0 <= z <= 0 (2012 rows):
// built and solved from the entries of its rows, the exploration gives what the dense path
// gives, bit for bit, with the same text and counters, on one thread and on several.
TEST(PinnedAuxiliaryVariables, ConvertAsTheDensePathDoes) {
  const testing::TestModel m = testing::pinnedAux(1000);
  for (int threads : {1, 3}) {
    const Exploration dense = explore(m, false, threads);
    const Exploration entries = explore(m, true, threads);
    ASSERT_EQ(entries.P.n(), dense.P.n()) << threads;
    EXPECT_GT(dense.P.n(), 1);
    for (int i = 0; i < dense.P.n(); ++i) {
      const PwaRegion &a = entries.P.regions[static_cast<std::size_t>(i)],
                      &b = dense.P.regions[static_cast<std::size_t>(i)];
      for (auto [x, y] : {std::pair{&a.A, &b.A}, {&a.B, &b.B}, {&a.AL, &b.AL}, {&a.BL, &b.BL},
                          {&a.Hx, &b.Hx}, {&a.Hu, &b.Hu}, {&a.logic, &b.logic}})
        EXPECT_TRUE(sameBits(*x, *y)) << "region " << i << ", " << threads << " threads";
      for (auto [x, y] : {std::pair{&a.f, &b.f}, {&a.fL, &b.fL}, {&a.K, &b.K}})
        EXPECT_TRUE(sameBits(Matrix(*x), Matrix(*y))) << "region " << i << ", " << threads << " threads";
    }
    EXPECT_EQ(entries.text, dense.text);
    EXPECT_EQ(entries.regiter, dense.regiter);
    EXPECT_EQ(entries.milpiter, dense.milpiter);
    EXPECT_EQ(entries.lpiter, dense.lpiter);
  }
}

}  // namespace
}  // namespace tessela
