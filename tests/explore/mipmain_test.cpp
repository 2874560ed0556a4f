#include "explore/mipmain.h"

#include <cmath>

#include <gmock/gmock.h>

#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "support/embedded_fixture.h"
#include "support/json_model.h"

namespace tessela {
namespace {

using ::testing::HasSubstr;
using testing::exampleModel;

class MipmainTest : public testing::EmbeddedFixture {
 protected:
  MldSystem S = exampleModel("two_mode_rotation");
  Matrix crA = (Matrix(6, 3) << Matrix::Identity(3, 3), -Matrix::Identity(3, 3)).finished();
  Vector crb = (Vector(6) << 10, 10, 1, 10, 10, 1).finished();
  int milpCalls = 0;

  void startConversion() {
    ctx.globals()[Global::init] = Array::logical(true);
    ctx.globals().setCounter(Global::REGiter, 0);
  }
  void failEveryMilp() {
    host.registerFunction("miqp3_naf", [this](int, const std::vector<Array>&) {
      ++milpCalls;
      return std::vector<Array>{Array::column(Vector::Zero(6)), Array(), Array(),
                                Array::scalar(5)};
    });
  }
  double counter(Global g) { return ctx.globals().counter(g); }
};

TEST_F(MipmainTest, ARegionWithoutFeasibleModeIsFathomed) {
  failEveryMilp();
  startConversion();
  ctx.globals().setCounter(Global::MILPiter, 41);
  ctx.globals().setCounter(Global::LPiter, 17);
  const PwaSystem P = mipmain(ctx, PwaSystem{}, S, crA, crb, ConversionOptions{});
  EXPECT_EQ(P.n(), 0);
  EXPECT_EQ(takeOutput(),
            "---------- Examining region 1 (PWA regions so far: 0) ----------\n"
            "MILP not succeeded -- Fathoming\n");
  EXPECT_EQ(milpCalls, 1);
  EXPECT_EQ(counter(Global::REGiter), 1);
  EXPECT_EQ(counter(Global::MILPiter), 1);  // reset by init, then one MILP
  EXPECT_EQ(counter(Global::LPiter), 0);
  EXPECT_EQ(ctx.globals()[Global::init], Array::logical(false));
}

TEST_F(MipmainTest, CountersGoOnWhenInitIsFalse) {
  failEveryMilp();
  ctx.globals()[Global::init] = Array::logical(false);
  ctx.globals().setCounter(Global::REGiter, 4);
  ctx.globals().setCounter(Global::MILPiter, 7);
  ctx.globals().setCounter(Global::LPiter, 3);
  PwaSystem P;
  P.regions.resize(2);
  P = mipmain(ctx, P, S, crA, crb, ConversionOptions{});
  EXPECT_EQ(takeOutput(),
            "---------- Examining region 5 (PWA regions so far: 2) ----------\n"
            "MILP not succeeded -- Fathoming\n");
  EXPECT_EQ(counter(Global::MILPiter), 8);
  EXPECT_EQ(counter(Global::LPiter), 3);
}

TEST_F(MipmainTest, SolversWithoutModeSearchAreRefusedBeforeTheFirstRegion) {
  failEveryMilp();
  startConversion();
  ConversionOptions o;
  o.solver = "cplex";
  EXPECT_THROW(mipmain(ctx, PwaSystem{}, S, crA, crb, o), Error);
  EXPECT_EQ(takeOutput(), "");
  EXPECT_EQ(milpCalls, 0);
}

// The two-mode system on the real solvers: both modes stored with their own polyhedra,
// every examined region numbered once, the pieces of the thin infeasible strip fathomed.
TEST_F(MipmainTest, CoversTheTwoModeSystem) {
  startConversion();
  const PwaSystem P = mipmain(ctx, PwaSystem{}, S, crA, crb, ConversionOptions{});
  ASSERT_EQ(P.n(), 2);
  const std::string text = takeOutput();
  const double examined = counter(Global::REGiter);
  EXPECT_EQ(counter(Global::MILPiter), examined);
  EXPECT_GT(counter(Global::LPiter), 0);
  for (int k = 1; k <= examined; ++k)
    EXPECT_THAT(text, HasSubstr(format("Examining region %d (", k)));
  EXPECT_THAT(text, ::testing::Not(HasSubstr(format("Examining region %d (", int(examined) + 1))));
  for (const PwaRegion& r : P.regions) {
    ASSERT_EQ(r.logic.size(), 1);
    // The mode's own polyhedron, not its intersection with the box: |u| is not bounded.
    const Vector p = (Vector(3) << (r.logic(0) == 1 ? 1 : -1), 0, 50).finished();
    EXPECT_TRUE(((r.Hx * p.head(2) + r.Hu * p.tail(1) - r.K).array() <= 0).all());
    EXPECT_EQ(r.AL.rows(), 0);
  }
  EXPECT_NE(P.regions[0].logic(0), P.regions[1].logic(0));
}

// x+ = 0.5 x + 0.25 d with d = [x >= 0] (gap 1e-4), |x| <= 1: the box centre holds d = 1,
// whose region is x >= 0; the one rest piece lies to its left.
MldSystem switchAtZero() {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nd = 1;
  S.ne = 2;
  S.A = Matrix::Constant(1, 1, 0.5);
  S.B1 = Matrix::Zero(1, 0);
  S.B2 = Matrix::Constant(1, 1, 0.25);
  S.B3 = Matrix::Zero(1, 0);
  S.E1 = Matrix::Zero(2, 0);
  S.E3 = Matrix::Zero(2, 0);
  S.E2 = (Matrix(2, 1) << 1, -1.0001).finished();  // d - x <= 1; -1.0001 d + x <= -1e-4
  S.E4 = (Matrix(2, 1) << 1, -1).finished();
  S.E5 = (Vector(2) << 1, -1e-4).finished();
  return S;
}

class SwitchAtZeroTest : public MipmainTest {
 protected:
  const MldSystem S1 = switchAtZero();
  const Matrix box = (Matrix(2, 1) << 1, -1).finished();
  const Vector ones = Vector::Ones(2);
};

// The rest piece is the facet x >= 0 of the mode region reversed and moved out by 1e-6.
TEST_F(SwitchAtZeroTest, RestPieceEndsTheMarginBeforeTheModeRegion) {
  // The region each MILP searches is its last rows: x <= b / a for a > 0.
  std::vector<double> upperBounds;
  EmbeddedHost solvers(out);
  host.registerFunction("miqp3_naf", [&](int nargout, const std::vector<Array>& args) {
    const Matrix AA = args[2].toMatrix();
    const Vector BB = args[3].toColumn();
    double upper = INFINITY;
    for (Index r = 4; r < AA.rows(); ++r)
      if (AA(r, 0) > 0) upper = std::min(upper, BB(r) / AA(r, 0));
    upperBounds.push_back(upper);
    return solvers.call("miqp3_naf", nargout, args);
  });
  startConversion();
  const PwaSystem P = mipmain(ctx, PwaSystem{}, S1, box, ones, ConversionOptions{});
  ASSERT_EQ(P.n(), 2);
  ASSERT_EQ(upperBounds.size(), 2u);
  EXPECT_EQ(upperBounds[0], 1);
  EXPECT_NEAR(upperBounds[1], -1e-6, 1e-12);
}

// A region whose mode is already in the record ends there: nothing stored, its rest (where
// d = 0 holds) not examined.
TEST_F(SwitchAtZeroTest, ARegionOfAKnownModeEndsThere) {
  startConversion();
  PwaSystem P = mipmain(ctx, PwaSystem{}, S1, box, ones, ConversionOptions{});
  ASSERT_EQ(P.n(), 2);
  ASSERT_EQ(P.regions[0].logic, Matrix::Ones(1, 1));
  P.regions.resize(1);
  takeOutput();
  startConversion();
  const PwaSystem again = mipmain(ctx, P, S1, box, ones, ConversionOptions{});
  EXPECT_EQ(again.n(), 1);
  EXPECT_EQ(takeOutput(), "---------- Examining region 1 (PWA regions so far: 1) ----------\n");
  EXPECT_EQ(counter(Global::MILPiter), 1);
}

struct Stopped {};

// A host whose user stops the call when asked for the `stopAt`-th time (0: never).
class StoppingHost : public EmbeddedHost {
 public:
  StoppingHost(std::ostream& out, int stopAt) : EmbeddedHost(out), stopAt_(stopAt) {}
  void checkInterrupt() override {
    if (++asked == stopAt_) throw Stopped{};
  }
  int asked = 0;

 private:
  int stopAt_;
};

// The host is asked once before every examined region; what it throws ends the exploration
// before that region is counted or printed.
TEST(MipmainInterruptTest, TheHostIsAskedBeforeEachRegion) {
  const MldSystem S = exampleModel("two_mode_rotation");
  const Matrix crA = (Matrix(6, 3) << Matrix::Identity(3, 3), -Matrix::Identity(3, 3)).finished();
  const Vector crb = (Vector(6) << 10, 10, 1, 10, 10, 1).finished();
  for (int stopAt : {0, 1, 2}) {
    std::ostringstream out;
    StoppingHost host(out, stopAt);
    Context ctx(host);
    ctx.globals()[Global::init] = Array::logical(true);
    ctx.globals().setCounter(Global::REGiter, 0);
    if (stopAt == 0) {
      mipmain(ctx, PwaSystem{}, S, crA, crb, ConversionOptions{});
      EXPECT_EQ(host.asked, ctx.globals().counter(Global::REGiter));
      continue;
    }
    EXPECT_THROW(mipmain(ctx, PwaSystem{}, S, crA, crb, ConversionOptions{}), Stopped);
    EXPECT_EQ(ctx.globals().counter(Global::REGiter), stopAt - 1);
    EXPECT_THAT(out.str(), ::testing::Not(HasSubstr(format("Examining region %d (", stopAt))));
  }
}

TEST_F(MipmainTest, EntryChecksItsArgumentsAndReturnsTheRecord) {
  failEveryMilp();
  startConversion();
  const Array P = pwaToArray(PwaSystem{});
  const Array Sa = mldToArray(S);
  Array options = Array::record();
  options.setField("solver", Array::text("matlab"));
  const std::vector<Array> result =
      mipmain_entry(ctx, 1, {P, Sa, Array::matrix(crA), Array::column(crb), options});
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].field("n"), Array::scalar(0));

  options.setField("verbose", Array::text("yes"));
  EXPECT_THROW(mipmain_entry(ctx, 1, {P, Sa, Array::matrix(crA), Array::column(crb), options}),
               Error);
  EXPECT_THROW(mipmain_entry(ctx, 1, {P, Sa, Array::matrix(Matrix::Identity(2, 2)),
                                      Array::column(Vector::Ones(2)), Array()}),
               Error);
}

}  // namespace
}  // namespace tessela
