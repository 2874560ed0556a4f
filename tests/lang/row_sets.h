// Rows of a compiled model as [E1 E2 E3 E4 E5], compared as sets: row order and repeats carry
// no meaning in an MLD.
#pragma once

#include <string>
#include <vector>

#include "tessela/types.h"

namespace tessela::testing {

using Row = std::vector<double>;

std::vector<Row> rowsOf(const MldSystem& S);

// "" when the two sets agree within tol; else a description of the first difference.
std::string compareRowSets(const std::vector<Row>& actual, const std::vector<Row>& expected,
                           double tol = 1e-9);

}  // namespace tessela::testing
