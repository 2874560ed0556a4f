// A worker's journal, replayed on the calling thread, does to the host exactly what the
// examination would have done there: the same text and warnings in their order, the same
// counter steps, and the same advance of the host's random generator, draw by draw.
#include "explore/journal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hostapi/embedded_host.h"
#include "hostapi/error.h"

namespace tessela {
namespace {

TEST(Journal, ReplayDoesWhatTheHostWouldHaveDone) {
  Journal journal;
  JournalHost worker(journal, WorkerSolvers{});
  worker.print("a ");
  const Matrix drawn = worker.rand(2, 1);
  worker.warning("first");
  worker.rand(1, 3);
  worker.milpSolved();
  worker.lpsSolved(4);
  worker.rand(0, 2);
  worker.print("b");
  worker.rand(2, 2);
  worker.warning("second");
  // The worker never reads the numbers: they are drawn at commit time.
  EXPECT_TRUE(drawn.array().isNaN().all());

  std::ostringstream text;
  EmbeddedHost host(text);
  Context ctx(host);
  ctx.globals().setCounter(Global::MILPiter, 2);
  ctx.globals().setCounter(Global::LPiter, 10);
  replay(ctx, journal);
  EXPECT_EQ(text.str(), "a \nWarning: first\nb\nWarning: second\n");
  EXPECT_EQ(ctx.globals().counter(Global::MILPiter), 3);
  EXPECT_EQ(ctx.globals().counter(Global::LPiter), 14);

  // 2 + 3 + 0 + 4 numbers drawn, in that order: the next draw is the tenth.
  std::ostringstream unused;
  EmbeddedHost reference(unused);
  reference.rand(9, 1);
  EXPECT_EQ(host.rand(1, 1), reference.rand(1, 1));
}

TEST(Journal, ReplayRaisesTheErrorAfterTheEvents) {
  Journal journal;
  JournalHost worker(journal, WorkerSolvers{});
  worker.print("done ");
  worker.rand(3, 1);
  journal.error = std::make_exception_ptr(Error("the examination failed"));
  std::ostringstream text;
  EmbeddedHost host(text);
  Context ctx(host);
  EXPECT_THROW(replay(ctx, journal), Error);
  EXPECT_EQ(text.str(), "done ");
  std::ostringstream unused;
  EmbeddedHost reference(unused);
  reference.rand(3, 1);
  EXPECT_EQ(host.rand(1, 1), reference.rand(1, 1));
}

}  // namespace
}  // namespace tessela
