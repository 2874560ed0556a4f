// Pieces shared by the commands of the tool: usage errors, the box of a PWA system, plotting
// to a file and the sampling check with its report.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "cli/region_slice.h"
#include "hostapi/host.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela::cli {

// A mistake on the command line (exit status 2), as opposed to a failing file or conversion.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "--xmax" text to numbers; a bad list is a usage error.
std::optional<Vector> boundOption(const std::optional<std::string>& text, const std::string& option);

// The box of P: the given bounds when there are any (the other one then defaults to 10000),
// else the bound rows of the regions, else 10000 for everything with a note on stderr.
Box resolveBox(const PwaSystem& P, const std::optional<Vector>& xmax,
               const std::optional<Vector>& umax);

struct PlotChoice {
  std::string axes;  // "i,j" (1-based or names such as x1,u1); empty for the first two
  std::string at;    // values of the other coordinates, in order; empty for zeros
};

// Draws P into the SVG file `path` (replaced only by a complete file) and prints one line
// saying what was drawn. Bad axes or values are usage errors.
void writePlot(const std::string& path, const PwaSystem& P, const Box& box, const PlotChoice& choice);

// Runs the sampling check and prints its report to stdout; returns the exit status: 1 when a
// point has wrong dynamics, else 0.
int runSamplingCheck(Host& host, const MldSystem& S, const PwaSystem& P, const Box& box,
                     int samples, unsigned long seed, const std::string& solver);

}  // namespace tessela::cli
