// The optimal merge on whole conversions of models whose fewest regions are known: by hand
// (the thermostats, the patchworks) or by an exhaustive search over the partitions of each
// group into convex unions (the line arrangements).
#include <gmock/gmock.h>

#include <map>
#include <random>
#include <sstream>

#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "merge/optimal_merge.h"
#include "support/merge_models.h"
#include "support/merge_properties.h"
#include "verify/sampling_check.h"

namespace tessela {
namespace {

using testing::TestModel;

Matrix rowsOf(const PwaRegion& r) {
  Matrix H(r.Hx.rows(), r.Hx.cols() + r.Hu.cols());
  H << r.Hx, r.Hu;
  return H;
}

// Corners of a planar region clipped to the square |z| <= L.
std::vector<Vector> corners(const PwaRegion& r, double L) {
  Matrix H(rowsOf(r).rows() + 4, 2);
  H << rowsOf(r), Matrix::Identity(2, 2), -Matrix::Identity(2, 2);
  Vector K(H.rows());
  K << r.K, Vector::Constant(4, L);
  std::vector<Vector> v;
  for (Index i = 0; i < H.rows(); ++i)
    for (Index j = i + 1; j < H.rows(); ++j) {
      Matrix M(2, 2);
      M << H.row(i), H.row(j);
      if (std::abs(M.determinant()) < 1e-12) continue;
      const Vector z = M.partialPivLu().solve((Vector(2) << K(i), K(j)).finished());
      if (((H * z - K).array() <= 1e-7 * (1 + L)).all()) v.push_back(z);
    }
  return v;
}

// Area of the convex hull of planar points (monotone chain).
double hullArea(std::vector<Vector> p) {
  std::sort(p.begin(), p.end(), [](const Vector& a, const Vector& b) {
    return a(0) != b(0) ? a(0) < b(0) : a(1) < b(1);
  });
  auto cross = [](const Vector& o, const Vector& a, const Vector& b) {
    return (a(0) - o(0)) * (b(1) - o(1)) - (a(1) - o(1)) * (b(0) - o(0));
  };
  std::vector<Vector> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  double area = 0;
  for (std::size_t i = 0; i + 1 < k; ++i) area += h[i](0) * h[i + 1](1) - h[i + 1](0) * h[i](1);
  return std::abs(area) / 2;
}

// The fewest blocks of a partition of every dynamics group of a planar record into sets of
// regions whose union is convex. Inside a square far larger than the box, a union of regions
// with disjoint interiors is convex exactly when its area is the area of its hull.
// Exhaustive: every set of regions of a group is tested, then the fewest sets that partition
// the group are found over all subsets.
int exhaustiveMinimum(const PwaSystem& P, double L) {
  const int n = P.n();
  // The square holds every crossing of two region lines, so that the regions meet outside it
  // as they meet at its border.
  std::vector<std::pair<RowVector, double>> lines;
  for (const PwaRegion& r : P.regions)
    for (Index i = 0; i < r.K.size(); ++i) lines.push_back({rowsOf(r).row(i), r.K(i)});
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      Matrix M(2, 2);
      M << lines[i].first, lines[j].first;
      if (std::abs(M.determinant()) < 1e-12) continue;
      const Vector z = M.partialPivLu().solve((Vector(2) << lines[i].second, lines[j].second).finished());
      EXPECT_LT(z.cwiseAbs().maxCoeff(), L / 2);
    }
  std::vector<std::vector<Vector>> vertices;
  std::vector<double> area;
  for (const PwaRegion& r : P.regions) {
    vertices.push_back(corners(r, L));
    area.push_back(hullArea(vertices.back()));
  }
  auto convex = [&](unsigned set) {
    std::vector<Vector> V;
    double sum = 0;
    for (int i = 0; i < n; ++i)
      if (set >> i & 1u) {
        V.insert(V.end(), vertices[static_cast<std::size_t>(i)].begin(),
                 vertices[static_cast<std::size_t>(i)].end());
        sum += area[static_cast<std::size_t>(i)];
      }
    return hullArea(V) - sum <= 1e-9 * L * L;
  };
  const std::vector<int> group = dynamicsGroups(P.regions, 1e-6);
  int total = 0;
  for (int g = 0; g <= *std::max_element(group.begin(), group.end()); ++g) {
    std::vector<int> members;
    for (int i = 0; i < n; ++i)
      if (group[static_cast<std::size_t>(i)] == g) members.push_back(i);
    // fewest[m]: fewest convex sets that partition the members in the bit set m, each set
    // taken as the one that holds the lowest member of m.
    const unsigned all = (1u << members.size()) - 1;
    std::vector<int> fewest(all + 1, 1 << 20);
    fewest[0] = 0;
    for (unsigned m = 1; m <= all; ++m) {
      const unsigned low = m & (~m + 1);
      for (unsigned sub = m; sub != 0; sub = (sub - 1) & m) {
        if (!(sub & low) || fewest[m ^ sub] + 1 >= fewest[m]) continue;
        unsigned regions = 0;
        for (std::size_t k = 0; k < members.size(); ++k)
          if (sub >> k & 1u) regions |= 1u << members[k];
        if (convex(regions)) fewest[m] = fewest[m ^ sub] + 1;
      }
    }
    const int best = fewest[all];
    total += best;
  }
  return total;
}

class OptimalMergeModelsTest : public ::testing::Test {
 protected:
  std::ostringstream out;
  EmbeddedHost host{out};
  Context ctx{host};

  PwaSystem convert(const TestModel& m, const char* merge, bool bounds = false,
                    const char* gaps = "keep") {
    Array options = Array::record();
    options.setField("bounds", Array::scalar(bounds ? 1 : 0));
    options.setField("merge", Array::text(merge));
    options.setField("gaps", Array::text(gaps));
    return pwaFromArray(gateway::callTessela(
        host, 1, {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax), options})
                            .front());
  }

  // Real components over their box, binary ones a little beyond [0, 1].
  std::pair<Vector, Vector> sampleBox(const TestModel& m) {
    const MldSystem& S = m.S;
    Vector hi(S.nx + S.nu);
    hi << m.xmax, m.umax;
    Vector lo = -hi;
    for (int k : {S.nxr, S.nx + S.nur}) {
      const int count = k < S.nx ? S.nxb : S.nub;
      lo.segment(k, count).setConstant(-0.4);
      hi.segment(k, count).setConstant(1.4);
    }
    return {lo, hi};
  }

  // Converts with merge "optimal", expects `minimum` regions, no more than the greedy merge,
  // the properties of a faithful merge against the exploration and a passing sampling check.
  void expectMinimum(const TestModel& m, int minimum) {
    SCOPED_TRACE(m.name);
    const PwaSystem explored = convert(m, "none");
    const PwaSystem optimal = convert(m, "optimal");
    const PwaSystem greedy = convert(m, "greedy");
    EXPECT_EQ(optimal.n(), minimum);
    EXPECT_LE(optimal.n(), greedy.n());
    EXPECT_TRUE(host.lastWarning().empty()) << host.lastWarning();
    const auto [lo, hi] = sampleBox(m);
    testing::expectFaithfulMerge(ctx, explored, optimal, 1e-6, lo, hi, 3000);
    const PwaSystem withBounds = convert(m, "optimal", true);
    const SamplingReport check =
        checkSampling(ctx, m.S, withBounds, m.xmax, m.umax, {.samples = 400});
    EXPECT_TRUE(check.passed()) << check.summary();
  }
};

TEST_F(OptimalMergeModelsTest, ThermostatsReachTheirHandWorkedMinimum) {
  expectMinimum(testing::thermostat(), 9);  // the gaps at T = -1 and 1 keep the intervals apart
  expectMinimum(testing::gaplessThermostat(), 6);
}

TEST_F(OptimalMergeModelsTest, PatchworksReachTheMinimumOfTheirPatterns) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const testing::Patchwork p = testing::patchwork(4, 4, seed);
    expectMinimum(p.model, p.minimum());
  }
  const testing::Patchwork large = testing::patchwork(8, 8, 2);
  ASSERT_GE(convert(large.model, "none").n(), 50);
  expectMinimum(large.model, large.minimum());
}

// Line arrangements: every region is one cell, so partitions of the regions are all the
// merges there are. In both the greedy order leaves one region more than needed.
TEST_F(OptimalMergeModelsTest, LineArrangementsReachTheExhaustiveMinimum) {
  for (const auto& [lines, seed] : {std::pair{5, 3u}, std::pair{6, 2u}}) {
    const TestModel m = testing::lineArrangement(lines, seed);
    const PwaSystem explored = convert(m, "none");
    const int minimum = exhaustiveMinimum(explored, 1e3);
    EXPECT_LT(minimum, convert(m, "greedy").n()) << m.name;
    expectMinimum(m, minimum);
  }
}

// With gaps "close" the slabs where the model has no solution may be covered: the fewest
// regions are then those of the table of fewest with slabs covered, and the merged result
// covers exactly what the closed exploration covers.
TEST_F(OptimalMergeModelsTest, ClosedGapsReachTheFewestRegionsThatMayCoverTheSlabs) {
  struct Case {
    TestModel model;
    int keep, close;  // regions of the optimal merge with gaps "keep" and "close"
  };
  const Case cases[] = {
      {testing::thermostat(), 9, 6},      {testing::slabPwa(3, 1, 1), 8, 2},
      {testing::slabPwa(3, 1, 2), 8, 2},  {testing::slabPwa(4, 2, 1), 14, 4},
      {testing::toggle(), 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model.name);
    EXPECT_EQ(convert(c.model, "optimal").n(), c.keep);
    const PwaSystem closed = convert(c.model, "none", false, "close");
    const PwaSystem optimal = convert(c.model, "optimal", false, "close");
    EXPECT_EQ(optimal.n(), c.close);
    EXPECT_LE(optimal.n(), convert(c.model, "greedy", false, "close").n());
    const auto [lo, hi] = sampleBox(c.model);
    testing::expectFaithfulMerge(ctx, closed, optimal, 1e-6, lo, hi, 3000);
    const PwaSystem withBounds = convert(c.model, "optimal", true, "close");
    const SamplingReport check =
        checkSampling(ctx, c.model.S, withBounds, c.model.xmax, c.model.umax, {.samples = 400});
    EXPECT_TRUE(check.passed()) << check.summary();
  }
}

// Line arrangements whose thresholds leave slabs: once they are closed every region is one
// cell again, and the exhaustive search over unions of the closed regions confirms the
// optimal merge's count.
TEST_F(OptimalMergeModelsTest, ClosedLineArrangementsReachTheExhaustiveMinimum) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const TestModel m = testing::lineArrangement(5, seed, 1e-6);
    SCOPED_TRACE(m.name);
    const PwaSystem closed = convert(m, "none", false, "close");
    ASSERT_LE(closed.n(), 16);
    EXPECT_EQ(convert(m, "optimal", false, "close").n(), exhaustiveMinimum(closed, 1e3));
  }
}

// The region holding (x, u), or -1 when no region holds it (no tolerance).
int regionAt(const PwaSystem& P, const Vector& x, const Vector& u) {
  for (int i = 0; i < P.n(); ++i) {
    const PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
    if (((r.Hx * x + r.Hu * u - r.K).array() <= 0).all()) return i;
  }
  return -1;
}

// Steps of 1000 random trajectories of the thermostat (50 steps each, inputs drawn at
// random, ended when T leaves the box) that land in no region.
int holesAlongTrajectories(const PwaSystem& P, const TestModel& m) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::bernoulli_distribution coin(0.5);
  int holes = 0;
  for (int t = 0; t < 1000; ++t) {
    Vector x(2), u(2);
    x << m.xmax(0) * unit(gen), coin(gen) ? 1 : 0;
    for (int k = 0; k < 50 && std::abs(x(0)) <= m.xmax(0); ++k) {
      u << m.umax(0) * unit(gen), coin(gen) ? 1 : 0;
      const int i = regionAt(P, x, u);
      if (i < 0) {
        ++holes;
        break;
      }
      const PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
      const Vector xr = x.head(1), ur = u.head(1);
      Vector next(2);
      next << r.A * xr + r.B * ur + r.f, (r.AL * xr + r.BL * ur + r.fL).array().round();
      x = next;
    }
  }
  return holes;
}

// Trajectories that start in a slab (or pass through one) find no dynamics with gaps "keep";
// with "close" none lands in a hole, and neither do points drawn uniformly in the box.
TEST_F(OptimalMergeModelsTest, ThermostatTrajectoriesNeverLandInAHoleWithClosedGaps) {
  const TestModel m = testing::thermostat();
  const PwaSystem keep = convert(m, "optimal", true);
  const PwaSystem close = convert(m, "optimal", true, "close");
  const int keepHoles = holesAlongTrajectories(keep, m);
  RecordProperty("holes_with_keep", keepHoles);
  EXPECT_EQ(holesAlongTrajectories(close, m), 0) << "with keep: " << keepHoles;
  // The slabs at T = -1 and T = 1: T in (-1, -1 + 1e-4) and (1 - 1e-4, 1).
  for (double T : {-1 + 5e-5, 1 - 5e-5}) {
    for (double h : {0.0, 1.0})
      for (double e : {0.0, 1.0}) {
        const Vector x = (Vector(2) << T, h).finished(), u = (Vector(2) << 0.3, e).finished();
        EXPECT_LT(regionAt(keep, x, u), 0) << T;
        EXPECT_GE(regionAt(close, x, u), 0) << T;
      }
  }
}

}  // namespace
}  // namespace tessela
