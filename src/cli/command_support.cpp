#include "cli/command_support.h"

#include <iostream>
#include <sstream>
#include <utility>

#include "cli/number_list.h"
#include "cli/svg_plot.h"
#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "io/atomic_file.h"
#include "poly/polycheby.h"
#include "verify/check_report.h"
#include "verify/sampling_check.h"

namespace tessela::cli {

namespace {

std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = s.find(',', start);
    std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    out.push_back(item);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The regions not in the slice: all of them when they are few, else the count and the first.
std::string missingText(const std::vector<int>& missing) {
  constexpr std::size_t shown = 10;
  std::string s;
  for (std::size_t k = 0; k < missing.size() && k < shown; ++k)
    s += (k == 0 ? "" : ", ") + std::to_string(missing[k]);
  if (missing.size() <= shown) return "not in the slice: " + s;
  return std::to_string(missing.size()) + " not in the slice: " + s + ", ...";
}

// The full point of the slice: `at` lists the coordinates other than the two axes, in order.
Vector slicePoint(const PwaDimensions& d, int axisP, int axisQ, const std::string& at) {
  const int N = d.nx + d.nu;
  Vector point = Vector::Zero(N);
  if (at.empty()) return point;
  const int others = N - (axisQ >= 0 ? 2 : 1);
  Vector values;
  try {
    values = parseNumberList(at, "--at");
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  if (values.size() != others)
    throw UsageError("--at: " + std::to_string(others) + " values are needed (one for each coordinate "
                     "that is not plotted), not " + std::to_string(values.size()));
  const std::vector<std::string> names = variableNames(d);
  for (int k = 0, used = 0; k < N; ++k) {
    if (k == axisP || k == axisQ) continue;
    const double v = values(used++);
    if (isBinaryCoordinate(d, k) && v != 0 && v != 1)
      throw UsageError("--at: " + names[k] + " is binary and must be 0 or 1, not " + std::to_string(v));
    point(k) = v;
  }
  return point;
}

}  // namespace

io::MatVersion matVersion(const std::string& text) {
  if (text == "5") return io::MatVersion::v5;
  if (text == "7") return io::MatVersion::v7;
  if (text == "7.3") return io::MatVersion::v73;
  throw UsageError("--mat-version: give 5, 7 or 7.3, not '" + text + "'");
}


bool hasExtension(const std::string& path, const std::string& ext) {
  if (path.size() < ext.size()) return false;
  std::string tail = path.substr(path.size() - ext.size());
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ext;
}

void requireSvgName(const std::string& path, const std::string& option) {
  if (!hasExtension(path, ".svg"))
    throw UsageError(option + ": the picture file must end in .svg (the tool draws SVG only): " + path);
}

void requireOtherFile(const std::string& out, const std::string& option, const std::string& input,
                      const std::string& what) {
  if (!out.empty() && io::sameFile(out, input))
    throw UsageError(option + ": " + out + " is the " + what + " " + input +
                     "; writing it would replace the input, give another file");
}

std::optional<Vector> boundOption(const std::optional<std::string>& text, const std::string& option) {
  if (!text) return std::nullopt;
  try {
    return parseNumberList(*text, option);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
}

Box resolveBox(const PwaSystem& P, const std::optional<Vector>& xmax,
               const std::optional<Vector>& umax) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const Vector fallback = Vector::Constant(1, defaultBound);
  if (!xmax && !umax) {
    if (auto box = boxFromBoundRows(P)) return *box;
    std::cerr << "Note: the regions carry no bound rows; using the default box of "
              << defaultBound << " (give --xmax and --umax)\n";
  }
  try {
    return boxFromBounds(*P.dims, xmax ? *xmax : fallback, umax ? *umax : fallback);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
}

namespace {

// The slice through 0 when it shows two regions or more; otherwise the slice through the
// Chebyshev centre of the first region whose slice does (binary coordinates rounded), or of the
// one that shows the most. At most `tries` regions are tried.
PlotResult defaultSlicePlot(const PwaSystem& P, PlotRequest req, int tries = 50) {
  PlotResult best = plotPartition(P, req);
  if (best.drawn.size() >= 2 || P.n() < 2) return best;
  const PwaDimensions& d = *P.dims;
  std::ostringstream sink;
  EmbeddedHost host(sink, sink);
  Context ctx(host);
  for (int i = 0; i < P.n() && i < tries; ++i) {
    const PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
    Matrix H(r.K.size(), d.nx + d.nu);
    H << r.Hx, r.Hu;
    const PolychebyResult ball = polycheby(ctx, H, r.K, 1);
    if (!(ball.r > 0) || !ball.x.allFinite()) continue;
    Vector at = ball.x;
    for (Index k = 0; k < at.size(); ++k)
      if (isBinaryCoordinate(d, static_cast<int>(k))) at(k) = at(k) >= 0.5 ? 1 : 0;
    at(req.axisP) = 0;
    if (req.axisQ >= 0) at(req.axisQ) = 0;
    req.at = at;
    PlotResult plot = plotPartition(P, req);
    if (plot.drawn.size() > best.drawn.size()) best = std::move(plot);
    if (best.drawn.size() >= 2) break;
  }
  return best;
}

}  // namespace

void writePlot(const std::string& path, const PwaSystem& P, const Box& box, const PlotChoice& choice) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const PwaDimensions& d = *P.dims;
  const int N = d.nx + d.nu;
  if (N < 1) throw Error("the system has no state and no input to plot");
  PlotRequest req;
  // By default the first two real coordinates, binary ones only when too few are real.
  std::vector<int> order;
  for (int k = 0; k < N; ++k)
    if (!isBinaryCoordinate(d, k)) order.push_back(k);
  for (int k = 0; k < N; ++k)
    if (isBinaryCoordinate(d, k)) order.push_back(k);
  req.axisP = order[0];
  req.axisQ = N >= 2 ? order[1] : -1;
  if (!choice.axes.empty()) {
    const std::vector<std::string> items = splitCommas(choice.axes);
    if (items.size() != (N >= 2 ? 2u : 1u))
      throw UsageError("--axes: give " + std::string(N >= 2 ? "two coordinates, e.g. 1,2 or x1,u1" : "one coordinate"));
    std::vector<int> axes;
    for (const std::string& item : items) {
      const auto axis = parseAxis(item, d);
      if (!axis)
        throw UsageError("--axes: '" + item + "' is not a coordinate (1 to " + std::to_string(N) +
                         " or a name x1 ... u" + std::to_string(d.nu) + ")");
      axes.push_back(*axis);
    }
    if (axes.size() == 2 && axes[0] == axes[1]) throw UsageError("--axes: the two coordinates must differ");
    req.axisP = axes[0];
    req.axisQ = axes.size() == 2 ? axes[1] : -1;
  }
  req.at = slicePoint(d, req.axisP, req.axisQ, choice.at);
  req.box = box;
  const PlotResult plot = choice.at.empty() ? defaultSlicePlot(P, req) : plotPartition(P, req);
  io::replaceFileWithText(path, plot.svg);
  std::cout << "Wrote " << path << ": " << plot.drawn.size() << " of " << P.n() << " regions drawn";
  if (!plot.missing.empty()) std::cout << " (" << missingText(plot.missing) << ")";
  std::cout << "\n";
}

CheckRequest checkRequest(const std::string& samplesOption, const std::string& samples,
                          const SamplingTexts& texts, const std::string& solver) {
  CheckRequest r;
  try {
    r.samples = static_cast<int>(parseWholeNumber(samples, samplesOption, 1, 100000000));
    r.seed = static_cast<unsigned long>(parseWholeNumber(texts.seed, "--seed", 0, 4294967295LL));
    r.maxUncovered = parseNumber(texts.maxUncovered, "--max-uncovered");
    r.minJudged = static_cast<int>(parseWholeNumber(texts.minJudged, "--min-judged", 0, 100000000));
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  if (r.maxUncovered < 0 || r.maxUncovered > 1)
    throw UsageError("--max-uncovered: '" + texts.maxUncovered + "' is not a share from 0 to 1");
  r.solver = solver;
  return r;
}

double gapWidthOption(const std::string& text) {
  double w = 0;
  try {
    w = parseNumber(text, "--gap-width");
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  if (!(w > 0 && w < 1)) throw UsageError("--gap-width: '" + text + "' is not a number above 0 and below 1");
  return w;
}

void addCheckOptions(CLI::App* cmd, SamplingTexts& texts) {
  cmd->add_option("--seed", texts.seed, "Seed of the sampling check (default 1)");
  cmd->add_option("--max-uncovered", texts.maxUncovered,
                  "Largest share (0 to 1) of feasible sample points that may lie in no region "
                  "outside the slabs along region facets (default 0)");
  cmd->add_option("--min-judged", texts.minJudged,
                  "Fewest sample points where the model is feasible for the check to conclude "
                  "(default 20, at most the points drawn)");
}

int runSamplingCheck(Host& host, const MldSystem& S, const PwaSystem& P, const Box& box,
                     const CheckRequest& request) {
  if (P.dims && (P.dims->nx != S.nx || P.dims->nu != S.nu))
    throw Error("the PWA system has nx = " + std::to_string(P.dims->nx) + ", nu = " +
                std::to_string(P.dims->nu) + " but the model has nx = " + std::to_string(S.nx) +
                ", nu = " + std::to_string(S.nu));
  Context ctx(host);
  SamplingOptions options;
  options.samples = request.samples;
  options.seed = request.seed;
  options.solver = request.solver;
  options.minJudged = request.minJudged;
  options.gapWidth = request.gapWidth;
  const Vector xmax = box.hi.head(S.nx);
  const Vector umax = box.hi.tail(S.nu);
  // A box with lower ends of its own (the declared bounds of a model) is sampled as it is.
  bool symmetric = true;
  for (int k = 0; k < S.nxr; ++k) symmetric = symmetric && box.lo(k) == -box.hi(k);
  for (int k = 0; k < S.nur; ++k) symmetric = symmetric && box.lo(S.nx + k) == -box.hi(S.nx + k);
  if (!symmetric) {
    options.xmin = box.lo.head(S.nx);
    options.umin = box.lo.tail(S.nu);
  }
  const SamplingReport r = checkSampling(ctx, S, P, xmax, umax, options);
  CheckTerms terms;
  terms.seed = request.seed;
  terms.maxUncovered = request.maxUncovered;
  terms.gapWidth = request.gapWidth;
  const CheckOutcome outcome = checkOutcome(r, terms);
  std::cout << outcome.text;
  return outcome.status;
}

}  // namespace tessela::cli
