// Writes a generated model to a JSON file, for the tests of the front ends that need a long
// conversion: write_model chain K OUT.json (the chain of K switched units, 2^K regions).
#include <cstdlib>
#include <iostream>
#include <string>

#include "io/model_files.h"
#include "support/models.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "chain") {
    std::cerr << "usage: write_model chain K OUT.json\n";
    return 2;
  }
  const tessela::testing::TestModel m = tessela::testing::chain(std::atoi(argv[2]));
  tessela::io::writeVariables(argv[3], {{"S", tessela::mldToArray(m.S)}});
  return 0;
}
