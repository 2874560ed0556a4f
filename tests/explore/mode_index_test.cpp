/*
 * Checks an index built from a whole PwaSystem against a linear sameMode scan of its regions, and
 * one filled through add against fixed answers, with signed zeros, NaN, empty and multi-column
 * modes as the awkward cases.
 */
#include "explore/mode_index.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/vectors.h"

namespace tessela {
namespace {

using testing::vec;

const double nan = std::numeric_limits<double>::quiet_NaN();

PwaRegion withLogic(Matrix logic) {
  PwaRegion r;
  r.logic = std::move(logic);
  return r;
}

// The stored modes of every case below; the index must answer each look-up as the scan of
// sameMode over them does.
PwaSystem storedModes() {
  PwaSystem P;
  P.regions.push_back(withLogic(vec({1, 0, 1})));
  P.regions.push_back(withLogic(vec({-0.0, 1})));
  P.regions.push_back(withLogic(Matrix(0, 1)));
  P.regions.push_back(withLogic(vec({nan, 1})));
  P.regions.push_back(withLogic(Matrix::Ones(2, 2)));  // a joined region's modes side by side
  P.regions.push_back(withLogic(vec({2, 0.5})));
  return P;
}

bool scan(const PwaSystem& P, const Vector& logic) {
  for (const PwaRegion& r : P.regions)
    if (sameMode(r.logic, logic)) return true;
  return false;
}

TEST(ModeIndex, AnswersAsTheScanOfTheStoredModes) {
  const PwaSystem P = storedModes();
  const ModeIndex index(P);
  const struct {
    const char* what;
    Vector logic;
  } cases[] = {
      {"a stored mode", vec({1, 0, 1})},
      {"a stored prefix's extension", vec({1, 0, 1, 0})},
      {"one entry off", vec({1, 1, 1})},
      {"0 for a stored -0", vec({0, 1})},
      {"-0 for a stored -0", vec({-0.0, 1})},
      {"the empty mode", Vector(0)},
      {"NaN where NaN is stored", vec({nan, 1})},
      {"a column of the side-by-side modes", vec({1, 1})},
      {"a non-binary stored mode", vec({2, 0.5})},
      {"a mode never stored", vec({0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected answer is computed by the scan, not written out, so a change to how sameMode
    // treats NaN or matrix shape must be matched in the index.
    EXPECT_EQ(index.contains(c.logic), scan(P, c.logic));
  }
}

TEST(ModeIndex, FindsWhatIsAddedLater) {
  ModeIndex index;
  EXPECT_FALSE(index.contains(vec({0, 1})));
  index.add(vec({0, 1}));
  // -0.0 equals 0.0 though the sign bit differs, so a key made from raw bytes would miss this
  // entry.
  EXPECT_TRUE(index.contains(vec({-0.0, 1})));
  EXPECT_FALSE(index.contains(vec({1, 0})));
  // No zero-length mode is stored yet; the 0 x 1 matrix added next makes the empty mode known.
  EXPECT_FALSE(index.contains(Vector(0)));
  index.add(Matrix(0, 1));
  EXPECT_TRUE(index.contains(Vector(0)));
}

}  // namespace
}  // namespace tessela
