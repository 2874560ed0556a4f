// Reads the JSON form of host values (the subset the example model files use) and the example
// MLD models shipped in examples/.
#pragma once

#include <map>
#include <string>

#include "hostapi/array.h"
#include "model/mld.h"

namespace tessela::testing {

Array arrayFromJsonText(const std::string& text);
Array arrayFromJsonFile(const std::string& path);

// The model examples/<name>.json, read by mldFromArray.
MldSystem exampleModel(const std::string& name);
std::string examplePath(const std::string& name);

// The examples by name with the box the tests convert them in.
struct ExampleBox {
  Vector xmax, umax;
};
const std::map<std::string, ExampleBox>& exampleBoxes();

}  // namespace tessela::testing
