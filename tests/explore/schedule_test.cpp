#include "explore/schedule.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "explore/mipmain.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "solver/glpk_solvers.h"
#include "support/json_model.h"
#include "support/models.h"
#include "support/vectors.h"

namespace tessela {
namespace {

using testing::exampleModel;
using testing::vec;

// What one exploration leaves behind: the text, the record or the error, the counters and the
// next number of the host's generator.
struct Outcome {
  std::string text, error;
  Array record;
  double regiter = 0, milpiter = 0, lpiter = 0;
  double nextDraw = 0;
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.text == b.text && a.error == b.error && a.record == b.record &&
         a.regiter == b.regiter && a.milpiter == b.milpiter && a.lpiter == b.lpiter &&
         a.nextDraw == b.nextDraw;
}

std::ostream& operator<<(std::ostream& os, const Outcome& r) {
  return os << "REGiter " << r.regiter << ", MILPiter " << r.milpiter << ", LPiter " << r.lpiter
            << ", error \"" << r.error << "\", text:\n"
            << r.text;
}

using HostSetup = std::function<void(EmbeddedHost&)>;

struct Exploration {
  MldSystem S;
  Vector bound;  // |[x; u]| <= bound
  bool verbose = false;
  bool debugOn = false;
};

Outcome explore(const Exploration& e, int threads, const HostSetup& setup = {}) {
  std::ostringstream out;
  EmbeddedHost host(out);
  if (setup) setup(host);
  Context ctx(host);
  GlobalSlots& g = ctx.globals();
  g[Global::init] = Array::logical(true);
  g.setCounter(Global::REGiter, 0);
  g[Global::DEBUG_ON] = Array::logical(e.debugOn);
  const Index n = e.bound.size();
  Matrix crA(2 * n, n);
  crA << Matrix::Identity(n, n), -Matrix::Identity(n, n);
  Vector crb(2 * n);
  crb << e.bound, e.bound;
  ConversionOptions options;
  options.verbose = e.verbose;
  options.threads = threads;
  Outcome r;
  try {
    r.record = pwaToArray(mipmain(ctx, PwaSystem{}, e.S, crA, crb, options));
  } catch (const Error& err) {
    r.error = err.what();
  }
  r.text = out.str();
  r.regiter = g.counter(Global::REGiter);
  r.milpiter = g.counter(Global::MILPiter);
  r.lpiter = g.counter(Global::LPiter);
  r.nextDraw = host.rand(1, 1)(0);
  return r;
}


// x+ = u + z with z = x through two rows that hold with equality: the mode polyhedron has no
// row left, and its reduction draws from the host's generator.
MldSystem drawingModel() {
  MldSystem S;
  S.nx = S.nxr = 1;
  S.nu = S.nur = 1;
  S.nz = 1;
  S.ne = 2;
  S.A = Matrix::Zero(1, 1);
  S.B1 = Matrix::Ones(1, 1);
  S.B2 = Matrix::Zero(1, 0);
  S.B3 = Matrix::Ones(1, 1);
  S.E1 = Matrix::Zero(2, 1);
  S.E2 = Matrix::Zero(2, 0);
  S.E3 = vec({1, -1});
  S.E4 = vec({1, -1});
  S.E5 = Vector::Zero(2);
  return S;
}

std::vector<int> threadCounts() { return {2, 4, machineThreads()}; }

TEST(ParallelExploration, TextRecordCountersAndDrawsAreTheSequentialOnesForEveryThreadCount) {
  const Exploration cases[] = {
      {exampleModel("two_mode_rotation"), vec({10, 10, 1})},
      {exampleModel("tank_valve"), vec({10, 1, 1, 1}), true},
      {exampleModel("coulomb_friction"), vec({10, 10, 1}), true, true},
      {drawingModel(), vec({10, 1}), false, true},
  };
  for (const Exploration& e : cases) {
    const Outcome sequential = explore(e, 1);
    ASSERT_EQ(sequential.error, "");
    for (int threads : threadCounts())
      EXPECT_EQ(explore(e, threads), sequential) << threads << " threads";
  }
}

// With almost nothing allowed ahead of the commit, the workers leave most pieces for later
// and the pieces below dropped ones are released: still the sequential exploration.
TEST(ParallelExploration, AShortSpeculationLeashChangesNothing) {
  const testing::TestModel chain = testing::chain(5);
  const Exploration cases[] = {
      {exampleModel("tank_valve"), vec({10, 1, 1, 1})},
      {chain.S, (Vector(6) << chain.xmax, chain.umax).finished()},
  };
  const int before = aheadPerThread();
  for (int perThread : {0, 1}) {
    aheadPerThread() = perThread;
    for (const Exploration& e : cases) {
      const Outcome sequential = explore(e, 1);
      for (int threads : threadCounts())
        EXPECT_EQ(explore(e, threads), sequential) << threads << " threads, " << perThread;
    }
  }
  aheadPerThread() = before;
}

// A MILP solver that fails, with a message naming the centre, wherever the centre's entry k
// times `sign` exceeds `limit`, and answers late elsewhere, so that failures later in the
// order are ready before the pieces committed ahead of them.
class FailingMilp final : public Miqp3NafFunction {
 public:
  FailingMilp(Index k, double sign, double limit)
      : k_(k), sign_(sign), limit_(limit), glpk_(makeGlpkMiqp3Naf()) {}
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string& name) override {
    // The first rows of the MILP hold [x; u] - centre <= t.
    if (sign_ * b(k_) > limit_)
      throw Error(format("no mode near the centre %g %g %g %g", b(0), b(1), b(2), b(3)));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return glpk_->solve(H, f, A, b, ivar, name);
  }
  bool concurrent() const override { return true; }

 private:
  Index k_;
  double sign_, limit_;
  std::shared_ptr<Miqp3NafFunction> glpk_;
};

// An LP solver that fails on the LPs of `rows` rows with a right-hand side just above -1: on
// tank_valve one LP of a rest partition half way through the exploration.
class FailingLp final : public LpsolveFunction {
 public:
  explicit FailingLp(Index rows) : rows_(rows), glpk_(makeGlpkLpsolve()) {}
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    const double least = b.size() > 0 ? b.minCoeff() : 0;
    if (A.rows() == rows_ && least > -1 && least < -0.9999)
      throw Error(format("an LP of %d rows down to %.17g", static_cast<int>(A.rows()), least));
    return glpk_->solve(c, A, b, x0, lpsolver);
  }
  bool concurrent() const override { return true; }

 private:
  Index rows_;
  std::shared_ptr<LpsolveFunction> glpk_;
};

TEST(ParallelExploration, TheErrorRaisedIsTheFirstInCommitOrderWithTheTextAndCountersBeforeIt) {
  const Exploration tank{exampleModel("tank_valve"), vec({10, 1, 1, 1}), true};
  // The failures: at the first piece of the box, at pieces further on, in a rest partition.
  auto milp = [](Index k, double sign, double limit) {
    return [=](EmbeddedHost& h) {
      h.registerFunction("miqp3_naf", std::make_shared<FailingMilp>(k, sign, limit));
    };
  };
  const HostSetup setups[] = {
      milp(0, 1, 1.5),
      milp(1, -1, 0.5),
      milp(3, 1, 0.5),
      [](EmbeddedHost& h) { h.registerFunction("lpsolve", std::make_shared<FailingLp>(12)); },
  };
  for (const HostSetup& setup : setups) {
    const Outcome sequential = explore(tank, 1, setup);
    ASSERT_NE(sequential.error, "") << sequential;
    ASSERT_GT(sequential.regiter, 1);
    for (int threads : threadCounts())
      for (int repeat = 0; repeat < 3; ++repeat)
        EXPECT_EQ(explore(tank, threads, setup), sequential) << threads << " threads";
  }
}

// Solver functions of the host's own, which the library cannot know to be safe on several
// threads: every call comes from the calling thread, and the result is the sequential one.
class CallingThreads {
 public:
  void note() {
    std::lock_guard lock(mutex_);
    ids_.insert(std::this_thread::get_id());
  }
  std::set<std::thread::id> ids() {
    std::lock_guard lock(mutex_);
    return ids_;
  }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> ids_;
};

class TypedLp final : public LpsolveFunction {
 public:
  explicit TypedLp(CallingThreads& t) : threads_(t), glpk_(makeGlpkLpsolve()) {}
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    threads_.note();
    return glpk_->solve(c, A, b, x0, lpsolver);
  }

 private:
  CallingThreads& threads_;
  std::shared_ptr<LpsolveFunction> glpk_;
};

// The library's own solvers, noting the threads that call them; safe on workers.
class NotedLp final : public LpsolveFunction {
 public:
  explicit NotedLp(CallingThreads& t) : threads_(t), glpk_(makeGlpkLpsolve()) {}
  LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                 double lpsolver) override {
    threads_.note();
    return glpk_->solve(c, A, b, x0, lpsolver);
  }
  bool concurrent() const override { return true; }

 private:
  CallingThreads& threads_;
  std::shared_ptr<LpsolveFunction> glpk_;
};

class NotedMilp final : public Miqp3NafFunction {
 public:
  explicit NotedMilp(CallingThreads& t) : threads_(t), glpk_(makeGlpkMiqp3Naf()) {}
  MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                   const std::vector<Index>& ivar, const std::string& name) override {
    threads_.note();
    // Late, so that idle workers would take any piece there is to take.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return glpk_->solve(H, f, A, b, ivar, name);
  }
  bool concurrent() const override { return true; }

 private:
  CallingThreads& threads_;
  std::shared_ptr<Miqp3NafFunction> glpk_;
};

// Workers come in only once two pieces are pending: two_mode_rotation never has more than one
// (the box, then the rest beside its first region), so it runs on the calling thread alone.
// tank_valve has several after its first region, and their results are the sequential ones.
TEST(ParallelExploration, WorkersComeInOnlyOnceTwoPiecesArePending) {
  struct Case {
    Exploration e;
    bool callingThreadOnly;
  };
  const Case cases[] = {
      {{exampleModel("two_mode_rotation"), vec({10, 10, 1})}, true},
      {{exampleModel("tank_valve"), vec({10, 1, 1, 1})}, false},
  };
  for (const Case& c : cases) {
    const Outcome sequential = explore(c.e, 1);
    CallingThreads seen;
    const Outcome parallel = explore(c.e, 4, [&](EmbeddedHost& h) {
      h.registerFunction("lpsolve", std::make_shared<NotedLp>(seen));
      h.registerFunction("miqp3_naf", std::make_shared<NotedMilp>(seen));
    });
    EXPECT_EQ(parallel, sequential);
    if (c.callingThreadOnly)
      EXPECT_EQ(seen.ids(), std::set<std::thread::id>{std::this_thread::get_id()});
    else
      EXPECT_GT(seen.ids().size(), 1u);
  }
}

TEST(ParallelExploration, ReplacedSolverFunctionsAreCalledFromTheCallingThreadOnly) {
  const Exploration tank{exampleModel("tank_valve"), vec({10, 1, 1, 1})};
  const Outcome reference = explore(tank, 1);
  CallingThreads seen;
  const HostSetup setups[] = {
      [&](EmbeddedHost& h) { h.registerFunction("lpsolve", std::make_shared<TypedLp>(seen)); },
      [&](EmbeddedHost& h) {
        auto milp = makeGlpkMiqp3Naf();
        h.registerFunction("miqp3_naf", [&seen, milp](int nargout, const std::vector<Array>& in) {
          seen.note();
          return milp->call(nargout, in);
        });
      },
  };
  for (const HostSetup& setup : setups) {
    EXPECT_EQ(explore(tank, 4, setup), reference);
    EXPECT_EQ(seen.ids(), std::set<std::thread::id>{std::this_thread::get_id()});
  }
}

}  // namespace
}  // namespace tessela
