// A test fixture with an embedded host whose command window is a string stream.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "hostapi/context.h"
#include "hostapi/embedded_host.h"

namespace tessela::testing {

class EmbeddedFixture : public ::testing::Test {
 protected:
  std::ostringstream out;
  EmbeddedHost host{out};
  Context ctx{host};

  // Command-window text so far, and cleared.
  std::string takeOutput() {
    std::string s = out.str();
    out.str("");
    return s;
  }
};

}  // namespace tessela::testing
