#include "poly/polyunion.h"

#include <gtest/gtest.h>

#include <deque>

#include "hostapi/error.h"
#include "poly_support.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using testing::mat;
using testing::vec;

class PolyunionTest : public testing::EmbeddedFixture {
 protected:
  std::string refusal(const Matrix& A1, const Vector& B1, const Matrix& A2, const Vector& B2,
                      bool check = false, double tol = 1e-3, bool checkmin = true) {
    try {
      polyunion(ctx, A1, B1, A2, B2, 0, check, tol, checkmin);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
  std::shared_ptr<testing::RecordingLpsolve> lp =
      testing::install(host, std::make_shared<testing::RecordingLpsolve>());
  // P1 = [0,1] x [0,1]
  const Matrix a1 = mat(4, 2, {1, 0, -1, 0, 0, 1, 0, -1});
  const Vector b1 = vec({1, 0, 1, 0});
  // [1,2] x [0,1] beside it, and [1,2] x [0,2] making an L with it.
  const Matrix a2 = a1;
  const Vector b2 = vec({2, -1, 1, 0});
  const Vector b2tall = vec({2, -1, 2, 0});
};

TEST_F(PolyunionTest, BoxesSideBySideJoinWithoutLps) {
  const PolyunionResult r = polyunion(ctx, a1, b1, a2, b2, 0, false, 1e-3, true);
  EXPECT_EQ(r.A3, mat(4, 2, {-1, 0, 1, 0, 0, 1, 0, -1}));
  EXPECT_EQ(r.B3, vec({0, 2, 1, 0}));
  EXPECT_TRUE(lp->calls.empty());
}

TEST_F(PolyunionTest, CheckedJoinCarriesOnePointThroughItsLps) {
  const PolyunionResult r = polyunion(ctx, a1, b1, a2, b2, 1, true, 1e-3, true);
  EXPECT_EQ(r.A3, mat(4, 2, {-1, 0, 1, 0, 0, 1, 0, -1}));
  EXPECT_EQ(r.B3, vec({0, 2, 1, 0}));
  // One LP per remaining row of each, then 1 + 4 for the reduction.
  ASSERT_EQ(lp->calls.size(), 7u);
  // z1 maximised over P1: its remaining rows, its facet row, its common rows.
  EXPECT_EQ(lp->calls[0].c, mat(1, 2, {-1, 0}));
  EXPECT_EQ(lp->calls[0].A, mat(4, 2, {-1, 0, 1, 0, 0, 1, 0, -1}));
  EXPECT_EQ(lp->calls[0].b, vec({0, 1, 1, 0}));
  EXPECT_EQ(lp->calls[0].x0, Vector::Zero(2));
  EXPECT_EQ(lp->calls[1].x0, lp->calls[0].result.xopt);
  EXPECT_EQ(lp->calls[1].A, mat(4, 2, {1, 0, -1, 0, 0, 1, 0, -1}));
  EXPECT_EQ(lp->calls[1].lpsolver, 1);
}

TEST_F(PolyunionTest, LShapeIsJoinedStructurallyButRefusedWhenChecked) {
  const PolyunionResult r = polyunion(ctx, a1, b1, a2, b2tall, 0, false, 1e-3, true);
  EXPECT_EQ(r.A3, mat(5, 2, {-1, 0, 0, 1, 1, 0, 0, 1, 0, -1}));
  EXPECT_EQ(r.B3, vec({0, 1, 2, 2, 0}));
  EXPECT_EQ(refusal(a1, b1, a2, b2tall, true),
            "The union of P1 and P2 is not convex, or P1,P2 are not disjoint");
  EXPECT_EQ(lp->calls.size(), 4u);
}

TEST_F(PolyunionTest, MultiplesMatchAndCommonRowsAreAveragedUnscaled) {
  // P2 = [1,2] x [0,1] with its rows scaled: -3 z1 <= -3, 2 z2 <= 2, -5 z2 <= 0.
  const PolyunionResult r = polyunion(ctx, a1, b1, mat(4, 2, {1, 0, -3, 0, 0, 2, 0, -5}),
                                      vec({2, -3, 2, 0}), 0, false, 1e-3, true);
  EXPECT_EQ(r.A3, mat(4, 2, {-1, 0, 1, 0, 0, 1.5, 0, -3}));
  EXPECT_EQ(r.B3, vec({0, 2, 1.5, 0}));
}

TEST_F(PolyunionTest, RightHandSideTakesPartInTheScaling) {
  // z2 <= 2 is not the same row as z2 <= 1, and the zero row matches nothing.
  Matrix a2z(5, 2);
  a2z << a2, 0, 0;
  const PolyunionResult r = polyunion(ctx, a1, b1, a2z, vec({2, -1, 2, 0, 0}), 0, false, 1e-3,
                                      true);
  EXPECT_EQ(r.A3, mat(6, 2, {-1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, -1}));
  EXPECT_EQ(r.B3, vec({0, 1, 2, 2, 0, 0}));
}

TEST_F(PolyunionTest, ReducesBothFirstUnlessCheckminIsSet) {
  Matrix a1r(5, 2);
  a1r << a1, 1, 0;
  const Vector b1r = vec({1, 0, 1, 0, 5});
  EXPECT_EQ(polyunion(ctx, a1r, b1r, a2, b2, 0, false, 1e-3, true).A3.rows(), 5);
  EXPECT_EQ(polyunion(ctx, a1r, b1r, a2, b2, 0, false, 1e-3, false).A3, 
            mat(4, 2, {-1, 0, 1, 0, 0, 1, 0, -1}));
}

TEST_F(PolyunionTest, StructuralRefusals) {
  const std::string notConvex = "The union of P1 and P2 is not convex";
  const std::string notDisjoint =
      "The union of P1 and P2 is not convex, or P1,P2 are not disjoint";
  // Overlapping boxes: no opposite pair.
  EXPECT_EQ(refusal(a1, b1, a2, vec({1.5, -0.5, 1, 0})), notDisjoint);
  // [0,1] against x >= 1, x <= 0: two opposite pairs, found at (2,2).
  EXPECT_EQ(refusal(mat(2, 1, {1, -1}), vec({1, 0}), mat(2, 1, {-1, 1}), vec({-1, 0})),
            notConvex);
  // A scaled difference of exactly tol does not match.
  EXPECT_EQ(refusal(mat(2, 1, {1, -1}), vec({1, 0}), mat(2, 1, {-1, 1}), vec({-0.5, 2}), false,
                    0.5),
            notDisjoint);
  EXPECT_EQ(refusal(a1, vec({1, 0, 1}), a2, b2), "A1 and B1 must have the same number of rows.");
  EXPECT_EQ(refusal(a1, b1, a2, vec({1})), "A2 and B2 must have the same number of rows.");
  EXPECT_EQ(refusal(a1, b1, mat(1, 1, {1}), vec({1})),
            "A1 and A2 must have the same number of columns.");
  EXPECT_TRUE(lp->calls.empty());
}

TEST_F(PolyunionTest, EmptyOperandsAreReportedByTheCheck) {
  // P1 with z2 <= -1 and z2 >= 0 beside P2 likewise: the LP over P1 is infeasible.
  EXPECT_EQ(refusal(a1, vec({1, 0, -1, 0}), a2, vec({2, -1, -1, 0}), true),
            "(A1,B1) is an empty polyhedron");
  testing::install(host, std::make_shared<testing::ScriptedLpsolve>(
                             std::deque<LpResult>{{Vector(), "ok"}, {Vector(), "infeasible"}}));
  EXPECT_EQ(refusal(a1, b1, a2, b2, true), "(A2,B2) is an empty polyhedron");
}

TEST_F(PolyunionTest, OtherStatusesAreAcceptedWithoutConclusion) {
  // A point far outside with a status other than "ok" is not judged.
  std::deque<LpResult> script{{vec({9, 9}), "unbounded"}, {vec({-9, 0}), "failed"}};
  script.insert(script.end(), 5, LpResult{Vector(), "unbounded"});
  testing::install(host, std::make_shared<testing::ScriptedLpsolve>(script));
  const PolyunionResult r = polyunion(ctx, a1, b1, a2, b2, 0, true, 1e-3, true);
  EXPECT_EQ(r.A3.rows(), 4);
}

}  // namespace
}  // namespace tessela
