/*
 * Turns a list of regions into shared hyperplanes and marked cells that can be looked up by
 * marking. buildArrangement reduces the regions and collects their planes through PlaneIndex; that
 * list must be complete before a cell is cut, because the length and bit positions of a marking
 * follow from it. CellSplitter then cuts each solid region, asking interiorOf for the largest ball
 * on either side of a plane, and linkCells merges equal markings and connects cells by flipping
 * one bit. The envelope functions work on the finished markings alone.
 */
#include "merge/arrangement.h"

#include <cmath>
#include <map>
#include <optional>

#include "hostapi/error.h"
#include "poly/polyreduce.h"
#include "poly/solve_lp.h"

namespace tessela {

namespace {

constexpr double zeroRow = 1e-12;

// [a b] divided by its largest absolute entry.
RowVector scaledRow(const RowVector& a, double b) {
  RowVector r(a.size() + 1);
  r << a, b;
  return r / r.cwiseAbs().maxCoeff();
}

struct PlaneIndex {
  std::vector<Hyperplane> planes;
  std::vector<RowVector> scaled;

  // The plane of a z <= b and whether the row keeps the side below it.
  Side find(const RowVector& a, double b, double tol) {
    // Scaling makes positive multiples of a row compare equal. With [2 0 4] stored as [0.5 0 1],
    // the row [-1 0 -2] scales to [-0.5 0 -1], cancels it in the second test and returns {0,
    // false}: -x <= -2 is the upper side of x = 2. The first match wins.
    const RowVector s = scaledRow(a, b);
    for (std::size_t p = 0; p < scaled.size(); ++p) {
      if (((s - scaled[p]).cwiseAbs().array() < tol).all()) return {static_cast<int>(p), true};
      if (((s + scaled[p]).cwiseAbs().array() < tol).all()) return {static_cast<int>(p), false};
    }
    const double norm = a.norm();
    // Stored with unit a because interiorOf uses 1 as the coefficient of the radius.
    planes.push_back({a / norm, b / norm});
    scaled.push_back(s);
    return {static_cast<int>(planes.size() - 1), true};
  }
};

Matrix regionRows(const PwaRegion& r) {
  if (r.Hx.rows() != r.Hu.rows() || r.Hx.rows() != r.K.size())
    throw Error(std::string(text::regionPartsMismatch));
  Matrix H(r.Hx.rows(), r.Hx.cols() + r.Hu.cols());
  H << r.Hx, r.Hu;
  return H;
}

std::vector<Side> plus(std::vector<Side> sides, Side s) {
  sides.push_back(s);
  return sides;
}

void setBit(Marking& m, int plane) {
  m[static_cast<std::size_t>(plane / 64)] |= std::uint64_t{1} << (plane % 64);
}

struct Piece {
  int region = 0;
  std::vector<Side> sides;
  Marking marking;
};

class CellSplitter {
 public:
  CellSplitter(Context& ctx, const Arrangement& arr) : ctx_(ctx), arr_(arr) {}

  std::vector<Piece> pieces;

  // Cuts the region (given by its facet sides) by every plane that passes through its
  // interior, depth first, lower planes first; appends one cell per piece.
  void run(int region, const std::vector<Side>& base, const Interior& whole) {
    std::vector<bool> own(arr_.planes.size(), false);
    for (const Side& s : base) own[static_cast<std::size_t>(s.plane)] = true;
    std::vector<int> cutting;
    // A plane that leaves no ball on one side of the whole region cannot cut a part of it either,
    // so dropping it here saves its LPs in the branches of split.
    for (int p = 0; p < static_cast<int>(arr_.planes.size()); ++p)
      if (!own[static_cast<std::size_t>(p)] && cuts(base, p).has_value()) cutting.push_back(p);
    split(region, base, cutting, 0, whole);
  }

 private:
  struct Halves {
    Interior below, above;
  };

  std::optional<Halves> cuts(const std::vector<Side>& sides, int p) {
    Halves h{interiorOf(ctx_, arr_, plus(sides, {p, true})), {}};
    if (h.below.radius <= interiorTolerance) return std::nullopt;
    h.above = interiorOf(ctx_, arr_, plus(sides, {p, false}));
    if (h.above.radius <= interiorTolerance) return std::nullopt;
    return h;
  }

  void split(int region, const std::vector<Side>& sides, const std::vector<int>& cutting,
             std::size_t k, const Interior& in) {
    if (k == cutting.size()) {
      addCell(region, sides, in.centre);
      return;
    }
    const int p = cutting[k];
    if (const std::optional<Halves> h = cuts(sides, p)) {
      split(region, plus(sides, {p, true}), cutting, k + 1, h->below);
      split(region, plus(sides, {p, false}), cutting, k + 1, h->above);
    } else {
      // The plane cuts the region but misses this piece. No row is added, so the centre in `in`
      // stays valid, and addCell reads the side of p from it.
      split(region, sides, cutting, k + 1, in);
    }
  }

  // The marking is read at the centre of the cell's largest ball, except on its own rows.
  void addCell(int region, const std::vector<Side>& sides, const Vector& centre) {
    Piece c;
    c.region = region;
    c.sides = sides;
    c.marking.assign((arr_.planes.size() + 63) / 64, 0);
    // -1 leaves the side to the centre; 0 (above) and 1 (below) come from the piece's rows, so
    // rounding at the centre cannot contradict a row the piece was cut with.
    std::vector<int> fixed(arr_.planes.size(), -1);
    for (const Side& s : sides) fixed[static_cast<std::size_t>(s.plane)] = s.below ? 1 : 0;
    for (std::size_t p = 0; p < arr_.planes.size(); ++p) {
      const Hyperplane& h = arr_.planes[p];
      const bool below = fixed[p] >= 0 ? fixed[p] == 1 : h.a.dot(centre) - h.b <= 0;
      if (below) setBit(c.marking, static_cast<int>(p));
    }
    pieces.push_back(std::move(c));
  }

  Context& ctx_;
  const Arrangement& arr_;
};

// The rows of a piece that are not redundant (all of them when there are fewer than two).
std::vector<Side> facetsOf(Context& ctx, const Arrangement& arr, const std::vector<Side>& sides) {
  if (sides.size() < 2) return sides;
  const Index n = arr.dimension;
  Matrix G(static_cast<Index>(sides.size()), n);
  Vector g(G.rows());
  for (Index i = 0; i < G.rows(); ++i) {
    const Side& s = sides[static_cast<std::size_t>(i)];
    const Hyperplane& h = arr.planes[static_cast<std::size_t>(s.plane)];
    G.row(i) = s.below ? h.a : RowVector(-h.a);
    g(i) = s.below ? h.b : -h.b;
  }
  // Row i of G is sides[i], so the kept row numbers index sides directly.
  const PolyreduceResult r = polyreduce(ctx, G, g, arr.lpsolver);
  std::vector<Side> kept;
  for (Index k : r.keptrows) kept.push_back(sides[static_cast<std::size_t>(k)]);
  return kept;
}

// Cells from the pieces: one per marking, with their facets and the cells across them.
void linkCells(Context& ctx, Arrangement& arr, std::vector<Piece> pieces) {
  std::map<Marking, int> byMarking;
  for (Piece& p : pieces) {
    // Pieces arrive in region order, so the first holder of a marking is its lowest-numbered
    // region.
    if (byMarking.count(p.marking)) continue;
    byMarking.emplace(p.marking, static_cast<int>(arr.cells.size()));
    Cell c;
    c.region = p.region;
    c.facets = facetsOf(ctx, arr, p.sides);
    c.marking = std::move(p.marking);
    arr.cells.push_back(std::move(c));
  }
  // Needs a second pass, since a facet may lead to a cell appended after this one.
  for (Cell& c : arr.cells) {
    for (const Side& f : c.facets) {
      Marking across = c.marking;
      across[static_cast<std::size_t>(f.plane / 64)] ^= std::uint64_t{1} << (f.plane % 64);
      const auto it = byMarking.find(across);
      c.neighbours.push_back(it == byMarking.end() ? -1 : it->second);
    }
  }
}

}  // namespace

Interior interiorOf(Context& ctx, const Arrangement& arr, const std::vector<Side>& sides) {
  const Index n = arr.dimension;
  const Index m = static_cast<Index>(sides.size());
  // The unknowns are z and the radius r. Each side gives a z + r <= b, negated for the upper side,
  // and the last row caps r at 1, which bounds the LP for open sets. For 0 <= x <= 1 the rows x +
  // r <= 1 and -x + r <= 0 give r = 0.5 at x = 0.5; x <= 0 with x >= 1 gives r = -0.5.
  Matrix G = Matrix::Zero(m + 1, n + 1);
  Vector g(m + 1);
  for (Index i = 0; i < m; ++i) {
    const Side& s = sides[static_cast<std::size_t>(i)];
    const Hyperplane& h = arr.planes[static_cast<std::size_t>(s.plane)];
    const double sign = s.below ? 1 : -1;
    G.row(i).head(n) = sign * h.a;
    G(i, n) = 1;
    g(i) = sign * h.b;
  }
  G(m, n) = 1;
  g(m) = 1;
  Vector c = Vector::Zero(n + 1);
  c(n) = -1;
  const LpResult lp = ctx.lpsolve(c, G, g, Vector::Zero(n + 1), arr.lpsolver);
  Interior in;
  // Leaves radius -1 and an unset centre, so callers test the radius before using the centre.
  if (lp.status != text::statusOk) return in;
  requirePointSize(lp, n + 1);
  in.radius = lp.xopt(n);
  in.centre = lp.xopt.head(n);
  return in;
}

Arrangement buildArrangement(Context& ctx, const std::vector<PwaRegion>& regions, double tol,
                             double lpsolver) {
  Arrangement arr;
  arr.lpsolver = lpsolver;
  arr.dimension = regions.empty() ? 0 : static_cast<int>(regions[0].Hx.cols() + regions[0].Hu.cols());
  PlaneIndex index;
  std::vector<std::vector<Side>> base(regions.size());
  std::vector<bool> empty(regions.size(), false);
  arr.ownRows.resize(regions.size());
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const Matrix H = regionRows(regions[i]);
    if (H.cols() != arr.dimension) throw Error(std::string(text::regionPartsMismatch));
    Matrix At = H;
    Vector Bt = regions[i].K;
    if (H.rows() >= 2) {
      PolyreduceResult r = polyreduce(ctx, H, regions[i].K, lpsolver);
      empty[i] = r.isemptypoly;
      At = std::move(r.At);
      Bt = std::move(r.Bt);
    }
    if (empty[i]) continue;
    for (Index k = 0; k < At.rows(); ++k) {
      const RowVector a = At.row(k);
      // A zero row reads 0 <= b: it empties the region when b is negative and otherwise says
      // nothing. It must not reach the divisions by the norm below.
      if (a.norm() < zeroRow) {
        if (Bt(k) < 0) empty[i] = true;
        continue;
      }
      base[i].push_back(index.find(a, Bt(k), tol));
      arr.ownRows[i].push_back({base[i].back(), {a / a.norm(), Bt(k) / a.norm()}});
    }
  }
  arr.planes = std::move(index.planes);

  arr.solid.assign(regions.size(), false);
  CellSplitter splitter(ctx, arr);
  for (std::size_t i = 0; i < regions.size(); ++i) {
    if (empty[i]) continue;
    const Interior whole = interiorOf(ctx, arr, base[i]);
    if (whole.radius <= interiorTolerance) continue;
    arr.solid[i] = true;
    splitter.run(static_cast<int>(i), base[i], whole);
  }
  linkCells(ctx, arr, std::move(splitter.pieces));
  return arr;
}

bool isBelow(const Marking& m, int plane) {
  return (m[static_cast<std::size_t>(plane / 64)] >> (plane % 64)) & 1U;
}

Envelope envelopeOf(const Marking& m) {
  // With the full mask, only an identical marking is inside.
  return {Marking(m.size(), ~std::uint64_t{0}), m};
}

void widen(Envelope& e, const Marking& m) {
  for (std::size_t w = 0; w < m.size(); ++w) {
    // Clears the bits where m disagrees; bits already cleared stay cleared, so an envelope only
    // grows. Value 0110 under a full mask, widened by 0100, gives mask 1101 and value 0100, which
    // holds both markings.
    e.mask[w] &= ~(e.value[w] ^ m[w]);
    e.value[w] &= e.mask[w];
  }
}

bool inside(const Envelope& e, const Marking& m) {
  for (std::size_t w = 0; w < m.size(); ++w)
    if ((m[w] ^ e.value[w]) & e.mask[w]) return false;
  return true;
}

}  // namespace tessela
