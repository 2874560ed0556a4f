// Writes a generated model of tests/support/models.h into a MAT-file (variable "S") for the
// command-line tool, and prints the box to convert it in as the tool's --xmax and --umax.
// Usage: write_model chain|grid|thermostats K OUT.mat
#include <cstdio>
#include <string>

#include "io/mat_file.h"
#include "model/mld.h"
#include "support/models.h"

namespace {

std::string listed(const tessela::Vector& v) {
  std::string s;
  char entry[32];
  for (tessela::Index k = 0; k < v.size(); ++k) {
    std::snprintf(entry, sizeof entry, "%s%.17g", k ? "," : "", v(k));
    s += entry;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_model chain|grid|thermostats K OUT.mat\n");
    return 2;
  }
  const std::string family = argv[1];
  const int k = std::stoi(argv[2]);
  if (family != "chain" && family != "grid" && family != "thermostats") {
    std::fprintf(stderr, "write_model: no model family '%s'\n", family.c_str());
    return 2;
  }
  const tessela::testing::TestModel m = family == "chain" ? tessela::testing::chain(k)
                                         : family == "grid" ? tessela::testing::grid(k)
                                                            : tessela::testing::coupledThermostats(k);
  tessela::io::writeMatFile(argv[3], {{"S", tessela::mldToArray(m.S)}},
                            tessela::io::MatVersion::v5);
  std::printf("--xmax %s --umax %s\n", listed(m.xmax).c_str(), listed(m.umax).c_str());
  return 0;
}
