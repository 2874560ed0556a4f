#include "cli/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "hostapi/error.h"

namespace tessela::cli {

namespace {

constexpr double plotSize = 520;  // pixels of the square plot area
constexpr double left = 80, top = 50, legendWidth = 220, bottom = 70;

const char* const palette[] = {"#8dd3c7", "#ffffb3", "#bebada", "#fb8072", "#80b1d3", "#fdb462",
                               "#b3de69", "#fccde5", "#d9d9d9", "#bc80bd", "#ccebc5", "#ffed6f"};

std::string colourOf(int cls) {
  constexpr int n = sizeof(palette) / sizeof(palette[0]);
  if (cls < n) return palette[cls];
  // Beyond the palette: hues spread by the golden angle.
  char buf[40];
  std::snprintf(buf, sizeof buf, "hsl(%d, 60%%, 75%%)", (cls * 137) % 360);
  return buf;
}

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
  Canvas(double pLo, double pHi, double qLo, double qHi) : pLo_(pLo), pHi_(pHi), qLo_(qLo), qHi_(qHi) {}
  double x(double p) const { return left + (p - pLo_) / (pHi_ - pLo_) * plotSize; }
  double y(double q) const { return top + plotSize - (q - qLo_) / (qHi_ - qLo_) * plotSize; }

 private:
  double pLo_, pHi_, qLo_, qHi_;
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

std::vector<double> axisTicks(const AxisPlan& a) {
  return a.binary ? std::vector<double>{0.0, 1.0} : ticks(a.lo, a.hi);
}

}  // namespace

PlotResult plotPartition(const PwaSystem& P, const PlotRequest& req) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const std::vector<std::string> names = variableNames(*P.dims);
  const int N = static_cast<int>(names.size());
  const AxisPlan ap = axisPlan(*P.dims, req.axisP, req.box);
  const AxisPlan aq = axisPlan(*P.dims, req.axisQ, req.box);
  if (!(ap.hi > ap.lo) || !(aq.hi > aq.lo)) throw Error("the box is empty along a plotted axis");

  const std::vector<int> cls = dynamicsClasses(P);
  const Canvas cv(ap.lo, ap.hi, aq.lo, aq.hi);
  PlotResult result;
  std::ostringstream regions, labels;
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    const std::vector<Polygon> pieces = regionPieces(P.regions[i], req, ap, aq);
    if (pieces.empty()) {
      result.missing.push_back(static_cast<int>(i) + 1);
      continue;
    }
    result.drawn.push_back(static_cast<int>(i) + 1);
    for (const Polygon& poly : pieces) {
      regions << "  <polygon class=\"region\" data-region=\"" << i + 1 << "\" fill=\"" << colourOf(cls[i])
              << "\" points=\"";
      for (const Point& v : poly) regions << num(cv.x(v[0])) << ',' << num(cv.y(v[1])) << ' ';
      regions << "\"/>\n";
      const Point c = polygonCentroid(poly);
      labels << "  <text class=\"label\" x=\"" << num(cv.x(c[0])) << "\" y=\"" << num(cv.y(c[1]) + 4)
             << "\">" << i + 1 << "</text>\n";
    }
  }

  // The title names the plane and the values that fix the slice.
  std::string title = "PWA regions over (" + names[req.axisP] + (req.axisQ >= 0 ? ", " + names[req.axisQ] : "") + ")";
  std::string fixed;
  for (int k = 0; k < N; ++k)
    if (k != req.axisP && k != req.axisQ) fixed += (fixed.empty() ? "" : ", ") + names[k] + " = " + label(req.at(k));
  if (!fixed.empty()) title += " at " + fixed;

  const double width = left + plotSize + legendWidth, height = top + plotSize + bottom;
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "  <style>.region{stroke:#333;stroke-width:0.8;stroke-linejoin:round}"
         ".label{text-anchor:middle;font-size:12px;font-weight:bold}"
         ".tick{stroke:#000;stroke-width:1}</style>\n"
      << "  <rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "  <text x=\"" << left + plotSize / 2 << "\" y=\"28\" text-anchor=\"middle\" font-size=\"15\">"
      << escape(title) << "</text>\n"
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
      << "\" text-anchor=\"middle\" font-size=\"15\">" << names[req.axisP] << "</text>\n";
  if (req.axisQ >= 0)
    svg << "  <text class=\"axis\" x=\"22\" y=\"" << top + plotSize / 2 << "\" text-anchor=\"middle\" "
        << "font-size=\"15\" transform=\"rotate(-90 22 " << top + plotSize / 2 << ")\">" << names[req.axisQ]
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
    if (ly + 44 > legendBottom && k + 1 < shown.size()) {
      ly += 22;
      svg << "  <text x=\"" << lx << "\" y=\"" << ly << "\">and " << shown.size() - k
          << " more dynamics</text>\n";
      break;
    }
    ly += 22;
    svg << "  <rect x=\"" << lx << "\" y=\"" << ly - 12 << "\" width=\"16\" height=\"14\" fill=\""
        << colourOf(shown[k]) << "\" stroke=\"#333\"/><text x=\"" << lx + 24 << "\" y=\"" << ly << "\">"
        << legendText(members[k]) << "</text>\n";
  }
  if (result.drawn.empty())
    svg << "  <text x=\"" << lx << "\" y=\"" << ly + 22 << "\">no region in this slice</text>\n";
  svg << "</svg>\n";
  result.svg = svg.str();
  return result;
}

}  // namespace tessela::cli
