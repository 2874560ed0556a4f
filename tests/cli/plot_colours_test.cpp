#include "cli/plot_colours.h"

#include <gtest/gtest.h>

namespace tessela::cli {
namespace {

Polygon square(double p, double q, double side = 1) {
  return {{p, q}, {p + side, q}, {p + side, q + side}, {p, q + side}};
}

TEST(PolygonsShareEdge, EdgesThatOverlapAlongALengthOnly) {
  struct Case {
    const char* name;
    Polygon b;
    bool share;
  };
  const Case cases[] = {
      {"side by side", square(1, 0), true},
      {"across a thin slab", square(1 + 1e-6, 0), true},
      {"shifted half a side", square(1, 0.5), true},
      {"corner to corner", square(1, 1), false},
      {"a gap", square(1.1, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(polygonsShareEdge(square(0, 0), c.b, 10, 10), c.share) << c.name;
}

TEST(ColourClasses, NeighboursDifferAndFarClassesReuseColours) {
  // A row of four squares with classes 0 1 0 2: 2 touches 0 only, so it takes 1's colour.
  const std::vector<std::vector<Polygon>> row = {{square(0, 0)}, {square(1, 0)}, {square(2, 0)}, {square(3, 0)}};
  EXPECT_EQ(colourClasses({0, 1, 0, 2}, row, 4, 1), (std::vector<int>{0, 1, 1}));
  // A 2-by-2 grid of four classes: two colours, like a chessboard.
  const std::vector<std::vector<Polygon>> grid = {{square(0, 0)}, {square(1, 0)}, {square(0, 1)}, {square(1, 1)}};
  EXPECT_EQ(colourClasses({0, 1, 2, 3}, grid, 2, 2), (std::vector<int>{0, 1, 1, 0}));
  // A region that is not drawn touches nothing.
  EXPECT_EQ(colourClasses({0, 1}, {{square(0, 0)}, {}}, 2, 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(paletteColour(0), plotPalette().front());
  EXPECT_EQ(paletteColour(12).rfind("hsl(", 0), 0u);
}

}  // namespace
}  // namespace tessela::cli
