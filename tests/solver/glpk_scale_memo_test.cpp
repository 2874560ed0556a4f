#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "solver/glpk_scale_memo.h"
#include "solver/glpk_solvers.h"
#include "glpk_test_data.h"

namespace tessela {
namespace {

using testing::col;
using testing::rows;

// Triplets of a small matrix, 1-based as GLPK takes them.
struct Triplets {
  std::vector<int> ia{0, 1, 1, 2};
  std::vector<int> ja{0, 1, 2, 2};
  std::vector<double> ar{0, 1, 1e4, -3};
  int m = 2, n = 2;
  glpk::Rows rows() const {
    glpk::Rows r;
    r.m = m;
    r.n = n;
    r.nnz = static_cast<int>(ar.size()) - 1;
    r.ia = ia.data();
    r.ja = ja.data();
    r.ar = ar.data();
    return r;
  }
};

glpk::ScaleFactors& remember(glpk::ScaleMemo& memo, const Triplets& t, double tag) {
  glpk::ScaleFactors& f = memo.slotFor(t.rows());
  f.rii.assign(f.rii.size(), tag);
  f.sjj.assign(f.sjj.size(), tag);
  memo.keep();
  return f;
}

TEST(GlpkScaleMemo, FindsOnlyTheSameTriplets) {
  glpk::ScaleMemo memo;
  const Triplets base;
  remember(memo, base, 0.5);
  ASSERT_NE(memo.find(base.rows()), nullptr);
  EXPECT_EQ(memo.find(base.rows())->rii, std::vector<double>(2, 0.5));

  Triplets value = base, column = base, size = base, more = base;
  value.ar[2] = 1e3;
  column.ja[3] = 1;
  size.n = 3;
  more.ia.push_back(2);
  more.ja.push_back(1);
  more.ar.push_back(7);
  for (const Triplets* t : {&value, &column, &size, &more}) EXPECT_EQ(memo.find(t->rows()), nullptr);

  // The same values in the same columns, split into rows another way: [1 1e4 0; 0 0 -3]
  // against [1 0 0; 0 1e4 -3]. The factors of one do not scale the other.
  Triplets firstTwo, lastTwo;
  firstTwo.ja = lastTwo.ja = {0, 1, 2, 3};
  firstTwo.n = lastTwo.n = 3;
  lastTwo.ia = {0, 1, 2, 2};
  remember(memo, firstTwo, 0.25);
  ASSERT_NE(memo.find(firstTwo.rows()), nullptr);
  EXPECT_EQ(memo.find(lastTwo.rows()), nullptr);
}

// A slot that a failed scaling never filled is not found; the oldest entry gives way.
TEST(GlpkScaleMemo, KeepsWhatWasFilledAndDropsTheOldest) {
  glpk::ScaleMemo memo;
  Triplets t;
  memo.slotFor(t.rows());
  EXPECT_EQ(memo.find(t.rows()), nullptr);

  std::vector<Triplets> all(9);
  for (std::size_t k = 0; k < all.size(); ++k) {
    all[k].ar[1] = static_cast<double>(k + 1);
    remember(memo, all[k], static_cast<double>(k + 1));
  }
  EXPECT_EQ(memo.find(all[0].rows()), nullptr);
  for (std::size_t k = 1; k < all.size(); ++k) {
    ASSERT_NE(memo.find(all[k].rows()), nullptr) << k;
    EXPECT_EQ(memo.find(all[k].rows())->sjj[0], static_cast<double>(k + 1));
  }
}

// The point nearest to c with t >= |x - c|, where d = 0 allows x <= 2 and d = 1 allows x in
// [3, 4] through rows with M = 1e4 (which GLPK scales): one matrix for every c.
MilpResult nearest(double c) {
  const double M = 1e4;
  const Matrix A = rows(5, 3, {1, 0, -1, -1, 0, -1, 1, -M, 0, -1, M, 0, 1, M, 0});
  return makeGlpkMiqp3Naf()->solve(Matrix::Zero(3, 3), col({0, 0, 1}), A,
                                   col({c, -c, 2, M - 3, M + 4}), {2}, "matlab");
}

MilpResult onFreshThread(double c) {
  MilpResult r;
  std::thread([&] { r = nearest(c); }).join();
  return r;
}

// Solved after MILPs of the same matrix (the factors then come from the memo), each answer
// is the one a thread that never scaled that matrix gives, to the last bit.
TEST(GlpkScaleMemo, MilpAfterOneOfTheSameMatrixGivesTheSameAnswer) {
  const std::vector<double> centres{2.6, 1.0, 3.7, 2.4};
  std::vector<MilpResult> inTurn;
  std::thread([&] {
    for (double c : centres) inTurn.push_back(nearest(c));
  }).join();
  for (std::size_t k = 0; k < centres.size(); ++k) {
    const MilpResult alone = onFreshThread(centres[k]);
    EXPECT_EQ(inTurn[k].flag, 1);
    EXPECT_EQ(inTurn[k].flag, alone.flag);
    ASSERT_EQ(inTurn[k].xmin.size(), alone.xmin.size());
    for (Index j = 0; j < alone.xmin.size(); ++j)
      EXPECT_EQ(inTurn[k].xmin(j), alone.xmin(j)) << "centre " << centres[k] << ", entry " << j;
  }
}

}  // namespace
}  // namespace tessela
