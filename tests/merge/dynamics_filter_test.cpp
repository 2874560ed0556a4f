/*
 * Checks the filter built from stacked dynamics against sameDynamics, the pairwise comparison it
 * is meant to spare. A filter may offer pairs that the comparison then refuses, but must not drop
 * one it accepts, so the first test runs both over generated clusters and looks up each accepted
 * pair among the candidates. The other tests cover inputs for which build returns no filter, and
 * updates without entries.
 */
#include "merge/dynamics_filter.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "merge/region_reduce.h"

namespace tessela {
namespace {

// A region whose stacked update [A B f; AL BL fL] is `d` (two real-state rows, one binary).
PwaRegion withDynamics(const Matrix& d) {
  PwaRegion r;
  r.A = d.block(0, 0, 2, 2);
  r.B = d.block(0, 2, 2, 1);
  r.f = d.block(0, 3, 2, 1);
  r.AL = d.block(2, 0, 1, 2);
  r.BL = d.block(2, 2, 1, 1);
  r.fL = d.block(2, 3, 1, 1);
  return r;
}

// Clusters of dynamics around a few centres, moved by amounts at and around the tolerance
// (on one entry, spread over a row, across rows), at scales where the rounding of the
// filter's sums matters, with NaN and infinite entries among them.
std::vector<Matrix> tieRichDynamics(double eps, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  const double scales[] = {1, 1e-3, 1e8, 1e15};
  const double moves[] = {0, 0.25, 0.5, 1 - 1e-15, 1, 1 + 1e-15, 1.5, 2, 4};
  std::vector<Matrix> out;
  for (int c = 0; c < 6; ++c) {
    // Matrix::Random draws from the C library's generator, so `seed` does not fix the centres. For
    // an entry near 1e15 neighbouring doubles are 0.125 apart, so a move of 1e-6 rounds away
    // there.
    Matrix centre = Matrix::Random(3, 4) * scales[c % 4];
    for (int k = 0; k < 40; ++k) {
      Matrix d = centre;
      const double move = moves[pick(gen) % 9] * eps;
      const int row = pick(gen) % 3, col = pick(gen) % 4;
      switch (pick(gen) % 4) {
        case 0: d(row, col) += move; break;
        // Four entries moved by move / 4 shift the row's sum by the whole move, while the default
        // case moves two entries oppositely and leaves that sum unchanged up to rounding.
        case 1: d.row(row).array() += move / 4; break;
        case 2: d.col(col).array() -= move; break;
        default: d(row, col) -= move / 3, d(row, (col + 1) % 4) += move / 3;
      }
      if (pick(gen) % 97 == 0) d(row, col) = std::numeric_limits<double>::quiet_NaN();
      if (pick(gen) % 89 == 0) d(row, col) = -std::numeric_limits<double>::infinity();
      out.push_back(d);
    }
  }
  return out;
}

TEST(DynamicsFilter, KeepsEveryPairTheComparisonAccepts) {
  for (double eps : {1e-6, 0.25, 1e-12}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      const std::vector<Matrix> d = tieRichDynamics(eps, seed);
      std::vector<const Matrix*> refs;
      for (const Matrix& m : d) refs.push_back(&m);
      const std::optional<DynamicsFilter> filter = DynamicsFilter::build(refs, eps);
      ASSERT_TRUE(filter);
      int accepted = 0, candidates = 0;
      for (int i = 0; i < static_cast<int>(d.size()); ++i) {
        const std::vector<int> c = filter->candidates(i);
        candidates += static_cast<int>(c.size());
        ASSERT_TRUE(std::is_sorted(c.begin(), c.end()));
        // A pair is looked up only under its lower index; the binary search relies on the order
        // asserted above.
        for (int j = i + 1; j < static_cast<int>(d.size()); ++j) {
          if (!sameDynamics(withDynamics(d[i]), withDynamics(d[j]), eps)) continue;
          ++accepted;
          EXPECT_TRUE(std::binary_search(c.begin(), c.end(), j))
              << "eps " << eps << ", seed " << seed << ": pair " << i << ", " << j;
        }
      }
      // Without an accepted pair the lookups above would pass without testing anything.
      EXPECT_GT(accepted, 0);
      // 6 centres with 40 copies give 240 matrices and 28680 pairs; the bound is half of that,
      // 14340.
      EXPECT_LT(candidates, 240 * 239 / 4);  // far fewer than all pairs
    }
  }
}

TEST(DynamicsFilter, StandsAsideWhereItCannotVouchForEveryPair) {
  // Each entry of `huge` is finite, but two of them already add up to 2e308, beyond the largest
  // double of about 1.8e308.
  const Matrix a = Matrix::Zero(3, 4), wider = Matrix::Zero(3, 5), huge = Matrix::Constant(3, 4, 1e308);
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<const Matrix*> dynamics;
    double tighteps;
  } cases[] = {
      {"sizes differ", {&a, &wider}, 1e-6},
      {"tighteps 0", {&a, &a}, 0},
      {"tighteps infinite", {&a, &a}, inf},
      {"tighteps NaN", {&a, &a}, std::nan("")},
      {"the sums overflow", {&a, &huge}, 1e-6},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(DynamicsFilter::build(c.dynamics, c.tighteps)) << c.what;
}

TEST(DynamicsFilter, EmptyUpdatesAllMatch) {
  const Matrix none(0, 1);
  const std::optional<DynamicsFilter> f = DynamicsFilter::build({&none, &none, &none}, 1e-6);
  ASSERT_TRUE(f);
  // Candidates are later indices only, so the last matrix has none.
  EXPECT_EQ(f->candidates(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(f->candidates(2), std::vector<int>{});
}

}  // namespace
}  // namespace tessela
