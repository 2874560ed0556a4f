// The tool's progress line: drawn on stderr only after a second, at most every 0.2 s within a
// phase but at once for a new phase, and erased before library text and at the end.
#include "cli/library_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace tessela::cli {
namespace {

TEST(LibraryOutput, ProgressLineIsThrottledPerPhaseAndErasedBeforeText) {
  std::ostringstream out, err;
  LibraryOutput text(out, err, false, true);
  text.show(Progress{"exploring", 1, 2, 3, 0});
  EXPECT_EQ(err.str(), "");  // not within the first second
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  text.show(Progress{"exploring", 5, 3, 9, 0});
  const std::string first = err.str();
  EXPECT_EQ(first.rfind("\rexploring: 5 regions found, 3 pieces pending, 9 examined, ", 0), 0u)
      << first;
  text.show(Progress{"exploring", 6, 3, 10, 0});
  EXPECT_EQ(err.str(), first);  // within 0.2 s of the last one
  text.show(Progress{"merging", 6, 6, 10, 0});
  EXPECT_NE(err.str().find("\rmerging: 6 regions, 6 left to compare, "), std::string::npos);
  text.stream() << "Total" << std::flush;
  EXPECT_EQ(out.str(), "Total");
  EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\033[K");
  text.show(Progress{"writing", 6, 0, 0, 0});
  text.finish();
  EXPECT_NE(err.str().find("\rwriting: 6 regions, "), std::string::npos);
  EXPECT_EQ(err.str().substr(err.str().size() - 4), "\r\033[K");
}

TEST(LibraryOutput, WithoutATerminalNoLineIsDrawnAndQuietDropsTheText) {
  std::ostringstream out, err;
  LibraryOutput text(out, err, true, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  text.show(Progress{"exploring", 5, 3, 9, 0});
  text.stream() << "banner" << std::flush;
  text.finish();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace tessela::cli
