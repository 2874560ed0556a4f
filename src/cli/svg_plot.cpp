#include "cli/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "cli/plot_colours.h"
#include "hostapi/error.h"

namespace tessela::cli {

namespace {

constexpr double plotSize = 520;  // pixels of the square plot area
constexpr double left = 80, legendWidth = 220, bottom = 70;
constexpr std::size_t maxLegendEntries = 20;
constexpr std::size_t titleLineChars = 95;  // at 15 px, within the width of the picture

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string label(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", std::abs(v) < 1e-12 ? 0.0 : v);
  return buf;
}

// Tick positions at 1, 2 or 5 times a power of ten, about five over [lo, hi].
std::vector<double> ticks(double lo, double hi) {
  const double raw = (hi - lo) / 5;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {2.0, 5.0, 10.0})
    if (raw > step) step = m * power;
  std::vector<double> out;
  for (double t = std::ceil(lo / step - 1e-9) * step; t <= hi + 1e-9 * step; t += step) out.push_back(t);
  return out;
}

class Canvas {
 public:
  Canvas(double pLo, double pHi, double qLo, double qHi, double top)
      : pLo_(pLo), pHi_(pHi), qLo_(qLo), qHi_(qHi), top_(top) {}
  double x(double p) const { return left + (p - pLo_) / (pHi_ - pLo_) * plotSize; }
  double y(double q) const { return top_ + plotSize - (q - qLo_) / (qHi_ - qLo_) * plotSize; }

 private:
  double pLo_, pHi_, qLo_, qHi_, top_;
};

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// A binary coordinate is drawn at its two values only, each as a band of this half-width.
constexpr double bandHalfWidth = 0.35;

// Where region pieces go on one axis: the whole range of a real coordinate, or the band
// around 0 and around 1 of a binary one.
struct AxisPlan {
  bool binary = false;
  double lo = 0, hi = 1;  // the drawn range
};

AxisPlan axisPlan(const PwaDimensions& d, int axis, const Box& box) {
  if (axis < 0) return {false, 0.0, 1.0};
  if (isBinaryCoordinate(d, axis)) return {true, -0.5, 1.5};
  return {false, box.lo(axis), box.hi(axis)};
}

// The extent of a one-dimensional slice (the first coordinate of its vertices).
std::pair<double, double> extent(const Polygon& poly) {
  double lo = poly[0][0], hi = poly[0][0];
  for (const Point& v : poly) {
    lo = std::min(lo, v[0]);
    hi = std::max(hi, v[0]);
  }
  return {lo, hi};
}

Polygon rectangle(double p1, double p2, double q1, double q2) { return {{p1, q1}, {p2, q1}, {p2, q2}, {p1, q2}}; }

// The pieces of region R in the plotted plane: one polygon when both axes are real; with a
// binary axis, the region's slice at each of its two values, drawn as a band.
std::vector<Polygon> regionPieces(const PwaRegion& R, const PlotRequest& req, const AxisPlan& ap,
                                  const AxisPlan& aq) {
  std::vector<Polygon> pieces;
  SliceSpec spec;
  spec.at = req.at;
  if (!ap.binary && !aq.binary) {
    spec.axisP = req.axisP;
    spec.axisQ = req.axisQ;
    spec.pLo = ap.lo, spec.pHi = ap.hi, spec.qLo = aq.lo, spec.qHi = aq.hi;
    Polygon poly = sliceRegion(R, spec);
    if (!poly.empty()) pieces.push_back(std::move(poly));
    return pieces;
  }
  const double values[] = {0.0, 1.0};
  if (ap.binary && (req.axisQ < 0 || aq.binary)) {
    // Only discrete coordinates: a cell per value combination that the region holds.
    for (double vq : req.axisQ < 0 ? std::vector<double>{0.5} : std::vector<double>{0.0, 1.0})
      for (double vp : values) {
        if (req.axisQ >= 0) spec.at(req.axisQ) = vq;
        spec.axisP = req.axisP;
        spec.axisQ = -1;
        spec.pLo = vp - 1e-6, spec.pHi = vp + 1e-6, spec.qLo = 0, spec.qHi = 1;
        if (sliceRegion(R, spec).empty()) continue;
        const double q1 = req.axisQ < 0 ? 0.0 : vq - bandHalfWidth;
        const double q2 = req.axisQ < 0 ? 1.0 : vq + bandHalfWidth;
        pieces.push_back(rectangle(vp - bandHalfWidth, vp + bandHalfWidth, q1, q2));
      }
    return pieces;
  }
  // One real and one binary axis: an interval of the real one at each binary value.
  const bool pBinary = ap.binary;
  const int realAxis = pBinary ? req.axisQ : req.axisP;
  const int binaryAxis = pBinary ? req.axisP : req.axisQ;
  const AxisPlan& real = pBinary ? aq : ap;
  for (double v : values) {
    spec.at(binaryAxis) = v;
    spec.axisP = realAxis;
    spec.axisQ = -1;
    spec.pLo = real.lo, spec.pHi = real.hi, spec.qLo = 0, spec.qHi = 1;
    const Polygon line = sliceRegion(R, spec);
    if (line.empty()) continue;
    const auto [lo, hi] = extent(line);
    pieces.push_back(pBinary ? rectangle(v - bandHalfWidth, v + bandHalfWidth, lo, hi)
                             : rectangle(lo, hi, v - bandHalfWidth, v + bandHalfWidth));
  }
  return pieces;
}

// "region 3", "regions 1, 4, 7", or "regions 1, 4, 7 and 12 more" when the list is long.
std::string legendText(const std::vector<int>& regions) {
  constexpr std::size_t maxChars = 24;
  std::string text = regions.size() == 1 ? "region " : "regions ";
  std::string list;
  std::size_t listed = 0;
  for (; listed < regions.size(); ++listed) {
    const std::string next = (listed ? ", " : "") + std::to_string(regions[listed]);
    if (listed > 0 && list.size() + next.size() > maxChars) break;
    list += next;
  }
  text += list;
  if (listed < regions.size()) text += " and " + std::to_string(regions.size() - listed) + " more";
  return text;
}

// The parts of a title joined by ", " into lines of at most `width` characters (a part
// longer than that stands alone on its line).
std::vector<std::string> wrapParts(const std::vector<std::string>& parts, std::size_t width) {
  std::vector<std::string> lines;
  for (const std::string& part : parts) {
    if (!lines.empty() && lines.back().size() + 2 + part.size() <= width)
      lines.back() += ", " + part;
    else
      lines.push_back(part);
  }
  return lines;
}

// The title lines, centred on x = `centre` (each fits the width of the picture).
std::string titleText(const std::vector<std::string>& lines, double centre) {
  std::ostringstream out;
  for (std::size_t k = 0; k < lines.size(); ++k)
    out << "  <text class=\"title\" x=\"" << centre << "\" y=\"" << 28 + 19 * k
        << "\" text-anchor=\"middle\" font-size=\"" << (k == 0 ? 15 : 13) << "\">" << escape(lines[k])
        << "</text>\n";
  return out.str();
}

std::vector<double> axisTicks(const AxisPlan& a) {
  return a.binary ? std::vector<double>{0.0, 1.0} : ticks(a.lo, a.hi);
}

}  // namespace

PlotResult plotPartition(const PwaSystem& P, const PlotRequest& req) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  std::vector<std::string> names = variableNames(*P.dims);
  if (req.names.size() == names.size())
    names = req.names;
  const int N = static_cast<int>(names.size());
  const AxisPlan ap = axisPlan(*P.dims, req.axisP, req.box);
  const AxisPlan aq = axisPlan(*P.dims, req.axisQ, req.box);
  if (!(ap.hi > ap.lo) || !(aq.hi > aq.lo)) throw Error("the box is empty along a plotted axis");

  // The title names the plane, the values that fix the slice and how many regions it shows.
  std::vector<std::string> parts;
  for (int k = 0; k < N; ++k)
    if (k != req.axisP && k != req.axisQ) parts.push_back(names[k] + " = " + label(req.at(k)));
  if (!parts.empty()) parts.front() = "at " + parts.front();
  std::vector<std::string> titleLines = wrapParts(parts, titleLineChars);
  titleLines.insert(titleLines.begin(), "PWA regions over (" + names[req.axisP] +
                                            (req.axisQ >= 0 ? ", " + names[req.axisQ] : "") + ")");
  const double top = 50 + 19.0 * static_cast<double>(titleLines.size());

  const std::vector<int> cls = dynamicsClasses(P);
  std::vector<std::vector<Polygon>> pieces(P.regions.size());
  for (std::size_t i = 0; i < P.regions.size(); ++i) pieces[i] = regionPieces(P.regions[i], req, ap, aq);
  const std::vector<int> colour = colourClasses(cls, pieces, ap.hi - ap.lo, aq.hi - aq.lo);
  const auto fill = [&](int c) { return paletteColour(colour[static_cast<std::size_t>(c)]); };
  const Canvas cv(ap.lo, ap.hi, aq.lo, aq.hi, top);
  PlotResult result;
  std::ostringstream regions, labels;
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    if (pieces[i].empty()) {
      result.missing.push_back(static_cast<int>(i) + 1);
      continue;
    }
    result.drawn.push_back(static_cast<int>(i) + 1);
    for (const Polygon& poly : pieces[i]) {
      Polygon pixels;
      for (const Point& v : poly) pixels.push_back({cv.x(v[0]), cv.y(v[1])});
      regions << "  <polygon class=\"region\" data-region=\"" << i + 1 << "\" fill=\"" << fill(cls[i])
              << "\" points=\"";
      for (const Point& v : pixels) regions << num(v[0]) << ',' << num(v[1]) << ' ';
      regions << "\"/>\n";
      const Point c = polygonCentroid(pixels);
      const std::string text = std::to_string(i + 1);
      if (!labelFits(pixels, c, 3.8 * static_cast<double>(text.size()) + 2, 7)) continue;
      labels << "  <text class=\"label\" x=\"" << num(c[0]) << "\" y=\"" << num(c[1] + 4) << "\">" << text
             << "</text>\n";
    }
  }
  titleLines.push_back(std::to_string(result.drawn.size()) + " of " + std::to_string(P.n()) +
                       (P.n() == 1 ? " region" : " regions") + " in this slice");

  const double width = left + plotSize + legendWidth, height = top + plotSize + bottom;
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "  <style>.region{stroke:#333;stroke-width:0.8;stroke-linejoin:round}"
         ".label{text-anchor:middle;font-size:12px;font-weight:bold}"
         ".tick{stroke:#000;stroke-width:1}</style>\n"
      << "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << titleText(titleLines, width / 2)
      << regions.str() << labels.str()
      << "  <rect class=\"box\" x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotSize << "\" height=\""
      << plotSize << "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
  for (double t : axisTicks(ap)) {
    const double x = cv.x(t);
    svg << "  <line class=\"tick\" x1=\"" << num(x) << "\" y1=\"" << top + plotSize << "\" x2=\"" << num(x)
        << "\" y2=\"" << top + plotSize + 6 << "\"/><text x=\"" << num(x) << "\" y=\"" << top + plotSize + 20
        << "\" text-anchor=\"middle\">" << label(t) << "</text>\n";
  }
  if (req.axisQ >= 0)
    for (double t : axisTicks(aq)) {
      const double y = cv.y(t);
      svg << "  <line class=\"tick\" x1=\"" << left - 6 << "\" y1=\"" << num(y) << "\" x2=\"" << left
          << "\" y2=\"" << num(y) << "\"/><text x=\"" << left - 9 << "\" y=\"" << num(y + 4)
          << "\" text-anchor=\"end\">" << label(t) << "</text>\n";
    }
  svg << "  <text class=\"axis\" x=\"" << left + plotSize / 2 << "\" y=\"" << top + plotSize + 45
      << "\" text-anchor=\"middle\" font-size=\"15\">" << escape(names[req.axisP]) << "</text>\n";
  if (req.axisQ >= 0)
    svg << "  <text class=\"axis\" x=\"22\" y=\"" << top + plotSize / 2 << "\" text-anchor=\"middle\" "
        << "font-size=\"15\" transform=\"rotate(-90 22 " << top + plotSize / 2 << ")\">" << escape(names[req.axisQ])
        << "</text>\n";

  // Legend: the dynamics classes of the drawn regions, each with the regions drawn; what does
  // not fit is counted, never dropped without a word.
  const double lx = left + plotSize + 20;
  double ly = top + 10;
  svg << "  <text x=\"" << lx << "\" y=\"" << ly << "\" font-weight=\"bold\">Dynamics</text>\n";
  std::vector<int> shown;  // classes in order of their first drawn region
  std::vector<std::vector<int>> members;
  for (int region : result.drawn) {
    const int c = cls[region - 1];
    const auto at = std::find(shown.begin(), shown.end(), c);
    if (at == shown.end()) {
      shown.push_back(c);
      members.push_back({region});
    } else {
      members[at - shown.begin()].push_back(region);
    }
  }
  const double legendBottom = top + plotSize - 10;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const bool full = k == maxLegendEntries || ly + 44 > legendBottom;
    if (full && k + 1 < shown.size()) {
      ly += 22;
      svg << "  <text x=\"" << lx << "\" y=\"" << ly << "\">and " << shown.size() - k
          << " more dynamics</text>\n";
      break;
    }
    ly += 22;
    svg << "  <rect x=\"" << lx << "\" y=\"" << ly - 12 << "\" width=\"16\" height=\"14\" fill=\""
        << fill(shown[k]) << "\" stroke=\"#333\"/><text x=\"" << lx + 24 << "\" y=\"" << ly << "\">"
        << legendText(members[k]) << "</text>\n";
  }
  if (result.drawn.empty())
    svg << "  <text x=\"" << lx << "\" y=\"" << ly + 22 << "\">no region in this slice</text>\n";
  svg << "</svg>\n";
  result.svg = svg.str();
  return result;
}

}  // namespace tessela::cli
