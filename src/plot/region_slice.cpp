/*
 * Cuts regions of a PWA system down to polygons in two plotted coordinates, and supplies the box,
 * axis names and colour-like grouping a plot needs around them. sliceRegion starts from the plot
 * rectangle, moves the fixed coordinates of each row to its right-hand side and passes the
 * remaining half-plane to clipHalfPlane, so the polygon shrinks row by row. Coordinates are
 * 0-based positions in z = [x; u] throughout, and the functions share no state.
 */
#include "plot/region_slice.h"

#include <algorithm>
#include <cmath>

#include "hostapi/error.h"
#include "io/result_json.h"

namespace tessela::plot {

namespace {

// The row [Hx Hu](r, :) of a region.
double entry(const PwaRegion& R, Index r, Index col) {
  const Index nx = R.Hx.cols();
  return col < nx ? R.Hx(r, col) : R.Hu(r, col - nx);
}

bool nearlyEqual(const Matrix& a, const Matrix& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
  if (a.size() == 0) return true;
  // The added 1 makes the tolerance absolute for small entries: matrices of zeros may differ by
  // about 1e-9, entries near 999 by about 1e-6.
  const double scale = 1.0 + std::max(a.cwiseAbs().maxCoeff(), b.cwiseAbs().maxCoeff());
  return (a - b).cwiseAbs().maxCoeff() <= 1e-9 * scale;
}

bool sameDynamics(const PwaRegion& r, const PwaRegion& s) {
  return nearlyEqual(r.A, s.A) && nearlyEqual(r.B, s.B) && nearlyEqual(r.f, s.f) &&
         nearlyEqual(r.AL, s.AL) && nearlyEqual(r.BL, s.BL) && nearlyEqual(r.fL, s.fL);
}

Vector repeated(const Vector& v, int count, const char* name) {
  if (v.size() == 1) return Vector::Constant(count, v(0));
  if (v.size() != count)
    throw Error(std::string(name) + " must be one number or " + std::to_string(count) +
                " numbers, not " + std::to_string(v.size()));
  return v;
}

}  // namespace

std::optional<Box> boxFromBoundRows(const PwaSystem& P) {
  const std::optional<io::ResultBox> box = io::boundRowsBox(P);
  if (!box) return std::nullopt;
  return Box{box->lo, box->hi};
}

Box boxFromBounds(const PwaDimensions& d, const Vector& xmax, const Vector& umax) {
  const Vector x = repeated(xmax, d.nx, "--xmax");
  const Vector u = repeated(umax, d.nu, "--umax");
  Box box{Vector(d.nx + d.nu), Vector(d.nx + d.nu)};
  box.hi << x, u;
  box.lo = -box.hi;
  // Runs after the symmetric bounds are set, so whatever xmax and umax hold for binary coordinates
  // is overwritten.
  for (int k = d.nxr; k < d.nx; ++k) box.lo(k) = -0.1, box.hi(k) = 1.1;
  for (int k = d.nur; k < d.nu; ++k) box.lo(d.nx + k) = -0.1, box.hi(d.nx + k) = 1.1;
  return box;
}

std::vector<std::string> variableNames(const PwaDimensions& d) {
  std::vector<std::string> names;
  for (int k = 1; k <= d.nx; ++k) names.push_back("x" + std::to_string(k));
  for (int k = 1; k <= d.nu; ++k) names.push_back("u" + std::to_string(k));
  return names;
}

std::optional<int> parseAxis(const std::string& text, const PwaDimensions& d) {
  const std::vector<std::string> names = variableNames(d);
  for (std::size_t k = 0; k < names.size(); ++k)
    if (text == names[k]) return static_cast<int>(k);
  // Six digits at most keep stoi within the range of int; signs, spaces and unknown names end here
  // too.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int k = std::stoi(text);
  if (k < 1 || k > static_cast<int>(names.size())) return std::nullopt;
  return k - 1;
}

// Walks the edges once, keeping vertices on the allowed side and adding a point where an edge
// crosses the line. Vertex order is preserved, so the result can be clipped again; an empty
// polygon stays empty.
Polygon clipHalfPlane(const Polygon& poly, double a, double b, double c) {
  double scale = std::abs(c);
  for (const Point& v : poly) scale = std::max(scale, std::abs(a * v[0]) + std::abs(b * v[1]));
  // The tolerance follows the largest term in the comparison, so multiplying a row by a factor
  // does not change which vertices count as on the line. The tiny addend keeps it positive when
  // all terms are zero.
  const double tol = 1e-12 * (scale + 1e-300);
  Polygon out;
  const std::size_t n = poly.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Point& cur = poly[k];
    const Point& next = poly[(k + 1) % n];
    const double sc = a * cur[0] + b * cur[1] - c;
    const double sn = a * next[0] + b * next[1] - c;
    if (sc <= tol) out.push_back(cur);
    // Both ends must be clearly off the line: an end within the tolerance was or will be kept as a
    // vertex itself, and a crossing beside it would duplicate it.
    if ((sc < -tol && sn > tol) || (sc > tol && sn < -tol)) {
      // Signed distances -1 and 3 give t = -1 / -4 = 0.25, a quarter of the way from cur to next.
      // The signs differ, so the divisor cannot be zero.
      const double t = sc / (sc - sn);
      out.push_back({cur[0] + t * (next[0] - cur[0]), cur[1] + t * (next[1] - cur[1])});
    }
  }
  return out;
}

double polygonArea(const Polygon& poly) {
  double twice = 0;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const Point& p = poly[k];
    const Point& q = poly[(k + 1) % poly.size()];
    twice += p[0] * q[1] - q[0] * p[1];
  }
  return std::abs(twice) / 2;
}

Point polygonCentroid(const Polygon& poly) {
  double twice = 0, cx = 0, cy = 0;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const Point& p = poly[k];
    const Point& q = poly[(k + 1) % poly.size()];
    const double cross = p[0] * q[1] - q[0] * p[1];
    twice += cross;
    cx += (p[0] + q[0]) * cross;
    cy += (p[1] + q[1]) * cross;
  }
  // A polygon without area has no usable quotient below, so the mean of its vertices stands in;
  // with no vertices that is the origin.
  if (std::abs(twice) < 1e-300) {
    Point mean{0, 0};
    for (const Point& p : poly) mean[0] += p[0] / static_cast<double>(poly.size()), mean[1] += p[1] / static_cast<double>(poly.size());
    return mean;
  }
  // twice keeps its sign, which cancels against the sums, so either vertex order works. The unit
  // square has twice = 2 and cx = 3, giving 3 / 6 = 0.5.
  return {cx / (3 * twice), cy / (3 * twice)};
}

Polygon sliceRegion(const PwaRegion& R, const SliceSpec& s) {
  Polygon poly = {{s.pLo, s.qLo}, {s.pHi, s.qLo}, {s.pHi, s.qHi}, {s.pLo, s.qHi}};
  const Index N = R.Hx.cols() + R.Hu.cols();
  for (Index r = 0; r < R.K.size() && !poly.empty(); ++r) {
    const double a = entry(R, r, s.axisP);
    // With axisQ = -1 the coefficient of q is zero, so rows cut only along p and the polygon keeps
    // the full height of the rectangle.
    const double b = s.axisQ >= 0 ? entry(R, r, s.axisQ) : 0.0;
    double c = R.K(r);
    double scale = std::abs(c);
    for (Index l = 0; l < N; ++l)
      if (l != s.axisP && l != s.axisQ) {
        // With K = 10, a fixed coordinate at 3 and coefficient 2, the plotted coordinates are left
        // with a right-hand side of 4. scale records the size of the terms, since c itself may
        // nearly cancel.
        c -= entry(R, r, l) * s.at(l);
        scale += std::abs(entry(R, r, l) * s.at(l));
      }
    if (std::abs(a) + std::abs(b) <= 1e-14 * (1 + scale)) {
      // A row that does not depend on the plotted coordinates holds everywhere or nowhere.
      if (c < -1e-9 * (1 + scale)) return {};
      continue;
    }
    poly = clipHalfPlane(poly, a, b, c);
  }
  // Measured against the rectangle so that the units of the axes do not matter. meetsSlice reads
  // an empty result as not meeting the slice, so this threshold also decides which regions are
  // counted.
  const double rectArea = (s.pHi - s.pLo) * (s.qHi - s.qLo);
  if (poly.size() < 3 || polygonArea(poly) <= 1e-12 * rectArea) return {};
  return poly;
}

bool isBinaryCoordinate(const PwaDimensions& d, int k) {
  // z lists real states, binary states, real inputs, then binary inputs: with nxr = 2, nx = 3 and
  // nur = 1, coordinate 2 and those from 4 on are binary.
  return (k >= d.nxr && k < d.nx) || k >= d.nx + d.nur;
}

std::vector<int> dynamicsClasses(const PwaSystem& P) {
  std::vector<int> cls(P.regions.size(), -1);
  std::vector<std::size_t> representative;
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    // Compares with the first member of each class only. Closeness within a tolerance does not
    // carry over from pair to pair, so the order of the regions can affect the grouping.
    for (std::size_t c = 0; c < representative.size() && cls[i] < 0; ++c)
      if (sameDynamics(P.regions[i], P.regions[representative[c]])) cls[i] = static_cast<int>(c);
    if (cls[i] < 0) {
      cls[i] = static_cast<int>(representative.size());
      representative.push_back(i);
    }
  }
  return cls;
}

}  // namespace tessela::plot
