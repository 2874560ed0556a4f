/*
 * Tests the path from a partition's inequality rows to a drawn picture. Polygon clipping comes
 * first, then slicing a region by fixing all coordinates but two, then recovering the box from the
 * bound rows, naming axes and grouping dynamics, and last the whole SVG. Coordinates are numbered
 * with the states first and the inputs after them, in the slice point, the box and the names
 * alike. The builders withBoundRows and bandRegions make the partitions that the box and plot
 * tests share, so a change to their row order or bounds shifts the expected numbers in several
 * tests.
 */
#include "plot/region_slice.h"

#include <gtest/gtest.h>

#include "cli/svg_plot.h"

namespace tessela::cli {
namespace {

const Polygon unitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The half-plane kept is a*p + b*q <= c. For "corner", -p - q <= -1.5 keeps p + q >= 1.5, a
// triangle with legs of 0.5 and area 0.125. The vertex counts also show that a line touching an
// edge or passing through a vertex must not leave duplicate points.
TEST(ClipHalfPlane, CutsTheSquareAsExpected) {
  struct Case {
    const char* name;
    double a, b, c;
    double area;
    std::size_t vertices;
  };
  const Case cases[] = {
      {"half", 1, 0, 0.5, 0.5, 4},
      {"diagonal", 1, 1, 1, 0.5, 3},
      {"corner", -1, -1, -1.5, 0.125, 3},
      {"outside", 1, 0, -1, 0, 0},
      {"touching edge keeps all", 1, 0, 1, 1, 4},
      {"through a vertex", 1, -1, 0, 0.5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Polygon p = clipHalfPlane(unitSquare, c.a, c.b, c.c);
    EXPECT_NEAR(polygonArea(p), c.area, 1e-12);
    EXPECT_EQ(p.size(), c.vertices);
  }
}

TEST(PolygonCentroid, IsTheCentreOfArea) {
  const Point c = polygonCentroid({{0, 0}, {3, 0}, {0, 3}});
  EXPECT_NEAR(c[0], 1, 1e-12);
  EXPECT_NEAR(c[1], 1, 1e-12);
}

// One region over (x1, x2, u1): x1 + u1 <= 1 and the row x2 >= -5 written as -x2 <= 5.
PwaRegion threeDimensional() {
  PwaRegion R;
  // A row reads Hx*x + Hu*u <= K, so Hx and Hu need the same number of rows as K.
  R.Hx.resize(3, 2);
  R.Hx << 1, 0, 0, -1, 0, 0;
  R.Hu.resize(3, 1);
  R.Hu << 1, 0, 1;
  R.K.resize(3);
  R.K << 1, 5, 0.5;  // third row: u1 <= 0.5
  return R;
}

TEST(SliceRegion, FixedCoordinatesMoveTheRowsAndRowsWithoutThePlaneFilter) {
  SliceSpec s;
  s.axisP = 0;
  s.axisQ = 1;
  s.pLo = -10, s.pHi = 10, s.qLo = -10, s.qHi = 10;
  s.at = Vector::Zero(3);
  s.at(2) = 0.25;  // x1 <= 0.75, x2 >= -5
  Polygon p = sliceRegion(threeDimensional(), s);
  // Fixing u1 = 0.25 turns x1 + u1 <= 1 into x1 <= 0.75. The width is then 10.75, and x2 from -5
  // to 10 gives the height 15.
  EXPECT_NEAR(polygonArea(p), (0.75 + 10) * 15, 1e-9);
  s.at(2) = 0.75;  // the row u1 <= 0.5 fails on the whole slice
  EXPECT_TRUE(sliceRegion(threeDimensional(), s).empty());

  s.axisP = 2;     // plot (u1, x2) at x1 = 0: u1 <= min(1, 0.5) over [-10, 10]
  s.axisQ = 1;
  s.at = Vector::Zero(3);
  p = sliceRegion(threeDimensional(), s);
  EXPECT_NEAR(polygonArea(p), (0.5 + 10) * 15, 1e-9);
}

TEST(SliceRegion, ThinSlabsDoNotCountAsRegions) {
  PwaRegion R;
  R.Hx.resize(2, 2);
  R.Hx << 1, 0, -1, 0;
  R.Hu = Matrix::Zero(2, 0);
  R.K.resize(2);
  R.K << 1e-13, 0;  // 0 <= x1 <= 1e-13
  SliceSpec s;
  s.pLo = -1, s.pHi = 1, s.qLo = -1, s.qHi = 1;
  s.at = Vector::Zero(2);
  // The slab has area 2e-13 within the window, which is not exactly zero, so the empty result
  // relies on a tolerance.
  EXPECT_TRUE(sliceRegion(R, s).empty());
}

// Builds two identical regions with rows in the order own row, state upper bounds, state lower
// bounds, input upper bounds, input lower bounds. Reading the box back depends on this layout.
// Only the dimensions and inequalities are filled in; the dynamics matrices keep their defaults.
PwaSystem withBoundRows(int nxr, int nxb, int nur, int nub) {
  const int nx = nxr + nxb, nu = nur + nub, N = nx + nu;
  PwaSystem P;
  P.dims = PwaDimensions{nx, nxr, nxb, nu, nur, nub};
  PwaRegion R;
  // One own row x1 <= 0, then the bound rows as the conversion appends them.
  R.Hx = Matrix::Zero(1 + 2 * N, nx);
  R.Hu = Matrix::Zero(1 + 2 * N, nu);
  R.K = Vector::Zero(1 + 2 * N);
  R.Hx(0, 0) = 1;
  Vector hi(N);
  // Real coordinates get 3 + k, a different bound for each, so that a mix-up of columns shows.
  // With sizes 2, 1, 1, 1 the bounds are 3, 4, 1.1, 6, 1.1.
  for (int k = 0; k < N; ++k) hi(k) = (k >= nxr && k < nx) || k >= nx + nur ? 1.1 : 3.0 + k;
  for (int k = 0; k < nx; ++k) {
    R.Hx(1 + k, k) = 1, R.K(1 + k) = hi(k);
    // A lower bound is stored negated: -x <= 3 means x >= -3, and the 0.1 of a binary means x >=
    // -0.1.
    R.Hx(1 + nx + k, k) = -1, R.K(1 + nx + k) = (k < nxr ? hi(k) : 0.1);
  }
  for (int k = 0; k < nu; ++k) {
    R.Hu(1 + 2 * nx + k, k) = 1, R.K(1 + 2 * nx + k) = hi(nx + k);
    R.Hu(1 + 2 * nx + nu + k, k) = -1, R.K(1 + 2 * nx + nu + k) = (k < nur ? hi(nx + k) : 0.1);
  }
  P.regions = {R, R};
  return P;
}

TEST(BoxFromBoundRows, ReadsTheBoxTheConversionAppended) {
  const PwaSystem P = withBoundRows(2, 1, 1, 1);
  const auto box = boxFromBoundRows(P);
  ASSERT_TRUE(box);
  Vector hi(5), lo(5);
  hi << 3, 4, 1.1, 6, 1.1;
  lo << -3, -4, -0.1, -6, -0.1;
  EXPECT_EQ(box->hi, hi);
  EXPECT_EQ(box->lo, lo);
  // The same lower corner must come from plain bounds: the 9 given for binary x3 has no effect on
  // it, and the single input bound 6 serves although there are two inputs.
  EXPECT_EQ(boxFromBounds(*P.dims, (Vector(3) << 3, 4, 9).finished(), Vector::Constant(1, 6)).lo, lo);
}

TEST(BoxFromBoundRows, AbsentWhenARegionLacksThem) {
  PwaSystem P = withBoundRows(2, 0, 1, 0);
  // The last row is the lower bound of u1; a state coefficient in it means it no longer bounds a
  // single coordinate. The first region is still intact, so one region lacking its bound rows is
  // enough to give no box.
  P.regions[1].Hx(P.regions[1].Hx.rows() - 1, 0) = 0.5;
  EXPECT_FALSE(boxFromBoundRows(P));
  P.regions.clear();
  EXPECT_FALSE(boxFromBoundRows(P));
}

TEST(ParseAxis, TakesIndicesAndNames) {
  // Two real states and one real input: users count from 1 and the result counts from 0, so both
  // "3" and "u1" give 2. "4" and "u2" are past the end, and the twenty-digit number overflows a
  // 64-bit integer.
  const PwaDimensions d{2, 2, 0, 1, 1, 0};
  EXPECT_EQ(parseAxis("1", d), 0);
  EXPECT_EQ(parseAxis("3", d), 2);
  EXPECT_EQ(parseAxis("u1", d), 2);
  EXPECT_EQ(parseAxis("x2", d), 1);
  for (const char* bad : {"0", "4", "u2", "x", "-1", "", "99999999999999999999"}) EXPECT_FALSE(parseAxis(bad, d)) << bad;
}

TEST(DynamicsClasses, GroupsEqualUpdatesInOrderOfFirstAppearance) {
  PwaSystem P;
  auto region = [](double a, double f) {
    PwaRegion R;
    R.A = Matrix::Constant(1, 1, a);
    R.B = Matrix::Zero(1, 0);
    R.f = Vector::Constant(1, f);
    R.AL = Matrix::Zero(0, 1);
    R.BL = Matrix::Zero(0, 0);
    R.fL = Vector::Zero(0);
    return R;
  };
  P.regions = {region(1, 0), region(2, 0), region(1, 1e-13), region(1, 1), region(2, 0)};
  // The third region's f differs from the first's by only 1e-13, so it joins class 0, while f = 1
  // opens class 2. The last region returns to class 1.
  EXPECT_EQ(dynamicsClasses(P), (std::vector<int>{0, 1, 0, 2, 1}));
}

TEST(PlotPartition, DrawsEachRegionMeetingTheSliceWithItsLabel) {
  const PwaSystem P = withBoundRows(2, 0, 1, 0);
  PlotRequest req;
  req.box = *boxFromBoundRows(P);
  req.at = Vector::Zero(3);
  const PlotResult r = plotPartition(P, req);
  // Reported region numbers start at 1. Both regions cover the same area, and each must still be
  // listed.
  EXPECT_EQ(r.drawn, (std::vector<int>{1, 2}));
  EXPECT_NE(r.svg.find("data-region=\"2\""), std::string::npos);
  EXPECT_NE(r.svg.find(">x1</text>"), std::string::npos);
  EXPECT_NE(r.svg.find(">x2</text>"), std::string::npos);
  EXPECT_NE(r.svg.find("at u1 = 0"), std::string::npos);
  EXPECT_NE(r.svg.find("regions 1, 2"), std::string::npos);
  EXPECT_NE(r.svg.find(">2 of 2 regions in this slice</text>"), std::string::npos);
  req.at(2) = 100;  // outside the bound rows of u1
  // The bound on u1 is 5 here, so at u1 = 100 no region meets the slice and both are reported as
  // missing instead of drawn.
  EXPECT_EQ(plotPartition(P, req).missing, (std::vector<int>{1, 2}));

  // The model's names label the axes and the slice, as SVG text.
  req.at(2) = 0;
  // Names follow the coordinate order x1, x2, u1. The markup characters in two of them must come
  // out escaped, or the SVG would not be well formed.
  req.names = {"h", "T<1>", "q&r"};
  const std::string named = plotPartition(P, req).svg;
  EXPECT_NE(named.find(">h</text>"), std::string::npos);
  EXPECT_NE(named.find(">T&lt;1&gt;</text>"), std::string::npos);
  EXPECT_NE(named.find("PWA regions over (h, T&lt;1&gt;)"), std::string::npos);
  EXPECT_NE(named.find("at q&amp;r = 0"), std::string::npos);
  EXPECT_EQ(named.find(">x1</text>"), std::string::npos);
}

// Regions over x1 in [-1, 1] and a binary x2: region k holds x2 = k % 2 and has dynamics f = k
// (or one shared dynamics), all with the bound rows.
PwaSystem bandRegions(int count, bool sharedDynamics) {
  PwaSystem P;
  P.dims = PwaDimensions{2, 1, 1, 0, 0, 0};
  for (int k = 0; k < count; ++k) {
    PwaRegion R;
    R.Hx = (Matrix(4, 2) << 1, 0, -1, 0, 0, 1, 0, -1).finished();
    R.Hu = Matrix::Zero(4, 0);
    const double v = k % 2;
    // The last two rows give v - 0.5 <= x2 <= v + 0.5, so a region contains exactly one of the
    // binary values 0 and 1.
    R.K = (Vector(4) << 1, 1, v + 0.5, 0.5 - v).finished();
    R.A = Matrix::Constant(1, 1, 1);
    R.B = Matrix::Zero(1, 0);
    R.f = Vector::Constant(1, sharedDynamics ? 0 : k);
    R.AL = Matrix::Zero(1, 1);
    R.BL = Matrix::Zero(1, 0);
    // This follows v even when sharedDynamics is set, so even and odd regions still differ here.
    R.fL = Vector::Constant(1, v);
    P.regions.push_back(R);
  }
  return P;
}

PlotRequest bandRequest() {
  PlotRequest req;
  req.box = {(Vector(2) << -1, -0.1).finished(), (Vector(2) << 1, 1.1).finished()};
  req.at = Vector::Zero(2);
  return req;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PlotPartition, DrawsABinaryCoordinateAtItsTwoValuesOnly) {
  const PlotResult r = plotPartition(bandRegions(2, false), bandRequest());
  EXPECT_EQ(r.drawn, (std::vector<int>{1, 2}));
  // The closing quote in the pattern keeps region 1 from matching numbers such as 10.
  EXPECT_EQ(occurrences(r.svg, "data-region=\"1\""), 1u);
  // The vertical axis has the ticks 0 and 1 and nothing between them.
  EXPECT_EQ(occurrences(r.svg, "text-anchor=\"end\">"), 2u);
  EXPECT_EQ(occurrences(r.svg, "text-anchor=\"end\">0.5<"), 0u);
}

TEST(PlotPartition, LegendListsTheDrawnDynamicsAndCountsWhatDoesNotFit) {
  PwaSystem P = bandRegions(3, false);
  P.regions[2].K(0) = -5;  // x1 <= -5: outside the box, so not drawn
  const PlotResult few = plotPartition(P, bandRequest());
  EXPECT_EQ(few.missing, (std::vector<int>{3}));
  EXPECT_NE(few.svg.find(">region 1<"), std::string::npos);
  EXPECT_NE(few.svg.find(">region 2<"), std::string::npos);
  EXPECT_EQ(few.svg.find(">region 3<"), std::string::npos);

  const PlotResult many = plotPartition(bandRegions(60, false), bandRequest());
  // Each of the 60 regions has its own f, so 40 left over means that the legend lists 20 dynamics.
  EXPECT_NE(many.svg.find(">and 40 more dynamics</text>"), std::string::npos);
  const PlotResult shared = plotPartition(bandRegions(60, true), bandRequest());
  // Here the text must end right after "more", unlike the count of dynamics above, which ends in
  // "more dynamics".
  EXPECT_NE(shared.svg.find(" more</text>"), std::string::npos);
}

// Labels go only where they fit inside their polygon, so none overlaps another; the title's
// values wrap onto lines that fit the picture.
TEST(PlotPartition, LabelsFitTheirRegionsAndTitlesFitThePicture) {
  PwaSystem P;
  P.dims = PwaDimensions{12, 12, 0, 0, 0, 0};
  for (int k = 0; k < 200; ++k) {  // strips 0.1 wide of x1 in [-10, 10]
    PwaRegion R;
    R.Hx = Matrix::Zero(2, 12);
    R.Hx(0, 0) = 1, R.Hx(1, 0) = -1;
    R.Hu = Matrix::Zero(2, 0);
    // Strip k spans -10 + 0.1k to -10 + 0.1(k + 1): strip 0 is [-10, -9.9] and strip 199 is [9.9,
    // 10], so together they fill the box.
    R.K = (Vector(2) << -10 + 0.1 * (k + 1), 10 - 0.1 * k).finished();
    R.A = Matrix::Identity(12, 12);
    R.B = Matrix::Zero(12, 0);
    R.f = Vector::Constant(12, k);
    R.AL = Matrix::Zero(0, 12), R.BL = Matrix::Zero(0, 0), R.fL = Vector::Zero(0);
    P.regions.push_back(R);
  }
  PlotRequest req;
  req.box = {Vector::Constant(12, -10), Vector::Constant(12, 10)};
  // Ten coordinates stay fixed, and a value as long as -1.25 for each makes their list too long
  // for one title line.
  req.at = Vector::Constant(12, -1.25);
  const PlotResult r = plotPartition(P, req);
  EXPECT_EQ(r.drawn.size(), 200u);
  EXPECT_EQ(r.svg.find("class=\"label\""), std::string::npos) << "strips of 2.6 pixels take no label";
  std::size_t titles = 0;
  for (auto at = r.svg.find("class=\"title\""); at != std::string::npos; at = r.svg.find("class=\"title\"", at + 1)) {
    const std::size_t start = r.svg.find('>', at) + 1;
    // Measures the text between the end of the opening tag and the next tag, which may hold at
    // most 95 characters per line.
    EXPECT_LE(r.svg.find('<', start) - start, 95u);
    ++titles;
  }
  EXPECT_EQ(titles, 4u);  // the plane, two lines of x3 ... x12, the count
}

}  // namespace
}  // namespace tessela::cli
