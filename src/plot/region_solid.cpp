/*
 * Builds the convex solid that a region leaves in a box of three coordinates. sliceRegionSolid
 * reduces the region's rows to half-spaces in the drawn coordinates, and clipBox applies them one
 * after another to a list of faces that starts as the six sides of the box. While clipping, each
 * face owns its points and an outward normal; only at the end are nearby points merged into shared
 * vertices and the faces turned into index lists. solidVolume then decides whether the result
 * counts as a solid at all.
 */
#include "plot/region_solid.h"

#include <algorithm>
#include <cmath>

namespace tessela::plot {

namespace {

Point3 sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Point3& a) { return std::sqrt(dot(a, a)); }

// The normal of a polygon by Newell's method: its length is twice the polygon's area.
Point3 newell(const std::vector<Point3>& poly) {
  Point3 n{0, 0, 0};
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const Point3& p = poly[k];
    const Point3& q = poly[(k + 1) % poly.size()];
    n[0] += (p[1] - q[1]) * (p[2] + q[2]);
    n[1] += (p[2] - q[2]) * (p[0] + q[0]);
    n[2] += (p[0] - q[0]) * (p[1] + q[1]);
  }
  return n;
}

// Clipping a face never tilts its plane, so the normal is carried along unchanged while the points
// are replaced.
struct Face {
  std::vector<Point3> points;  // in order around the face
  Point3 normal;               // outward
};

// Orders points of one plane around their mean, counter-clockwise seen along `normal`.
void orderAround(std::vector<Point3>& pts, const Point3& normal) {
  Point3 mean{0, 0, 0};
  for (const Point3& p : pts)
    for (int i = 0; i < 3; ++i) mean[i] += p[i] / static_cast<double>(pts.size());
  // A direction in the plane: the normal crossed with the axis it is least aligned with.
  int least = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(normal[i]) < std::abs(normal[least])) least = i;
  Point3 axis{0, 0, 0};
  axis[static_cast<std::size_t>(least)] = 1;
  // u and w are perpendicular to the normal and to each other, so they serve as axes for measuring
  // angles within the plane. Choosing the least aligned axis keeps the cross product well away
  // from zero.
  const Point3 u = cross(normal, axis);
  const Point3 w = cross(normal, u);
  std::vector<std::pair<double, Point3>> byAngle;
  for (const Point3& p : pts) byAngle.push_back({std::atan2(dot(sub(p, mean), w), dot(sub(p, mean), u)), p});
  std::sort(byAngle.begin(), byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < pts.size(); ++k) pts[k] = byAngle[k].second;
  // Newell's normal points to the side from which the points run counter-clockwise, so a negative
  // product means they run the wrong way round.
  if (dot(newell(pts), normal) < 0) std::reverse(pts.begin(), pts.end());
}

// Drops points within `tol` of the one before them (around the polygon).
void dropRepeats(std::vector<Point3>& pts, double tol) {
  std::vector<Point3> out;
  // Each point is compared with the last one kept, and the loop after this one closes the ring by
  // comparing the end with the start.
  for (const Point3& p : pts)
    if (out.empty() || norm(sub(p, out.back())) > tol) out.push_back(p);
  while (out.size() > 1 && norm(sub(out.front(), out.back())) <= tol) out.pop_back();
  pts = std::move(out);
}

std::vector<Face> boxFaces(const Point3& lo, const Point3& hi) {
  std::vector<Face> faces;
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const int i = (axis + 1) % 3, j = (axis + 2) % 3;
      Face f;
      f.normal = {0, 0, 0};
      f.normal[static_cast<std::size_t>(axis)] = side ? 1 : -1;
      for (const auto& [a, b] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        Point3 p;
        p[static_cast<std::size_t>(axis)] = side ? hi[static_cast<std::size_t>(axis)] : lo[static_cast<std::size_t>(axis)];
        p[static_cast<std::size_t>(i)] = a ? hi[static_cast<std::size_t>(i)] : lo[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(j)] = b ? hi[static_cast<std::size_t>(j)] : lo[static_cast<std::size_t>(j)];
        f.points.push_back(p);
      }
      // The corners are walked in the same pattern on both sides, which is counter-clockwise from
      // outside on the high side only; the low side is turned round here.
      if (dot(newell(f.points), f.normal) < 0) std::reverse(f.points.begin(), f.points.end());
      faces.push_back(std::move(f));
    }
  return faces;
}

}  // namespace

Solid clipBox(const Point3& lo, const Point3& hi, const Matrix& a, const Vector& c) {
  for (std::size_t i = 0; i < 3; ++i)
    if (!(hi[i] > lo[i])) return {};
  const double diag = norm(sub(hi, lo));
  // Points closer than this count as one vertex, both between cuts and in the final merging.
  const double pointTol = 1e-9 * diag;
  std::vector<Face> faces = boxFaces(lo, hi);
  for (Index r = 0; r < a.rows() && !faces.empty(); ++r) {
    const Point3 n{a(r, 0), a(r, 1), a(r, 2)};
    // A zero row reads 0 <= c(r), which either holds everywhere or empties the solid.
    if (norm(n) == 0) {
      if (c(r) < 0) return {};
      continue;
    }
    double scale = std::abs(c(r));
    bool cuts = false, keeps = false;
    for (const Face& f : faces)
      for (const Point3& p : f.points) scale = std::max(scale, std::abs(dot(n, p)));
    const double tol = 1e-10 * (scale + 1e-300);
    // The solid is convex, so its vertices alone tell where it lies relative to the plane.
    for (const Face& f : faces)
      for (const Point3& p : f.points) {
        const double s = dot(n, p) - c(r);
        cuts = cuts || s > tol;
        keeps = keeps || s < -tol;
      }
    // With no vertex clearly beyond the plane, the row changes nothing and the faces stay as they
    // are.
    if (!cuts) continue;
    // Nothing lies clearly inside, so at most a face, edge or corner on the plane would remain,
    // and that has no volume.
    if (!keeps) return {};
    std::vector<Face> kept;
    std::vector<Point3> cap;
    // Each face is clipped as a polygon in its own plane. The points that end up on the cutting
    // plane are collected as well, because they outline the new face that closes the hole.
    for (const Face& f : faces) {
      Face out{{}, f.normal};
      const std::size_t m = f.points.size();
      for (std::size_t k = 0; k < m; ++k) {
        const Point3& cur = f.points[k];
        const Point3& next = f.points[(k + 1) % m];
        const double sc = dot(n, cur) - c(r), sn = dot(n, next) - c(r);
        if (sc <= tol) out.points.push_back(cur);
        // Existing vertices on the plane belong to the cap too: a cut along a box diagonal through
        // four corners crosses no edge in its interior and gets its cap from these alone.
        if (std::abs(sc) <= tol) cap.push_back(cur);
        if ((sc < -tol && sn > tol) || (sc > tol && sn < -tol)) {
          const double t = sc / (sc - sn);
          const Point3 x{cur[0] + t * (next[0] - cur[0]), cur[1] + t * (next[1] - cur[1]),
                         cur[2] + t * (next[2] - cur[2])};
          out.points.push_back(x);
          cap.push_back(x);
        }
      }
      dropRepeats(out.points, pointTol);
      if (out.points.size() >= 3) kept.push_back(std::move(out));
    }
    std::vector<Point3> unique;
    // An edge belongs to two faces, so its crossing is found twice, possibly with slightly
    // different rounding.
    for (const Point3& p : cap)
      if (std::none_of(unique.begin(), unique.end(), [&](const Point3& q) { return norm(sub(p, q)) <= pointTol; }))
        unique.push_back(p);
    if (unique.size() >= 3) {
      const double len = norm(n);
      const Point3 unit{n[0] / len, n[1] / len, n[2] / len};
      // The cap points arrive in face order, not around the cap, so they need sorting. The kept
      // side has n p <= c(r), which makes n the outward direction.
      orderAround(unique, unit);
      kept.push_back({std::move(unique), unit});
    }
    faces = std::move(kept);
  }

  // Faces that shrank to a sliver are edges or corners of the solid, not faces.
  Solid s;
  for (const Face& f : faces) {
    // Measured against the squared diagonal, so the test does not depend on the size of the box.
    if (norm(newell(f.points)) / 2 <= 1e-12 * diag * diag) continue;
    std::vector<int> ids;
    for (const Point3& p : f.points) {
      // Looks for a vertex already stored within the tolerance, so that neighbouring faces refer
      // to the same index instead of to copies of a point.
      std::size_t k = 0;
      while (k < s.vertices.size() && norm(sub(p, s.vertices[k])) > pointTol) ++k;
      if (k == s.vertices.size()) s.vertices.push_back(p);
      const int id = static_cast<int>(k);
      // Merging can give two points of one face the same index; the repeat is dropped, and a face
      // left with fewer than three is discarded.
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    if (ids.size() >= 3) s.faces.push_back(std::move(ids));
  }
  const double boxVolume = (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
  // A closed solid needs at least four faces, as a tetrahedron has.
  if (s.faces.size() < 4 || solidVolume(s) <= 1e-12 * boxVolume) return {};
  // Vertices no face uses any more (corners of dropped slivers) are left out.
  std::vector<int> renumber(s.vertices.size(), -1);
  Solid out;
  for (const std::vector<int>& f : s.faces) {
    std::vector<int> ids;
    for (int v : f) {
      // -1 marks a vertex not yet used; the others are numbered in the order in which the faces
      // first reach them.
      int& to = renumber[static_cast<std::size_t>(v)];
      if (to < 0) {
        to = static_cast<int>(out.vertices.size());
        out.vertices.push_back(s.vertices[static_cast<std::size_t>(v)]);
      }
      ids.push_back(to);
    }
    out.faces.push_back(std::move(ids));
  }
  return out;
}

// Splits the solid into tetrahedra that join the mean of the vertices to a fan of triangles on
// each face. The mean lies inside a convex solid, so the absolute values add up without overlap
// whichever way a face is ordered. A non-convex solid would give a wrong sum.
double solidVolume(const Solid& s) {
  if (s.vertices.empty()) return 0;
  Point3 g{0, 0, 0};
  for (const Point3& p : s.vertices)
    for (std::size_t i = 0; i < 3; ++i) g[i] += p[i] / static_cast<double>(s.vertices.size());
  double six = 0;
  for (const std::vector<int>& f : s.faces) {
    const Point3 a = sub(s.vertices[static_cast<std::size_t>(f[0])], g);
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const Point3 b = sub(s.vertices[static_cast<std::size_t>(f[k])], g);
      const Point3 c = sub(s.vertices[static_cast<std::size_t>(f[k + 1])], g);
      // This is six times one tetrahedron's volume: a unit cube has 12 triangles adding 0.5 each,
      // so the sum is 6 and the volume 1.
      six += std::abs(dot(a, cross(b, c)));
    }
  }
  return six / 6;
}

Solid sliceRegionSolid(const PwaRegion& R, const std::array<int, 3>& axes, const Vector& at,
                       const Vector& lo, const Vector& hi) {
  const Index nx = R.Hx.cols(), N = nx + R.Hu.cols();
  const auto entry = [&](Index r, Index col) { return col < nx ? R.Hx(r, col) : R.Hu(r, col - nx); };
  Matrix a(R.K.size(), 3);
  Vector c(R.K.size());
  Index used = 0;
  for (Index r = 0; r < R.K.size(); ++r) {
    // As in the two-dimensional slice, the fixed coordinates move to the right-hand side, and
    // scale keeps the size of the terms for the tolerances below.
    double rhs = R.K(r), scale = std::abs(rhs);
    for (Index l = 0; l < N; ++l)
      if (l != axes[0] && l != axes[1] && l != axes[2]) {
        rhs -= entry(r, l) * at(l);
        scale += std::abs(entry(r, l) * at(l));
      }
    const Point3 n{entry(r, axes[0]), entry(r, axes[1]), entry(r, axes[2])};
    if (std::abs(n[0]) + std::abs(n[1]) + std::abs(n[2]) <= 1e-14 * (1 + scale)) {
      // A row that does not depend on the drawn coordinates holds everywhere or nowhere.
      if (rhs < -1e-9 * (1 + scale)) return {};
      continue;
    }
    // Rows that still constrain the solid are packed at the top. The entries below used are never
    // set, so only the first used rows may be passed on; with none, the whole box is the answer.
    a.row(used) << n[0], n[1], n[2];
    c(used++) = rhs;
  }
  const auto corner = [&](const Vector& v) { return Point3{v(axes[0]), v(axes[1]), v(axes[2])}; };
  return clipBox(corner(lo), corner(hi), a.topRows(used), c.head(used));
}

}  // namespace tessela::plot
