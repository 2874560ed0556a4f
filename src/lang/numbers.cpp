/*
 * Prints a double with as few significant digits as still read back to the same value.
 */
#include "lang/numbers.h"

#include <cstdio>
#include <cstdlib>

namespace tessela::lang {

std::string numberText(double v) {
  char buf[32];
  // Seventeen digits suffice for every finite double. NaN equals nothing, so it runs through all
  // the rounds and keeps the last text.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace tessela::lang
