// The models the conversion benchmarks run: the example files in the box the tests use and the
// generated models of tests/support, from a few regions to more than a thousand.
#pragma once

#include <string>
#include <vector>

#include "hostapi/array.h"

namespace tessela::bench {

struct BenchModel {
  std::string name;
  Array S, xmax, umax;  // the first three arguments of tessela
};

std::vector<BenchModel> benchModels();

}  // namespace tessela::bench
