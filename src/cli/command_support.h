// Pieces shared by the commands of the tool: usage errors, the box of a PWA system, plotting
// to a file and the sampling check with its report.
#pragma once

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "plot/region_slice.h"
#include "hostapi/error.h"
#include "hostapi/host.h"
#include "io/mat_file.h"
#include "io/model_files.h"
#include "model/mld.h"
#include "model/pwa.h"
#include "verify/check_report.h"

namespace tessela::cli {

// The plot geometry (Box, Polygon, slices) is the vocabulary of the tool's pictures.
using namespace plot;

// A mistake on the command line (exit status 2), as opposed to a failing file or conversion.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs read() on the file `path`; running out of memory there becomes an Error naming the file.
template <class Read>
auto readingFile(const std::string& path, Read&& read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw Error(path + ": out of memory while reading it (the file declares more data than fits)");
  }
}

// "--mat-version" text to the version; anything but 5, 7 and 7.3 is a usage error.
io::MatVersion matVersion(const std::string& text);

// Whether `path` ends in `ext` (".json"), ignoring case.
bool hasExtension(const std::string& path, const std::string& ext);

// Pictures are SVG only: any other name given to `option` is a usage error.
void requireSvgName(const std::string& path, const std::string& option);

// An output (given by `option`) that is the same file as the input `input` (the `what`, "model
// file") is a usage error: writing it would replace the input. Links and other names count.
void requireOtherFile(const std::string& out, const std::string& option, const std::string& input,
                      const std::string& what);

// "--xmax" text to numbers; a bad list is a usage error.
std::optional<Vector> boundOption(const std::optional<std::string>& text, const std::string& option);

// The box of P: the given bounds, for a bound not given the bound rows of the regions, else
// the box its file names (fileBox), and 10000 for a bound that none of them gives, with a note
// on stderr (before anything is printed).
Box resolveBox(const PwaSystem& P, const std::optional<Vector>& xmax,
               const std::optional<Vector>& umax,
               const std::optional<io::ResultBox>& fileBox = std::nullopt);

// The names of x, then of u, that a file gives; empty when it gives none.
std::vector<std::string> zNames(const std::optional<io::VariableNames>& names);

struct PlotChoice {
  std::string axes;    // "i,j" or "i,j,k" (1-based or names such as x1,u1); empty for the first two
  std::string at;      // values of the other coordinates, in order; empty for the default slice
  std::string slices;  // with three axes: how many slices of the third (empty for 4)
  std::vector<std::string> names;  // of x, then u, that label the axes; empty for x1 ... u1 ...
};

// Draws P into the SVG file `path` (replaced only by a complete file) and prints one line
// saying what was drawn. With three axes the page holds slices of the third, side by side.
// Without `at`, the slice is the one defaultSlice chooses. Bad axes or values are usage errors.
void writePlot(const std::string& path, const PwaSystem& P, const Box& box, const PlotChoice& choice);

// What the sampling check is asked to do, read from the options' text.
struct CheckRequest {
  int samples = 500;
  unsigned long seed = 1;
  double maxUncovered = 0;  // largest share of feasible points outside every region that passes
  int minJudged = 20;       // fewest points judged of a conclusive check
  double gapWidth = 0;      // of a conversion with gaps "close"; 0 for one without
  std::string solver = "matlab";
};

// `samplesOption` names the option that gave the count ("--samples", "--check").
CheckRequest checkRequest(const std::string& samplesOption, const std::string& samples,
                          const SamplingTexts& texts, const std::string& solver);

// The value of a --gap-width option: a number above 0 and below 1.
double gapWidthOption(const std::string& text);

// The --seed, --max-uncovered and --min-judged options that convert and check share.
void addCheckOptions(CLI::App* cmd, SamplingTexts& texts);

// Runs the sampling check and prints its report to stdout; returns the exit status: 1 when a
// point has wrong dynamics, regions with different dynamics overlap or the uncovered share is
// above request.maxUncovered; else checkInconclusiveStatus when too few points were judged;
// else 0.
int runSamplingCheck(Host& host, const MldSystem& S, const PwaSystem& P, const Box& box,
                     const CheckRequest& request);

}  // namespace tessela::cli
