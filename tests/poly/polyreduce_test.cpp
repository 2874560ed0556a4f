#include "poly/polyreduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <sstream>

#include "hostapi/error.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

std::vector<Index> rows(std::initializer_list<Index> v) { return v; }

class PolyreduceTest : public testing::EmbeddedFixture {
 protected:
  std::shared_ptr<testing::RecordingLpsolve> lp =
      testing::install(host, std::make_shared<testing::RecordingLpsolve>());
};

struct ReduceCase {
  const char* name;
  friend void PrintTo(const ReduceCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector B;
  double removetol;
  Matrix At;
  Vector Bt;
  std::vector<Index> keptrows;  // 0-based
  int lpsolved;
};

class PolyreduceCases : public PolyreduceTest, public ::testing::WithParamInterface<ReduceCase> {
};

TEST_P(PolyreduceCases, KeepsTheRowsThatCut) {
  const ReduceCase& c = GetParam();
  const PolyreduceResult r = polyreduce(ctx, c.A, c.B, 0, c.removetol);
  EXPECT_FALSE(r.isemptypoly);
  EXPECT_EQ(r.At, c.At);
  EXPECT_EQ(r.Bt, c.Bt);
  EXPECT_EQ(r.keptrows, c.keptrows);
  EXPECT_EQ(r.lpsolved, c.lpsolved);
  EXPECT_EQ(static_cast<int>(lp->calls.size()), c.lpsolved);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PolyreduceCases,
    ::testing::Values(
        ReduceCase{"laterLooseRow", mat(3, 1, {1, -1, 1}), vec({1, 0, 2}), 0, mat(2, 1, {1, -1}),
                   vec({1, 0}), rows({0, 1}), 4},
        // Of two identical rows the earlier goes; the later is tested against nothing.
        ReduceCase{"identicalRows", mat(2, 1, {1, 1}), vec({1, 1}), 0, mat(1, 1, {1}), vec({1}),
                   rows({1}), 3},
        // 0 x <= 0 goes without an LP; 0 x <= 5 goes after one (val = -5).
        ReduceCase{"zeroRows", mat(4, 1, {0, 1, 0, -1}), vec({0, 1, 5, 0}), 0,
                   mat(2, 1, {1, -1}), vec({1, 0}), rows({1, 3}), 4},
        // x <= 0.6 cuts x <= 1 by 0.4, not above removetol = 0.5.
        ReduceCase{"tolRemovesShallowCut", mat(3, 1, {1, -1, 1}), vec({0.6, 0, 1}), 0.5,
                   mat(2, 1, {-1, 1}), vec({0, 1}), rows({1, 2}), 4},
        ReduceCase{"negativeTolKeepsSlackRow", mat(3, 1, {1, -1, 1}), vec({1, 0, 1.4}), -0.5,
                   mat(3, 1, {1, -1, 1}), vec({1, 0, 1.4}), rows({0, 1, 2}), 4},
        // A zero row left over 4.4e-16 short, as an elimination leaves it, is no empty set.
        ReduceCase{"zeroRowShortByRounding", mat(2, 1, {1, 0}), vec({1, -4.4408920985006262e-16}),
                   0, mat(1, 1, {1}), vec({1}), rows({0}), 2}),
    [](const auto& p) { return std::string(p.param.name); });

class PolyreduceWalks : public testing::EmbeddedFixture {};

// x2 - 1.4e-16 x1 <= 0.1 cuts x2 <= 0.3 off: its LP (rows with a 1.4e-16 next to 1, which GLPK
// scales) once ended on a basis called optimal at x2 = 0, and the facet went as redundant.
TEST_F(PolyreduceWalks, KeepsAFacetWhoseScaledLpEndsOnABasisThatIsNotOptimal) {
  const double tiny = 1.3882125972180764e-16;
  const Matrix A = mat(4, 2, {-tiny, 1, -1, 0, 0, 1, tiny, -1});
  const Vector B = vec({0.1, -0.099999999999999978, 0.29999999999999993, 0.59999999999999998});
  for (double code : {0.0, 1.0, 2.0}) {
    const PolyreduceResult r = polyreduce(ctx, A, B, code);
    ASSERT_FALSE(r.keptrows.empty());
    EXPECT_EQ(r.keptrows.front(), 0) << "solver code " << code;
  }
}

// The intersection of a rest piece with a mode region in 3-D: rows 3 and 8 are one row, and
// the maximum of each over the others touches its bound at a degenerate vertex.
struct ReduceTwiceCase {
  const char* name;
  friend void PrintTo(const ReduceTwiceCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector b;
  Index cut;  // a row that must not stay
  int lpsolved;
};

class ReduceTwice : public testing::EmbeddedFixture,
                    public ::testing::WithParamInterface<ReduceTwiceCase> {};

// With the library's own solver: a row kept only by rounding, where a second reduction would
// remove it, must go in the first (and the extra walk is not counted).
TEST_P(ReduceTwice, ReducingTheResultAgainRemovesNothing) {
  const ReduceTwiceCase& c = GetParam();
  for (double code : {0.0, 1.0}) {
    const PolyreduceResult once = polyreduce(ctx, c.A, c.b, code);
    ASSERT_FALSE(once.isemptypoly);
    EXPECT_TRUE(std::find(once.keptrows.begin(), once.keptrows.end(), c.cut) ==
                once.keptrows.end())
        << "solver code " << code;
    EXPECT_EQ(once.lpsolved, c.lpsolved);
    const PolyreduceResult twice = polyreduce(ctx, once.At, once.Bt, code);
    EXPECT_EQ(twice.At, once.At) << "solver code " << code;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReduceTwice,
    ::testing::Values(
        // A copy of a facet through a degenerate vertex, left by an overshooting maximiser.
        ReduceTwiceCase{
            "copy_at_degenerate_vertex",
            mat(11, 3,
                {-0x1.77c1bda5119cep-1, 0x1.5bcd35a858794p-1,  -0x1.322d0e5604189p-2,
                 0x1.fdf3b645a1cacp-1,  0x1.6c226809d4952p-4,  0x1.9ba5e353f7ceep-3,
                 0x1.d566cf41f212dp-2,  -0x1.c703afb7e91p-1,   -0x1.624dd2f1a9fbep-3,
                 0,                     0,                     1,
                 0,                     -1,                    0,
                 0,                     0,                     -1,
                 -0x1.643fe5c91d14ep-1, -0x1.6fc504816f007p-1, 0x1.89374bc6a7efap-9,
                 0x1.d566cf41f212dp-2,  -0x1.c703afb7e91p-1,   -0x1.624dd2f1a9fbep-3,
                 -0x1.374bc6a7ef9dbp-3, -0x1.27ef9db22d0e5p-2, 0x1.9fbe76c8b4396p-2,
                 0x1.fdf3b645a1cacp-1,  0x1.6c226809d4952p-4,  0x1.9ba5e353f7ceep-3,
                 -0x1.77c1bda5119cep-1, 0x1.5bcd35a858794p-1,  -0x1.322d0e5604189p-2}),
            vec({-0x1.4fdf7e80389fdp-2, -0x1.9cac4b4d056cdp-2, 0x1.37ef9db22d0e4p+1, 1, 5, 1,
                 0x1.c4b4395810626p+2, 0x1.37ef9db22d0e4p+1, 0x1.4e353f7ced917p+1,
                 -0x1.9cc63f141205cp-2, -0x1.4ff972474538fp-2}),
            2, 12},
        // A facet of the mode through the box's corner (x, u) = (5, -1), exactly: a row of a
        // model scaled by powers of ten, where rounding made the first walk keep it.
        ReduceTwiceCase{"facet_through_a_corner",
                        mat(8, 2,
                            {1, 0, 0, 1, -1, 0, 0, -1, -0x1.0a3d70a3d70a4p+0, 0,
                             0x1.964p+0, 0, 0x1.ep-1, -0x1.18p+0, -0x1.3333333333334p+0,
                             0x1.6666666666667p+0}),
                        vec({5, 1, 5, 1, 0x1.47ae147ae1478p-1, 0x1.fbdp+2, 0x1.72p+2,
                             0x1.d99999999999ap+2}),
                        6, 9}));

struct ProofCase {
  const char* name;
  friend void PrintTo(const ProofCase& c, std::ostream* os) { *os << c.name; }
  Matrix A;
  Vector b;
};

class RowProofs : public PolyreduceTest, public ::testing::WithParamInterface<ProofCase> {};

// The library's own solver settles some rows without their LP (a parallel row dominates them,
// or their own normal is a ray of the others); the result and the count must be those of
// solving every LP, which the recording solver does (it has no walk).
TEST_P(RowProofs, GiveWhatTheLpsGive) {
  const ProofCase& c = GetParam();
  std::ostringstream text;
  EmbeddedHost ownHost(text);
  Context own(ownHost);
  for (double code : {0.0, 1.0}) {
    lp->calls.clear();
    const PolyreduceResult solved = polyreduce(ctx, c.A, c.b, code);
    const PolyreduceResult settled = polyreduce(own, c.A, c.b, code);
    EXPECT_EQ(settled.At, solved.At) << "solver code " << code;
    EXPECT_EQ(settled.Bt, solved.Bt);
    EXPECT_EQ(settled.keptrows, solved.keptrows);
    EXPECT_EQ(settled.lpsolved, solved.lpsolved);
    EXPECT_EQ(solved.lpsolved, static_cast<int>(lp->calls.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowProofs,
    ::testing::Values(
        ProofCase{"parallel_copies",
                  mat(12, 2,
                      {2, 0,     // x <= 1, after a looser copy of itself
                       1, 0,     // x <= 1
                       0, 1,     // y <= 1
                       -1, 0,    // x >= -1
                       0, -3,    // y >= -1
                       3, 0,     // x <= 1 again, scaled: equal, decided by the walk
                       0, 1,     // y <= 1 + 1e-13: within rounding of a facet
                       1, 0,     // x <= 2: dominated
                       -5, 0,    // x >= -2: dominated
                       0, -1,    // y >= -1: equal to the scaled row above
                       1, 1,     // x + y <= 3: redundant, not parallel to any row
                       1, -1}),  // x - y <= 1.5: a facet
                  vec({2.5, 1, 1, 1, 3, 3, 1 + 1e-13, 2, 10, 1, 3, 1.5})},
        ProofCase{"unbounded_wedge",
                  mat(6, 2,
                      {1, 0,      // x <= 1: not a ray, x + y <= 3 points along it
                       0, 1,      // y <= 1
                       -1, -1,    // x + y >= -4: its normal is a ray of the others
                       1, 1,      // x + y <= 3: redundant
                       -1, 0.5,   // a facet whose normal meets no other row's at an acute angle
                       0, 2}),    // y <= 1 again, scaled
                  vec({1, 1, 4, 3, 10, 2})}));

// A polyhedron in 2 or 3 dimensions whose rows come from few directions: scaled copies,
// exact copies, copies moved by rounding-sized offsets, looser and tighter parallels, rows
// through a vertex, and an unbounded direction in some.
std::pair<Matrix, Vector> parallelRich(unsigned seed) {
  std::mt19937 gen(seed);
  auto uniform = [&gen](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(gen);
  };
  const Index n = 2 + static_cast<Index>(gen() % 2u);
  const int directions = 3 + static_cast<int>(gen() % 4u);
  Matrix D(directions, n);
  for (int d = 0; d < directions; ++d)
    for (Index k = 0; k < n; ++k) D(d, k) = std::round(uniform(-4, 4)) / 2;
  const Index m = 8 + static_cast<Index>(gen() % 16u);
  Matrix A(m, n);
  Vector b(m);
  for (Index i = 0; i < m; ++i) {
    const int d = static_cast<int>(gen() % static_cast<unsigned>(directions));
    const double scale =
        std::ldexp(1.0, static_cast<int>(gen() % 5u) - 2) * (gen() % 3u == 0 ? 3 : 1);
    A.row(i) = scale * D.row(d);
    double offset = 1 + std::round(uniform(0, 4));
    switch (gen() % 4u) {
      case 0: offset += 1e-12 * uniform(-1, 1); break;
      case 1: offset += uniform(0, 1e-3); break;
      default: break;
    }
    b(i) = scale * offset;
  }
  return {A, b};
}

class ParallelRich : public PolyreduceTest, public ::testing::WithParamInterface<unsigned> {};

// Every proof from the rows must give what the walk's LPs give, on polyhedra made to hold
// many near-ties (copies, rows through vertices): the library's own lpsolve settles what it
// proves, the walking one solves every LP on the same walk.
TEST_P(ParallelRich, ProofsGiveWhatTheWalksLpsGive) {
  const auto [A, b] = parallelRich(GetParam());
  std::ostringstream text;
  EmbeddedHost ownHost(text), walkingHost(text);
  testing::install(walkingHost, std::make_shared<testing::WalkingLpsolve>());
  Context own(ownHost), walking(walkingHost);
  for (double code : {0.0, 1.0}) {
    const PolyreduceResult solved = polyreduce(walking, A, b, code);
    const PolyreduceResult settled = polyreduce(own, A, b, code);
    EXPECT_EQ(settled.keptrows, solved.keptrows) << "solver code " << code;
    EXPECT_EQ(settled.isemptypoly, solved.isemptypoly);
    EXPECT_EQ(settled.lpsolved, solved.lpsolved);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ParallelRich, ::testing::Range(1u, 301u));

TEST_F(PolyreduceTest, EmptySetReturnsAllRowsAfterOneLp) {
  const PolyreduceResult r = polyreduce(ctx, mat(2, 1, {1, -1}), vec({0, -1}));
  EXPECT_TRUE(r.isemptypoly);
  EXPECT_EQ(r.At, mat(2, 1, {1, -1}));
  EXPECT_EQ(r.keptrows, rows({0, 1}));
  EXPECT_EQ(r.lpsolved, 1);
  ASSERT_EQ(r.x0.size(), 1);
  EXPECT_TRUE(std::isnan(r.x0(0)));
}

TEST_F(PolyreduceTest, EmptySetIsFoundWhateverPointTheSolverGivesWithInfeasible) {
  // A host solver may return no point at all together with "infeasible".
  host.registerFunction("lpsolve", [](int, const std::vector<Array>&) -> std::vector<Array> {
    return {Array(), Array(), Array::text("infeasible")};
  });
  const PolyreduceResult r = polyreduce(ctx, mat(2, 2, {1, 0, -1, 0}), vec({0, -1}));
  EXPECT_TRUE(r.isemptypoly);
  EXPECT_EQ(r.lpsolved, 1);
  ASSERT_EQ(r.x0.size(), 2);
  EXPECT_TRUE(std::isnan(r.x0(0)));
}

TEST_F(PolyreduceTest, EveryRedundancyLpStartsFromTheFeasibilityPoint) {
  polyreduce(ctx, mat(3, 1, {1, -1, 1}), vec({1, 0, 2}), 2);
  ASSERT_EQ(lp->calls.size(), 4u);
  EXPECT_EQ(lp->calls[0].c, Matrix::Zero(1, 1));
  EXPECT_EQ(lp->calls[0].x0, Vector::Zero(1));
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(lp->calls[k].x0, lp->calls[0].result.xopt);
    EXPECT_EQ(lp->calls[k].lpsolver, 2);
  }
  // Row 3 is tested against rows 1 and 2, the rows still present.
  EXPECT_EQ(lp->calls[3].c, mat(1, 1, {-1}));
  EXPECT_EQ(lp->calls[3].A, mat(2, 1, {1, -1}));
}

TEST_F(PolyreduceTest, InfeasibleRedundancyLpIsNotExamined) {
  // Only "unbounded" and val decide inside the walk.
  testing::install(host, std::make_shared<testing::ScriptedLpsolve>(std::deque<LpResult>{
                             {vec({0}), "ok"}, {vec({5}), "infeasible"}, {vec({0}), "ok"}}));
  const PolyreduceResult r = polyreduce(ctx, mat(2, 1, {1, -1}), vec({1, 0}));
  EXPECT_EQ(r.keptrows, rows({0}));
}

// A redundancy LP the solver could not answer proves nothing: its row stays (nearly parallel
// rows far apart make GLPK's answer fail its own check).
TEST_F(PolyreduceTest, RowWhoseLpFailedStays) {
  testing::install(host, std::make_shared<testing::ScriptedLpsolve>(std::deque<LpResult>{
                             {vec({0}), "ok"}, {vec({0}), "failed"}, {vec({0}), "ok"}}));
  const PolyreduceResult r = polyreduce(ctx, mat(2, 1, {1, -1}), vec({1, 0}));
  // Row 2 is then shown to touch at x = 0 and goes.
  EXPECT_EQ(r.keptrows, rows({0}));
}

TEST_F(PolyreduceTest, NormalizesBeforeTheWalkWhenAsked) {
  const PolyreduceResult r =
      polyreduce(ctx, mat(3, 1, {2, -4, 3}), vec({2, 0, 6}), 0, 0, true);
  EXPECT_EQ(r.At, mat(2, 1, {1, -4}));
  EXPECT_EQ(r.Bt, vec({1, 0}));
  const PolyreduceResult one = polyreduce(ctx, mat(1, 1, {2}), vec({2}), 0, 0, true);
  EXPECT_EQ(one.At, mat(1, 1, {2}));
}

TEST_F(PolyreduceTest, MismatchedRowsFailBeforeAnyLp) {
  try {
    polyreduce(ctx, mat(2, 1, {1, -1}), vec({1, 0, 3}));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The A and B matrices must have the same number of rows.");
  }
  EXPECT_TRUE(lp->calls.empty());
}

TEST_F(PolyreduceTest, SolverErrorPassesThrough) {
  host.registerFunction("lpsolve", [](int, const std::vector<Array>&) -> std::vector<Array> {
    throw Error("solver down");
  });
  try {
    polyreduce(ctx, mat(2, 1, {1, -1}), vec({1, 0}));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "solver down");
  }
}

// A host whose generator hands out scripted numbers, to see the mirror of the draw.
class ScriptedRandHost : public EmbeddedHost {
 public:
  using EmbeddedHost::EmbeddedHost;
  Matrix rand(Index r, Index c) override {
    Matrix m(r, c);
    for (Index k = 0; k < m.size(); ++k) {
      m.data()[k] = draws.front();
      draws.pop_front();
    }
    return m;
  }
  std::deque<double> draws;
};

TEST(PolyreduceFewRows, DrawIsKeptOrMirroredIntoTheHalfSpace) {
  std::ostringstream out;
  ScriptedRandHost host(out);
  Context ctx(host);
  host.draws = {0.1, 0.7};
  auto keep = polyreduce(ctx, mat(1, 1, {1}), vec({0.25}));
  EXPECT_EQ(keep.x0, vec({0.1}));
  auto mirrored = polyreduce(ctx, mat(1, 1, {1}), vec({0.25}));
  EXPECT_NEAR(mirrored.x0(0), -0.2, 1e-15);
  EXPECT_EQ(mirrored.lpsolved, 0);
  EXPECT_EQ(mirrored.keptrows, rows({0}));
  EXPECT_FALSE(mirrored.isemptypoly);
}

TEST_F(PolyreduceTest, NoRowsDrawFromTheHostGenerator) {
  std::ostringstream other;
  EmbeddedHost twin(other);
  const Matrix expected = twin.rand(2, 1);
  const PolyreduceResult r = polyreduce(ctx, Matrix(0, 2), Vector(0), 0, 0, true);
  EXPECT_EQ(r.x0, expected.col(0));
  EXPECT_EQ(r.lpsolved, 0);
  EXPECT_TRUE(r.keptrows.empty());
  EXPECT_FALSE(r.isemptypoly);
  EXPECT_TRUE(lp->calls.empty());
  // The generator has moved on.
  EXPECT_EQ(host.rand(2, 1), twin.rand(2, 1));
  EXPECT_EQ(polyreduce(ctx, Matrix(0, 0), Vector(0)).x0.size(), 0);
}

TEST_F(PolyreduceTest, ZeroRowWithNegativeRightHandSideGivesNaNPoint) {
  const PolyreduceResult r = polyreduce(ctx, mat(1, 1, {0}), vec({-1}));
  EXPECT_FALSE(r.isemptypoly);
  EXPECT_TRUE(std::isnan(r.x0(0)));
}

}  // namespace
}  // namespace tessela
