/*
 * Checks that an option's text becomes a vector of its numbers, and that malformed text throws an
 * Error.
 */
#include "cli/number_list.h"

#include <gtest/gtest.h>

#include "hostapi/error.h"

namespace tessela::cli {
namespace {

TEST(NumberList, ReadsOneNumberOrACommaList) {
  EXPECT_EQ(parseNumberList("5", "--xmax"), Vector::Constant(1, 5));
  Vector v(3);
  v << 1, -2.5, 30;
  EXPECT_EQ(parseNumberList("1, -2.5 ,3e1", "--xmax"), v);
  EXPECT_EQ(parseNumberList("+4", "--xmax"), Vector::Constant(1, 4));
}

TEST(NumberList, RefusesAnythingElseNamingTheOption) {
  for (const char* bad : {"", "a", "1,", "1,,2", "1 2", "nan", "inf", "0x10"}) {
    SCOPED_TRACE(bad);
    try {
      parseNumberList(bad, "--umax");
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      // Searching backwards from position 0 can match only at the very start, so the option's name
      // has to lead the message.
      EXPECT_EQ(std::string(e.what()).rfind("--umax: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace tessela::cli
