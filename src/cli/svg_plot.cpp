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

}  // namespace

PlotResult plotPartition(const PwaSystem& P, const PlotRequest& req) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const std::vector<std::string> names = variableNames(*P.dims);
  const int N = static_cast<int>(names.size());
  SliceSpec spec;
  spec.axisP = req.axisP;
  spec.axisQ = req.axisQ;
  spec.at = req.at;
  spec.pLo = req.box.lo(req.axisP);
  spec.pHi = req.box.hi(req.axisP);
  spec.qLo = req.axisQ >= 0 ? req.box.lo(req.axisQ) : 0.0;
  spec.qHi = req.axisQ >= 0 ? req.box.hi(req.axisQ) : 1.0;
  if (!(spec.pHi > spec.pLo) || !(spec.qHi > spec.qLo))
    throw Error("the box is empty along a plotted axis");

  const std::vector<int> cls = dynamicsClasses(P);
  const Canvas cv(spec.pLo, spec.pHi, spec.qLo, spec.qHi);
  PlotResult result;
  std::ostringstream regions, labels;
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    const Polygon poly = sliceRegion(P.regions[i], spec);
    if (poly.empty()) {
      result.missing.push_back(static_cast<int>(i) + 1);
      continue;
    }
    result.drawn.push_back(static_cast<int>(i) + 1);
    regions << "  <polygon class=\"region\" data-region=\"" << i + 1 << "\" fill=\"" << colourOf(cls[i])
            << "\" points=\"";
    for (const Point& v : poly) regions << num(cv.x(v[0])) << ',' << num(cv.y(v[1])) << ' ';
    regions << "\"/>\n";
    const Point c = polygonCentroid(poly);
    labels << "  <text class=\"label\" x=\"" << num(cv.x(c[0])) << "\" y=\"" << num(cv.y(c[1]) + 4)
           << "\">" << i + 1 << "</text>\n";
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
  for (double t : ticks(spec.pLo, spec.pHi)) {
    const double x = cv.x(t);
    svg << "  <line class=\"tick\" x1=\"" << num(x) << "\" y1=\"" << top + plotSize << "\" x2=\"" << num(x)
        << "\" y2=\"" << top + plotSize + 6 << "\"/><text x=\"" << num(x) << "\" y=\"" << top + plotSize + 20
        << "\" text-anchor=\"middle\">" << label(t) << "</text>\n";
  }
  if (req.axisQ >= 0)
    for (double t : ticks(spec.qLo, spec.qHi)) {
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

  // Legend: one entry per dynamics class, listing its regions.
  const double lx = left + plotSize + 20;
  double ly = top + 10;
  svg << "  <text x=\"" << lx << "\" y=\"" << ly << "\" font-weight=\"bold\">Dynamics</text>\n";
  const int classes = cls.empty() ? 0 : *std::max_element(cls.begin(), cls.end()) + 1;
  for (int c = 0; c < classes && ly < top + plotSize - 20; ++c) {
    std::string members;
    int count = 0;
    for (std::size_t i = 0; i < cls.size(); ++i)
      if (cls[i] == c) members += (count++ ? ", " : "") + std::to_string(i + 1);
    members = (count == 1 ? "region " : "regions ") + members;
    if (members.size() > 28) members = members.substr(0, 25) + "...";
    ly += 22;
    svg << "  <rect x=\"" << lx << "\" y=\"" << ly - 12 << "\" width=\"16\" height=\"14\" fill=\"" << colourOf(c)
        << "\" stroke=\"#333\"/><text x=\"" << lx + 24 << "\" y=\"" << ly << "\">" << members << "</text>\n";
  }
  if (P.regions.empty())
    svg << "  <text x=\"" << lx << "\" y=\"" << ly + 22 << "\">no regions</text>\n";
  svg << "</svg>\n";
  result.svg = svg.str();
  return result;
}

}  // namespace tessela::cli
