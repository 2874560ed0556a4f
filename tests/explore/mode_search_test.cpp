#include "explore/mode_search.h"

#include <gmock/gmock.h>

#include "explore/model_entries.h"
#include "hostapi/error.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

using ::testing::HasSubstr;

// One of every kind of variable: x = [xr; xb], u = [ur; ub], one delta, one z, two rows.
MldSystem smallSystem() {
  MldSystem S;
  S.nx = 2; S.nxr = 1; S.nxb = 1;
  S.nu = 2; S.nur = 1; S.nub = 1;
  S.nd = 1; S.nz = 1; S.ne = 2;
  S.A = Matrix::Identity(2, 2);
  S.B1 = Matrix::Zero(2, 2);
  S.B2 = Matrix::Zero(2, 1);
  S.B3 = Matrix::Zero(2, 1);
  S.E1 = (Matrix(2, 2) << 11, 12, 21, 22).finished();
  S.E2 = (Matrix(2, 1) << 13, 23).finished();
  S.E3 = (Matrix(2, 1) << 14, 24).finished();
  S.E4 = (Matrix(2, 2) << 15, 16, 25, 26).finished();
  S.E5 = (Vector(2) << 17, 27).finished();
  return S;
}

TEST(ModeMilp, SixBlocksInOrderAndBinaryPositions) {
  const MldSystem S = smallSystem();
  const Matrix crA = (Matrix(1, 4) << 1, 2, 3, 4).finished();
  const Vector crb = (Vector(1) << 9).finished();
  const Vector xu = (Vector(4) << 0.1, 0.2, 0.3, 0.4).finished();
  const ModeMilp m = buildModeMilp(S, crA, crb, xu);

  // Columns x1 x2 u1 u2 delta z t.
  const Matrix AA = (Matrix(11, 7) <<
      1, 0, 0, 0, 0, 0, -1,
      0, 1, 0, 0, 0, 0, -1,
      0, 0, 1, 0, 0, 0, -1,
      0, 0, 0, 1, 0, 0, -1,
     -1, 0, 0, 0, 0, 0, -1,
      0, -1, 0, 0, 0, 0, -1,
      0, 0, -1, 0, 0, 0, -1,
      0, 0, 0, -1, 0, 0, -1,
    -15, -16, -11, -12, 13, 14, 0,
    -25, -26, -21, -22, 23, 24, 0,
      1, 2, 3, 4, 0, 0, 0).finished();
  const Vector BB = (Vector(11) << 0.1, 0.2, 0.3, 0.4, -0.1, -0.2, -0.3, -0.4, 17, 27, 9)
                        .finished();
  EXPECT_EQ(Matrix(m.AA), AA);
  EXPECT_EQ(m.BB, BB);
  EXPECT_EQ(m.FF, (Vector(7) << 0, 0, 0, 0, 0, 0, 1).finished());
  // 1-based: the binary state, then the binary input and delta.
  EXPECT_EQ(m.ivar, (std::vector<Index>{2, 4, 5}));
}

TEST(ModeMilp, NoBinaryVariablesGivesEmptyIvar) {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.A = Matrix::Identity(1, 1);
  S.B1 = S.B2 = S.B3 = Matrix::Zero(1, 0);
  S.E1 = S.E2 = S.E3 = Matrix::Zero(0, 0);
  S.E4 = Matrix::Zero(0, 1);
  const Matrix crA = (Matrix(2, 1) << 1, -1).finished();
  const ModeMilp m = buildModeMilp(S, crA, Vector::Ones(2), Vector::Zero(1));
  EXPECT_TRUE(m.ivar.empty());
  EXPECT_EQ(m.AA.rows(), 4);
  EXPECT_EQ(m.AA.cols(), 2);
}

// A fake miqp3_naf in gateway form that records its inputs and returns a fixed answer.
class ModeSearchTest : public testing::EmbeddedFixture {
 protected:
  std::vector<Array> seen;
  Vector answer;
  double flag = 0;

  void SetUp() override {
    host.registerFunction("miqp3_naf", [this](int, const std::vector<Array>& args) {
      seen = args;
      return std::vector<Array>{Array::column(answer), Array(), Array(), Array::scalar(flag)};
    });
  }
};

TEST_F(ModeSearchTest, CallsTheSolverWithTwelveInputsAndTheSolverName) {
  const MldSystem S = smallSystem();
  answer = Vector::Zero(7);
  for (const char* name : {"matlab", "nag"}) {
    ASSERT_TRUE(mode_search(ctx, S, Matrix::Zero(0, 4), Vector::Zero(0), Vector::Zero(4), name));
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[4].toColumn(), (Vector(3) << 2, 4, 5).finished());
    EXPECT_EQ(seen[5], Array::scalar(1));
    for (int k : {6, 7, 8, 10}) EXPECT_EQ(seen[static_cast<std::size_t>(k)], Array()) << k;
    EXPECT_EQ(seen[9], Array::scalar(0));
    EXPECT_EQ(seen[11], Array::text(name));
  }
}

TEST_F(ModeSearchTest, FlagsFiveAndSevenMeanNoMode) {
  const MldSystem S = smallSystem();
  answer = Vector::Zero(7);
  for (double f : {5.0, 7.0, 1.0, 0.0, 6.0}) {
    flag = f;
    const bool expectMode = f != 5.0 && f != 7.0;
    EXPECT_EQ(mode_search(ctx, S, Matrix::Zero(0, 4), Vector::Zero(0), Vector::Zero(4), "matlab")
                  .has_value(),
              expectMode)
        << "flag " << f;
  }
}

TEST_F(ModeSearchTest, RoundsTheThreeSlices) {
  const MldSystem S = smallSystem();
  // x1 xb u1 ub delta z t
  answer = (Vector(7) << 0.7, 0.9999999, -0.6, 1e-9, 0.5, 3.3, 0.2).finished();
  const auto mode =
      mode_search(ctx, S, Matrix::Zero(0, 4), Vector::Zero(0), Vector::Zero(4), "matlab");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->xl, Vector::Ones(1));
  EXPECT_EQ(mode->ul, Vector::Zero(1));
  EXPECT_EQ(mode->delta, Vector::Ones(1));  // a half rounds away from zero
  EXPECT_EQ(mode->logic(), (Vector(3) << 1, 0, 1).finished());
}

TEST_F(ModeSearchTest, SolversWithoutModeSearchAreRefusedBeforeAnyCall) {
  const MldSystem S = smallSystem();
  for (const char* name : {"cplex", "glpk", ""}) {
    seen.clear();
    try {
      mode_search(ctx, S, Matrix::Zero(0, 4), Vector::Zero(0), Vector::Zero(4), name);
      FAIL() << name;
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + name + "\""));
      EXPECT_THAT(e.what(), HasSubstr("\"matlab\" or \"nag\""));
    }
    EXPECT_TRUE(seen.empty());
  }
}

TEST_F(ModeSearchTest, AShortSolverPointIsAnError) {
  const MldSystem S = smallSystem();
  answer = Vector::Zero(3);
  EXPECT_THROW(
      mode_search(ctx, S, Matrix::Zero(0, 4), Vector::Zero(0), Vector::Zero(4), "matlab"), Error);
}


// An exploration's scope lends its entries of E3 to every reader of that model, also inside a
// second scope of the same model, and takes them back when the last scope ends: a model
// changed afterwards (or another one at the same address) is read anew.
TEST(ModelEntries, ScopesLendTheEntriesReadAtTheirStart) {
  MldSystem S = smallSystem();
  {
    const ModelEntriesScope scope(S);
    const std::shared_ptr<const SparseRows> first = auxEntries(S);
    EXPECT_EQ(auxEntries(S), first);
    { const ModelEntriesScope again(S); }
    EXPECT_EQ(auxEntries(S), first);
    EXPECT_EQ(Matrix(*first), S.E3);
  }
  S.E3(0, 0) = 5;
  EXPECT_EQ(auxEntries(S)->coeff(0, 0), 5);
}

}  // namespace
}  // namespace tessela
