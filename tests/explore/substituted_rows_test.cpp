#include "explore/substituted_rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessela {
namespace {

struct FacetCase {
  const char* name;
  RowVector a;
  double b;
  double formed;  // the size of the numbers that formed the row
  double factor;  // the exact power of two the row is multiplied by; 1 when kept as computed
};

RowVector row(double x, double u) { return (RowVector(2) << x, u).finished(); }

// Each facet next to a unit row that must not move; a scaled facet is the exact multiple.
TEST(ScaleFacets, BringsFacetsFarFromUnitNormNearOneAndLeavesNoiseAlone) {
  const FacetCase cases[] = {
      {"unit", row(1, 0), 3, 0, 1},
      {"inRangeSmall", row(0.2, -0.1), 1, 0, 1},
      {"inRangeLarge", row(1.3856406460551018, 3), 14, 0, 1},
      {"large", row(1e4, 0), 3749, 0, std::ldexp(1, -13)},
      {"small", row(0.01, -0.003), 0.5, 0, std::ldexp(1, 7)},
      // What rounding leaves of an equality row is no facet to blow up.
      {"noise", row(2.8e-17, 0), 0, 14, 1},
      {"zero", row(0, 0), 5, 0, 1},
  };
  for (const FacetCase& c : cases) {
    Matrix A(2, 2);
    A << c.a, row(0, 1);
    Vector b(2);
    b << c.b, 1;
    Matrix As = A;
    Vector bs = b;
    scaleFacets(As, bs, (Vector(2) << c.formed, 0).finished());
    Matrix expectedA = A;
    Vector expectedb = b;
    expectedA.row(0) *= c.factor;
    expectedb(0) *= c.factor;
    EXPECT_EQ(As, expectedA) << c.name;
    EXPECT_EQ(bs, expectedb) << c.name;
    if (c.factor != 1) {
      const double norm = As.row(0).norm();
      EXPECT_TRUE(norm >= 1 && norm < 2) << c.name << " " << norm;
    }
  }
}

}  // namespace
}  // namespace tessela
