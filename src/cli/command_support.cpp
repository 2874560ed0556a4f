/*
 * Turns option text into checked values and does the plotting and sampling work that several
 * commands need. The parsers rethrow a library Error as UsageError, so that a bad option counts as
 * a command line mistake and not as a failing file. All coordinates live in one vector z, the
 * states first and the inputs after them, with 0-based indices inside and 1-based numbers in what
 * the user reads. writePlot picks the axes, then the slice point, then draws one plot or a page of
 * slices. runSamplingCheck hands a resolved box and a CheckRequest to the library and prints the
 * report.
 */
#include "cli/command_support.h"

#include <algorithm>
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
#include "plot/region_solid.h"
#include "plot/slice_choice.h"
#include "verify/check_report.h"
#include "verify/sampling_check.h"

namespace tessela::cli {

namespace {

// Empty items are kept: "1,,2" gives three items, the middle one empty, so the caller's count and
// name checks see the stray comma. An item of spaces only becomes empty, because erasing from npos
// + 1, which is 0, clears it.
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
  // With 11 missing regions the text reads "11 not in the slice: ", then the first ten numbers and
  // ", ...".
  return std::to_string(missing.size()) + " not in the slice: " + s + ", ...";
}

// The full point of the slice: `at` lists the coordinates other than the axes, in order.
Vector slicePoint(const PwaDimensions& d, const std::vector<int>& axes, const std::string& at) {
  const int N = d.nx + d.nu;
  Vector point = Vector::Zero(N);
  // The entries of `axes` are distinct, which plotAxes enforces, so N minus their count is exactly
  // the number of values that --at must supply.
  const auto onAxis = [&](int k) { return std::find(axes.begin(), axes.end(), k) != axes.end(); };
  const int others = N - static_cast<int>(axes.size());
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
  // `used` advances only on coordinates that are not plotted. With nx = 2, nu = 2, axes 0 and 2
  // and --at "5,1", the 5 goes to index 1 and the 1 to index 3. The plotted coordinates stay 0 in
  // the result.
  for (int k = 0, used = 0; k < N; ++k) {
    if (onAxis(k)) continue;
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
  // Only the tail of the path is lowered, so `ext` itself must be given in lower case.
  std::string tail = path.substr(path.size() - ext.size());
  // The cast to unsigned char is needed because std::tolower is undefined for a negative char,
  // which a non-ASCII path can contain.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ext;
}

void requireSvgName(const std::string& path, const std::string& option) {
  if (!hasExtension(path, ".svg"))
    throw UsageError(option + ": the picture file must end in .svg (the tool draws SVG only): " + path);
}

void requireOtherFile(const std::string& out, const std::string& option, const std::string& input,
                      const std::string& what) {
  // An empty `out` means that the option was not given, so there is nothing to compare.
  if (!out.empty() && io::sameFile(out, input))
    throw UsageError(option + ": " + out + " is the " + what + " " + input +
                     "; writing it would replace the input, give another file");
}

std::optional<Vector> boundOption(const std::optional<std::string>& text, const std::string& option) {
  // An absent option stays nullopt instead of turning into a default here, because resolveBox and
  // runConvert treat a bound that was not given differently from one that was.
  if (!text) return std::nullopt;
  try {
    return parseNumberList(*text, option);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
}

Box resolveBox(const PwaSystem& P, const std::optional<Vector>& xmax,
               const std::optional<Vector>& umax, const std::optional<io::ResultBox>& fileBox) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const Vector fallback = Vector::Constant(1, defaultBound);
  // A bound not given comes from the bound rows, else from the box the file names; without
  // either it is the default, said first.
  std::optional<Box> rows = xmax && umax ? std::nullopt : boxFromBoundRows(P);
  if (!rows && fileBox && !(xmax && umax)) rows = Box{fileBox->lo, fileBox->hi};
  if (!xmax && !umax) {
    // The box is returned as found, so its lower ends need not be the negated upper ends.
    // runSamplingCheck looks for that case.
    if (rows) return *rows;
    std::cerr << "Note: the regions carry no bound rows; using the default box of "
              << defaultBound << " (give --xmax and --umax)\n";
  } else if (!(xmax && umax) && !rows) {
    std::cerr << "Note: the regions carry no bound rows; using the default bound of " << defaultBound
              << (xmax ? " on u (give --umax)\n" : " on x (give --xmax)\n");
  }
  Box box;
  try {
    // The fallback is a vector of length one holding the default bound. If `rows` exists, the half
    // built from the fallback is only provisional and is replaced below.
    box = boxFromBounds(*P.dims, xmax ? *xmax : fallback, umax ? *umax : fallback);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  // Reaching this with `rows` set means that exactly one of the two bounds was given. With --xmax
  // alone, the state part keeps the user's bound and the last nu entries, lower and upper, come
  // from `rows`. The comma operator keeps both assignments under the one condition.
  if (rows) {
    const Index nx = P.dims->nx, nu = P.dims->nu;
    if (!xmax) box.lo.head(nx) = rows->lo.head(nx), box.hi.head(nx) = rows->hi.head(nx);
    if (!umax) box.lo.tail(nu) = rows->lo.tail(nu), box.hi.tail(nu) = rows->hi.tail(nu);
  }
  return box;
}

std::vector<std::string> zNames(const std::optional<io::VariableNames>& names) {
  std::vector<std::string> z;
  if (!names) return z;
  z = names->x;
  z.insert(z.end(), names->u.begin(), names->u.end());
  return z;
}

namespace {

// The coordinates of z on the axes: by default the first two real ones (binary ones only when
// fewer than two are real); `--axes` may name two, or three for slices of the third.
std::vector<int> plotAxes(const PwaDimensions& d, const std::string& given,
                          const std::vector<std::string>& names) {
  const int N = d.nx + d.nu;
  if (given.empty()) {
    std::vector<int> order;
    for (int k = 0; k < N; ++k)
      if (!isBinaryCoordinate(d, k)) order.push_back(k);
    for (int k = 0; k < N; ++k)
      if (isBinaryCoordinate(d, k)) order.push_back(k);
    // Real coordinates stand ahead of binary ones in `order`. If index 1 is the only binary one of
    // three, the order is 0, 2, 1 and the axes are 0 and 2. A system with a single coordinate gets
    // a single axis.
    order.resize(std::min(N, 2));
    return order;
  }
  const std::vector<std::string> items = splitCommas(given);
  // Three axes need at least three coordinates, and a system with one coordinate takes exactly one
  // axis.
  const bool fits = N >= 2 ? items.size() == 2 || (items.size() == 3 && N >= 3) : items.size() == 1;
  if (!fits)
    throw UsageError("--axes: give " + std::string(N >= 3   ? "two coordinates, e.g. 1,2 or x1,u1, or three for slices of the third"
                                                   : N == 2 ? "two coordinates, e.g. 1,2 or x1,u1"
                                                            : "one coordinate"));
  std::vector<int> axes;
  for (const std::string& item : items) {
    auto axis = parseAxis(item, d);
    const auto named = std::find(names.begin(), names.end(), item);
    // Names from the model file are tried only when parseAxis does not know the item, so the
    // standard spelling wins if a file uses such a name for another coordinate.
    if (!axis && named != names.end()) axis = static_cast<int>(named - names.begin());
    if (!axis)
      throw UsageError("--axes: '" + item + "' is not a coordinate (1 to " + std::to_string(N) +
                       " or a name x1 ... u" + std::to_string(d.nu) + ")");
    // Resolved indices are compared, not the texts, so two spellings of the same coordinate are
    // refused as well.
    if (std::find(axes.begin(), axes.end(), *axis) != axes.end())
      throw UsageError("--axes: the coordinates must differ");
    axes.push_back(*axis);
  }
  return axes;
}

// The values of the third axis that the slices go through: the centres of `count` equal
// parts of the range that the regions' solids in the slice span (of the box when there are
// none, or when the first two axes are not both real), or 0 and 1 for a binary coordinate.
std::vector<double> sliceValues(const PwaSystem& P, const std::vector<int>& axes, const Vector& at,
                                const Box& box, int count) {
  const PwaDimensions& d = *P.dims;
  if (isBinaryCoordinate(d, axes[2])) return {0.0, 1.0};
  // The range starts inverted, with `lo` at the top of the box and `hi` at its bottom, so the
  // first vertex found sets both ends. If no solid has a vertex, it stays inverted and the test
  // below falls back to the box.
  double lo = box.hi(axes[2]), hi = box.lo(axes[2]);
  if (!isBinaryCoordinate(d, axes[0]) && !isBinaryCoordinate(d, axes[1]))
    for (const PwaRegion& R : P.regions)
      for (const Point3& v : sliceRegionSolid(R, {axes[0], axes[1], axes[2]}, at, box.lo, box.hi).vertices) {
        lo = std::min(lo, v[2]);
        hi = std::max(hi, v[2]);
      }
  if (!(hi > lo)) lo = box.lo(axes[2]), hi = box.hi(axes[2]);
  std::vector<double> values;
  // For a range from 0 to 8 and a count of 4 the values are 1, 3, 5 and 7. Taking centres keeps
  // the slices off the ends of the range, where a region may be touched only at its boundary.
  for (int k = 0; k < count; ++k) values.push_back(lo + (hi - lo) * (k + 0.5) / count);
  return values;
}

// Several plots on one page, two to a row, under a title of their own.
std::string pageOf(const std::vector<std::string>& panels, const std::vector<std::string>& title) {
  double width = 0, rowHeight = 0;
  std::vector<std::pair<double, double>> sizes;
  for (const std::string& svg : panels) {
    // Reads the number between the quotes of the first match. This relies on each panel giving
    // width and height as plain numbers in its root element, ahead of any other element with those
    // attributes. The leading space in the search text keeps names such as stroke-width from
    // matching.
    const auto number = [&](const char* attribute) {
      const std::size_t at = svg.find(attribute) + std::char_traits<char>::length(attribute);
      return std::stod(svg.substr(at, svg.find('"', at) - at));
    };
    sizes.push_back({number(" width=\""), number(" height=\"")});
    width = std::max(width, sizes.back().first);
    rowHeight = std::max(rowHeight, sizes.back().second);
  }
  const int columns = panels.size() > 1 ? 2 : 1;
  const int rows = static_cast<int>((panels.size() + 1) / static_cast<std::size_t>(columns));
  // Two title lines give a head of 74, with their baselines at 30 and 52, so the first row of
  // panels starts below them.
  const double head = 30 + 22.0 * static_cast<double>(title.size());
  const double pageWidth = columns * width, pageHeight = head + rows * rowHeight;
  std::ostringstream page;
  page << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pageWidth << "\" height=\"" << pageHeight
       << "\" viewBox=\"0 0 " << pageWidth << ' ' << pageHeight << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
       << "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (std::size_t k = 0; k < title.size(); ++k)
    page << "  <text class=\"page-title\" x=\"" << pageWidth / 2 << "\" y=\"" << 30 + 22 * k
         << "\" text-anchor=\"middle\" font-size=\"" << (k == 0 ? 17 : 15) << "\">" << title[k] << "</text>\n";
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const std::string& svg = panels[k];
    const std::size_t root = svg.find("<svg ");
    // Cells are as large as the widest and the tallest panel, so panels of different sizes do not
    // overlap. With two columns, panel 3 lands in column 1 of row 1, counting from 0.
    const double x = static_cast<double>(k % static_cast<std::size_t>(columns)) * width;
    const double y = head + static_cast<double>(k / static_cast<std::size_t>(columns)) * rowHeight;
    // Each panel is nested as an inner svg element: x and y are put in front of its own root
    // attributes, and whatever precedes the root is dropped, since an XML declaration may stand
    // only at the start of a document.
    page << "<svg x=\"" << x << "\" y=\"" << y << "\" " << svg.substr(root + 5);
  }
  page << "</svg>\n";
  return page.str();
}

}  // namespace

void writePlot(const std::string& path, const PwaSystem& P, const Box& box, const PlotChoice& choice) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const PwaDimensions& d = *P.dims;
  const int N = d.nx + d.nu;
  if (N < 1) throw Error("the system has no state and no input to plot");
  // Names that do not match the number of coordinates are ignored as a whole, because a partial
  // list would label the wrong axes.
  const std::vector<std::string> labels =
      static_cast<int>(choice.names.size()) == N ? choice.names : variableNames(d);
  const std::vector<int> axes = plotAxes(d, choice.axes, labels);
  // Zero means that --slices was not given. The parser accepts 1 to 12, so no user value can be
  // mistaken for it.
  int slices = 0;
  if (!choice.slices.empty()) {
    if (axes.size() != 3) throw UsageError("--slices: give three coordinates with --axes, e.g. --axes 1,2,3");
    try {
      slices = static_cast<int>(parseWholeNumber(choice.slices, "--slices", 1, 12));
    } catch (const Error& e) {
      throw UsageError(e.what());
    }
  }
  PlotRequest req;
  req.axisP = axes[0];
  // An index of -1 marks the plot of a system with one coordinate, which has no second axis.
  req.axisQ = axes.size() >= 2 ? axes[1] : -1;
  req.box = box;
  req.names = labels;
  if (!choice.at.empty()) {
    req.at = slicePoint(d, axes, choice.at);
  } else {
    // defaultSlice runs on a host of its own whose output goes to a string that is dropped, so
    // whatever it prints does not mix with the command's output.
    std::ostringstream sink;
    EmbeddedHost host(sink, sink);
    Context ctx(host);
    req.at = defaultSlice(ctx, P, axes, box);
  }
  PlotResult plot;
  std::string svg;
  if (axes.size() == 2 || axes.size() == 1) {
    plot = plotPartition(P, req);
    svg = std::move(plot.svg);
  } else {
    // Slices of the third axis side by side, each a plot of the first two.
    // The page title is SVG text.
    std::vector<std::string> names;
    for (const std::string& label : labels) {
      std::string text;
      // The labels can come from a model file, so characters with a meaning in XML are escaped
      // before they enter the title. The panels get the raw labels through req.names.
      for (char c : label) text += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
      names.push_back(text);
    }
    std::vector<std::string> panels;
    std::vector<bool> seen(P.regions.size(), false);
    // A binary third axis yields two slices, at 0 and 1, whatever count was asked for.
    const std::vector<double> values = sliceValues(P, axes, req.at, box, slices ? slices : 4);
    for (double v : values) {
      // The third coordinate of the slice point is overwritten for each panel. The other
      // coordinates off the axes keep the same values on the whole page.
      req.at(axes[2]) = v;
      PlotResult one = plotPartition(P, req);
      // Region numbers in `drawn` count from 1, the flags from 0.
      for (int r : one.drawn) seen[static_cast<std::size_t>(r - 1)] = true;
      panels.push_back(std::move(one.svg));
    }
    // A region counts as missing only if none of the slices shows it.
    for (std::size_t i = 0; i < seen.size(); ++i)
      (seen[i] ? plot.drawn : plot.missing).push_back(static_cast<int>(i) + 1);
    std::vector<std::string> title = {"PWA regions over (" + names[axes[0]] + ", " + names[axes[1]] + ", " +
                                      names[axes[2]] + "): " + std::to_string(values.size()) + " slices of " +
                                      names[axes[2]]};
    title.push_back(std::to_string(plot.drawn.size()) + " of " + std::to_string(P.n()) +
                    (P.n() == 1 ? " region" : " regions") + " in these slices");
    svg = pageOf(panels, title);
  }
  // The picture is complete in memory before the file is touched, so an error while drawing leaves
  // an existing file as it was.
  io::replaceFileWithText(path, svg);
  std::cout << "Wrote " << path << ": " << plot.drawn.size() << " of " << P.n() << " regions drawn";
  if (!plot.missing.empty()) std::cout << " (" << missingText(plot.missing) << ")";
  std::cout << "\n";
}

CheckRequest checkRequest(const std::string& samplesOption, const std::string& samples,
                          const SamplingTexts& texts, const std::string& solver) {
  // gapWidth is left at 0 here; runCheck and runConvert set it afterwards, each by its own rule.
  CheckRequest r;
  try {
    r.samples = static_cast<int>(parseWholeNumber(samples, samplesOption, 1, 100000000));
    // The upper limit is the largest 32-bit unsigned value, which fits unsigned long on every
    // platform. The sample limits above and below likewise fit an int.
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
  // The test is written as a negation so that a NaN, for which both comparisons are false, is
  // refused too.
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
  // A mismatch has to stop here, because the box is split below by the model's nx and nu. A system
  // without dimensions skips the comparison.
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
  // Only the real coordinates are compared, since the 0 to 1 range of a binary one is never
  // symmetric and would force the other branch. Real ranges of -5 to 5 leave xmin and umin unset;
  // a single range of 0 to 5 makes both be passed.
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
  // The report supplies the counts and the terms supply the limits. The text and the exit status
  // come from the same outcome, so they cannot disagree.
  const CheckOutcome outcome = checkOutcome(r, terms);
  std::cout << outcome.text;
  return outcome.status;
}

}  // namespace tessela::cli
