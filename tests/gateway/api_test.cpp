#include "tessela/tessela.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "support/models.h"

namespace tessela {
namespace {

// x(k+1) = x + u with the mode delta = [x >= 0] and no effect on the update: one region
// after merging, covering the whole box.
MldSystem signSwitch() {
  MldSystem m;
  m.nx = m.nxr = 1;
  m.nu = m.nur = 1;
  m.nd = 1;
  m.ne = 2;
  m.A = Matrix::Ones(1, 1);
  m.B1 = Matrix::Ones(1, 1);
  m.B2 = Matrix::Zero(1, 1);
  m.B3 = Matrix(1, 0);
  // delta = 1 <=> x >= 0, with |x| <= 10:  -x <= 10 (1 - delta),  x <= 10 delta - eps.
  m.E1 = Matrix::Zero(2, 1);
  m.E2 = (Matrix(2, 1) << 10, -10).finished();
  m.E3 = Matrix(2, 0);
  m.E4 = (Matrix(2, 1) << 1, -1).finished();
  m.E5 = (Vector(2) << 10, -1e-6).finished();
  return m;
}

TEST(ConvertApi, ReturnsTheTypedRecordAndTheCounters) {
  std::ostringstream out;
  ConvertResult r = convert(signSwitch(), Vector::Constant(1, 10), Vector::Constant(1, 1), {}, out);
  ASSERT_TRUE(r.pwa.dims.has_value());
  EXPECT_EQ(r.pwa.dims->nx, 1);
  EXPECT_GE(r.pwa.n(), 1);
  EXPECT_EQ(r.milps, r.examined);
  EXPECT_NE(out.str().find("Total number of regions: "), std::string::npos);
}

TEST(ConvertApi, PassesTheMergeMethod) {
  ConvertOptions o;
  o.merge = "none";
  std::ostringstream out;
  const ConvertResult r = convert(signSwitch(), Vector::Constant(1, 10), Vector::Constant(1, 1), o, out);
  EXPECT_NE(out.str().find("Merging (none): " + std::to_string(r.pwa.n()) + " regions before"),
            std::string::npos)
      << out.str();
}

TEST(ConvertApi, QuietPrintsNothingButWarnings) {
  ConvertOptions o;
  o.quiet = true;
  std::ostringstream out;
  convert(signSwitch(), Vector::Constant(1, 10), Vector::Constant(1, 0), o, out);
  EXPECT_EQ(out.str(),
            "Warning: The bound umax holds 0: the box holds only u = 0, a slice without "
            "interior, and the regions found describe the model on that slice only.\n");
}

TEST(ConvertApi, RaisesTheLibraryError) {
  ConvertOptions o;
  o.solver = "cplex";
  std::ostringstream out;
  EXPECT_THROW(convert(signSwitch(), Vector::Constant(1, 10), Vector::Constant(1, 1), o, out),
               Error);
}

TEST(ConvertApi, PassesTheThreadCount) {
  ConvertOptions o;
  o.threads = -2;
  std::ostringstream out;
  try {
    convert(signSwitch(), Vector::Constant(1, 10), Vector::Constant(1, 1), o, out);
    ADD_FAILURE() << "threads = -2 was accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "options.threads must be a positive whole number, not -2.");
  }
}

// The stop flag, set from another thread during a conversion of several seconds (a chain of
// 12 switched units), ends it with Interrupted within a fraction of a second.
TEST(Api, TheStopFlagEndsALongConversionWithInterrupted) {
  using Clock = std::chrono::steady_clock;
  const testing::TestModel chain = testing::chain(12);
  for (int threads : {1, 4}) {
    std::atomic<bool> stop{false};
    ConvertOptions o;
    o.threads = threads;
    o.quiet = true;
    o.stop = &stop;
    Clock::time_point set;
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      set = Clock::now();
      stop = true;
    });
    try {
      convert(chain.S, chain.xmax, chain.umax, o);
      ADD_FAILURE() << "the conversion was not stopped";
    } catch (const Interrupted& e) {
      EXPECT_STREQ(e.what(), "The conversion was interrupted.");
    }
    const Clock::time_point stopped = Clock::now();
    user.join();
    const double seconds = std::chrono::duration<double>(stopped - set).count();
    // Measured: about 0.01 s; the bound leaves room for a loaded machine.
    EXPECT_LT(seconds, 3.0) << threads << " threads";
  }
}

// The phases a progress callback saw, each once, in the order it saw them.
std::vector<std::string> phases(const std::vector<Progress>& seen) {
  std::vector<std::string> out;
  for (const Progress& p : seen)
    if (out.empty() || out.back() != p.phase) out.emplace_back(p.phase);
  return out;
}

// Every phase of a conversion reaches the callback, at its start, whatever it takes: the
// closing pass and the optimal merge's search included.
TEST(Api, ProgressSeesEveryPhaseOfTheOptionsGiven) {
  const testing::TestModel m = testing::thermostat();
  ConvertOptions o;
  o.quiet = true;
  o.gaps = "close";
  o.merge = "optimal";
  o.bounds = false;
  std::vector<Progress> seen;
  o.progress = [&](const Progress& p) { seen.push_back(p); };
  convert(m.S, m.xmax, m.umax, o);
  EXPECT_EQ(phases(seen), (std::vector<std::string>{"exploring", "closing gaps", "merging",
                                                     "building the record"}));
}

// The progress callback sees the exploration, then the merge, on the calling thread, at most
// every 0.1 s after the first report of each phase, and changes nothing of the result.
TEST(Api, ProgressReportsEachPhaseThrottledAndChangesNothing) {
  const testing::TestModel chain = testing::chain(11);
  ConvertOptions o;
  o.quiet = true;
  const ConvertResult plain = convert(chain.S, chain.xmax, chain.umax, o);
  std::vector<Progress> seen;
  const std::thread::id caller = std::this_thread::get_id();
  o.progress = [&](const Progress& p) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    seen.push_back(p);
  };
  const ConvertResult r = convert(chain.S, chain.xmax, chain.umax, o);
  EXPECT_EQ(r.pwa.n(), plain.pwa.n());
  EXPECT_EQ(r.milps, plain.milps);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_STREQ(seen.front().phase, "exploring");
  EXPECT_EQ(seen.front().pending, 1);
  EXPECT_EQ(phases(seen), (std::vector<std::string>{"exploring", "merging", "bound rows",
                                                     "building the record"}));
  for (std::size_t k = 1; k < seen.size(); ++k) {
    EXPECT_GE(seen[k].regions, seen[k - 1].regions);
    if (std::string(seen[k].phase) == seen[k - 1].phase) {
      EXPECT_GE(seen[k].elapsed - seen[k - 1].elapsed, 0.1);
    }
  }
  // What the callback throws ends the call.
  o.progress = [](const Progress&) { throw Error("enough"); };
  EXPECT_THROW(convert(chain.S, chain.xmax, chain.umax, o), Error);
}

}  // namespace
}  // namespace tessela
