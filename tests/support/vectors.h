// A column written as its entries: vec({10, 1, 1}).
#pragma once

#include <initializer_list>

#include "hostapi/linalg.h"

namespace tessela::testing {

inline Vector vec(std::initializer_list<double> v) {
  Vector out(static_cast<Index>(v.size()));
  Index k = 0;
  for (double x : v) out(k++) = x;
  return out;
}

}  // namespace tessela::testing
