// The conversions whose results are stored under tests/golden/data/: every model file of
// examples/ and tests/cli/fixtures/ and the generated models, each with the options the other
// tests use. A case's output is what a user sees of one call of `tessela` through the embedded
// host: the command-window text, the record and the counters.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "hostapi/array.h"

namespace tessela::golden {

struct GoldenCase {
  std::string name;  // also the stored file's name: data/<name>.golden
  // The call's inputs: S alone, or S, xmax, umax, optionally the options record.
  std::vector<Array> args;
};

// GoogleTest shows a case by its name.
inline void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::vector<GoldenCase> goldenCases();

// Runs the case through gateway::callTessela in a fresh embedded host. The fields of `extra`
// (a record, or empty) are added to the case's options record; a case without options gets
// one. The result is the stored form: text with the elapsed time masked, the record as JSON
// with every double in %.17g, REGiter, MILPiter and LPiter.
std::string runCase(const GoldenCase& c, const Array& extra = Array());

// The stored form of a record: JSON-like text, one record field per line, numbers in %.17g.
std::string recordText(const Array& a);

}  // namespace tessela::golden
