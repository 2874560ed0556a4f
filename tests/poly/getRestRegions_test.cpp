#include "poly/getRestRegions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostapi/error.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

class GetRestRegionsTest : public testing::EmbeddedFixture {
 protected:
  std::vector<RestRegion> rest(const Matrix& innerA, const Vector& innerB, double tighteps = 1e-6,
                               bool verbose = false) {
    return getRestRegions(ctx, outerA, outerB, innerA, innerB, tighteps, verbose, 0);
  }
  std::shared_ptr<testing::RecordingLpsolve> lp =
      testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  // 0 <= x <= 4
  const Matrix outerA = mat(2, 1, {1, -1});
  const Vector outerB = vec({4, 0});
};

TEST_F(GetRestRegionsTest, InnerIntervalLeavesTwoPieces) {
  const auto r = rest(mat(2, 1, {1, -1}), vec({2, -1}));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].A, mat(2, 1, {-1, 1}));
  EXPECT_NEAR(r[0].b(0), -2.000001, 1e-15);
  EXPECT_EQ(r[0].b(1), 4);
  EXPECT_EQ(r[1].A, mat(2, 1, {1, -1}));
  EXPECT_NEAR(r[1].b(0), 0.999999, 1e-15);
  EXPECT_EQ(r[1].b(1), 0);
  EXPECT_EQ(takeOutput(), "");
}

TEST_F(GetRestRegionsTest, PieceRowsAreFacetThenEarlierFacetsThenOuterRows) {
  rest(mat(2, 1, {1, -1}), vec({2, -1}));
  // Facet 1: redundancy LP, then 1 + 3 LPs of the reduction; facet 2: one, then 1 + 4.
  ASSERT_EQ(lp->calls.size(), 11u);
  const testing::LpCall& feasibility = lp->calls[6];
  EXPECT_EQ(feasibility.A, mat(4, 1, {1, 1, 1, -1}));
  EXPECT_NEAR(feasibility.b(0), 0.999999, 1e-15);
  EXPECT_EQ(feasibility.b.tail(3), vec({2, 4, 0}));
  // The redundancy test of facet 2 is against the facet 1 row and the outer rows.
  EXPECT_EQ(lp->calls[5].A, mat(3, 1, {1, 1, -1}));
  EXPECT_EQ(lp->calls[5].b, vec({2, 4, 0}));
}

TEST_F(GetRestRegionsTest, InnerEqualToOuterLeavesNothing) {
  EXPECT_TRUE(rest(outerA, outerB).empty());
  EXPECT_EQ(lp->calls.size(), 2u);
}

TEST_F(GetRestRegionsTest, FacetOnAnOuterRowIsSkipped) {
  const auto r = rest(mat(2, 1, {1, -1}), vec({2, 0}));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].A, mat(2, 1, {-1, 1}));
  EXPECT_NEAR(r[0].b(0), -2.000001, 1e-15);
  EXPECT_EQ(r[0].b(1), 4);
}

// A facet that cuts the outer region by less than 0.001 (in the row's own units) is not split
// off; one that cuts it by more is. Parallel to an outer row (1-D: x >= c on 0 <= x <= 4) the
// walk decides from the rows, across a corner (x + y >= c on the box [0, 4]^2) by its LP.
TEST_F(GetRestRegionsTest, FacetsCuttingLessThanTheMarginAreNotSplitOff) {
  const Matrix box2 = mat(4, 2, {1, 0, -1, 0, 0, 1, 0, -1});
  const Vector box2b = vec({4, 0, 4, 0});
  struct Case {
    double c;
    std::size_t pieces;
  };
  for (const Case& k : {Case{0.0009, 0}, Case{0.0011, 1}, Case{0.01, 1}}) {
    SCOPED_TRACE(k.c);
    EXPECT_EQ(rest(mat(2, 1, {1, -1}), vec({4, -k.c})).size(), k.pieces) << "parallel";
    const auto corner = getRestRegions(ctx, box2, box2b, mat(1, 2, {-1, -1}), vec({-k.c}), 1e-6,
                                       false, 0);
    EXPECT_EQ(corner.size(), k.pieces) << "across a corner";
  }
}

TEST_F(GetRestRegionsTest, PieceEmptiedByTheMarginIsFathomed) {
  EXPECT_TRUE(rest(mat(2, 1, {1, -1}), vec({3.995, 0}), 0.01).empty());
  EXPECT_EQ(takeOutput(), "The polyhedron Ax<=b is empty. Fathoming\n");
}

TEST_F(GetRestRegionsTest, NoFacetsNoPiecesNoLp) {
  EXPECT_TRUE(rest(Matrix(0, 1), Vector(0)).empty());
  EXPECT_TRUE(lp->calls.empty());
}

TEST_F(GetRestRegionsTest, VerbosePrintsOneLinePerFacet) {
  rest(mat(2, 1, {1, -1}), vec({2, -1}), 1e-6, true);
  EXPECT_EQ(takeOutput(), "Examining facet 1...\rExamining facet 2...\r");
}

TEST_F(GetRestRegionsTest, MismatchedShapesAreRefused) {
  EXPECT_THROW(getRestRegions(ctx, outerA, vec({4}), outerA, outerB, 1e-6, false, 0), Error);
  EXPECT_THROW(getRestRegions(ctx, outerA, outerB, mat(1, 2, {1, 1}), vec({1}), 1e-6, false, 0),
               Error);
  EXPECT_TRUE(lp->calls.empty());
}

struct OwnSolverCase {
  const char* name;
  friend void PrintTo(const OwnSolverCase& c, std::ostream* os) { *os << c.name; }
  Matrix outerA, innerA;
  Vector outerB, innerB;
};

class OwnSolverRest : public GetRestRegionsTest,
                      public ::testing::WithParamInterface<OwnSolverCase> {};

// With the library's own solver a facet that a parallel outer row keeps inside is skipped
// without its LP; the pieces must be those of solving every LP (the recording solver).
TEST_P(OwnSolverRest, GivesThePiecesOfEveryLp) {
  const OwnSolverCase& c = GetParam();
  std::ostringstream text;
  EmbeddedHost ownHost(text);
  Context own(ownHost);
  const auto solved = getRestRegions(ctx, c.outerA, c.outerB, c.innerA, c.innerB, 1e-6, false, 0);
  const auto spared = getRestRegions(own, c.outerA, c.outerB, c.innerA, c.innerB, 1e-6, false, 0);
  ASSERT_EQ(spared.size(), solved.size());
  for (std::size_t k = 0; k < solved.size(); ++k) {
    EXPECT_EQ(spared[k].A, solved[k].A) << "piece " << k;
    EXPECT_EQ(spared[k].b, solved[k].b) << "piece " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OwnSolverRest,
    ::testing::Values(
        // Box [0, 4]^2 around [1, 2] x [0, 4]: two facets are outer rows.
        OwnSolverCase{"shares_two_rows", mat(4, 2, {1, 0, -1, 0, 0, 1, 0, -1}),
                      mat(4, 2, {1, 0, -1, 0, 0, 1, 0, -1}), vec({4, 0, 4, 0}),
                      vec({2, -1, 4, 0})},
        // 2 x <= 7.9995 cuts the outer x <= 4 by 0.0005: redundant within 0.001; 3 y <= 11.994
        // cuts y <= 4 by 0.006: a piece.
        OwnSolverCase{"parallel_within_and_beyond_the_margin",
                      mat(4, 2, {1, 0, -1, 0, 0, 1, 0, -1}),
                      mat(4, 2, {2, 0, -1, 0, 0, 3, 0, -1}), vec({4, 0, 4, 0}),
                      vec({7.9995, -1, 11.994, 0})},
        OwnSolverCase{"inner_equal_to_outer", mat(3, 2, {1, 0, 0, 1, -1, -1}),
                      mat(3, 2, {0, 1, -1, -1, 1, 0}), vec({1, 1, 0}), vec({1, 0, 1})}));

class GetRestRegionsDebug : public GetRestRegionsTest {
 protected:
  void SetUp() override { ctx.globals()[Global::DEBUG_ON] = Array::logical(true); }
  std::string refusal(const Matrix& innerA, const Vector& innerB, const Vector& startB,
                      int nargin) {
    try {
      getRestRegions(ctx, outerA, startB, innerA, innerB, 1e-6, true, 0, nargin, 1);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(GetRestRegionsDebug, RedundantInnerRowIsRefusedBeforeAnyFacet) {
  EXPECT_EQ(refusal(mat(3, 1, {1, -1, 1}), vec({2, -1, 3}), outerB, 7),
            "The inner region should be pre-treated for redundancies!");
  EXPECT_EQ(takeOutput(), "");
}

TEST_F(GetRestRegionsDebug, BadCallsAreRefused) {
  const std::string invalid = "Invalid use of function - use \"help\" for features.";
  EXPECT_EQ(refusal(mat(2, 1, {1, -1}), vec({2, -1}), outerB, 6), invalid);
  EXPECT_EQ(refusal(mat(2, 1, {1, -1}), vec({2, -1}), vec({4}), 7), invalid);
  EXPECT_EQ(refusal(mat(2, 1, {1, -1}), vec({2}), outerB, 7), invalid);
  EXPECT_EQ(refusal(mat(2, 2, {1, 0, -1, 0}), vec({2, -1}), outerB, 7), invalid);
  EXPECT_EQ(refusal(mat(2, 1, {1, -1}), vec({2, -1}), outerB, 7), "");
}

TEST(RestRegionsToArray, RecordArrayWithFieldsAThenBOrEmptyText) {
  EXPECT_EQ(restRegionsToArray({}), Array::text("empty"));
  const Array a = restRegionsToArray({{mat(1, 1, {1}), vec({2})}, {mat(1, 1, {-1}), vec({3})}});
  ASSERT_TRUE(a.isStruct());
  EXPECT_EQ(a.rows(), 1u);
  EXPECT_EQ(a.cols(), 2u);
  EXPECT_EQ(a.fieldNames(), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(a.field("b", 1), Array::scalar(3));
}

}  // namespace
}  // namespace tessela
