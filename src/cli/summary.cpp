/*
 * Builds the text summaries of a PWA system and an MLD model. Both check the number of names
 * first, then share one routine for the line of sizes. The PWA summary also scans its regions for
 * modes, row counts and Chebyshev radii, solving for each radius with the binary coordinates held
 * fixed. An error is thrown when the dimensions are absent or the names do not match them.
 */
#include "cli/summary.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "plot/region_slice.h"
#include "hostapi/error.h"
#include "poly/polycheby.h"

namespace tessela::cli {

namespace {

// "x1 ... x3 real, x4 binary": the variables of one kind, named; `names` are those of the kind.
std::string kinds(const std::vector<std::string>& names, int real, int binary) {
  // Positions are 1-based and inclusive. The tests for a positive count below keep an empty range
  // from reaching this, where it would index the wrong names.
  const auto range = [&](int from, int to) {
    const std::string& a = names[static_cast<std::size_t>(from - 1)];
    const std::string& b = names[static_cast<std::size_t>(to - 1)];
    return from == to ? a : from + 1 == to ? a + ", " + b : a + " ... " + b;
  };
  std::string s;
  if (real > 0) s += range(1, real) + " real";
  if (binary > 0) s += std::string(s.empty() ? "" : ", ") + range(real + 1, real + binary) + " binary";
  return s.empty() ? "none" : s;
}

// Splits names at nx into states and inputs, so the list must hold nx + nu entries; both callers
// check that beforehand.
std::string sizes(int nx, int nxr, int nxb, int nu, int nur, int nub, const std::vector<std::string>& names) {
  const auto x = names.begin(), u = names.begin() + nx;
  return format("  state x: nx = %d (%s); input u: nu = %d (%s)\n", nx,
                kinds({x, u}, nxr, nxb).c_str(), nu, kinds({u, names.end()}, nur, nub).c_str());
}

// The Chebyshev radius of the region in its real coordinates, the binary ones held at the values
// of the region's first mode (the box gives them a width that means nothing).
double realRadius(Context& ctx, const PwaRegion& r, const PwaDimensions& d) {
  // Only the real columns are kept, the leading ones of Hx and Hu; the binary columns behind them
  // move into K below.
  Matrix H(r.K.size(), d.nxr + d.nur);
  H << r.Hx.leftCols(d.nxr), r.Hu.leftCols(d.nur);
  Vector K = r.K;
  // Holding a binary at its value turns its column into a constant, which is taken off the right
  // side: xr + 2 xb <= 3 with xb = 1 becomes xr <= 1. A logic column lists the state binaries
  // first, then the input binaries. Without a usable mode K stays as it is, which amounts to
  // binaries at 0.
  if (r.logic.rows() >= d.nxb + d.nub && r.logic.cols() > 0) {
    K -= r.Hx.rightCols(d.nxb) * r.logic.col(0).head(d.nxb) +
         r.Hu.rightCols(d.nub) * r.logic.col(0).segment(d.nxb, d.nub);
  }
  // With no real coordinate there is no ball to fit, so the radius is 0 and no LP is solved.
  return H.cols() == 0 ? 0.0 : polycheby(ctx, H, K, 1).r;
}

}  // namespace

std::string pwaSummary(Context& ctx, const PwaSystem& P, const std::vector<std::string>& given,
                       const std::optional<Box>& conversionBox) {
  if (!P.dims) throw Error("the PWA system has no dimensions (P.nx ... are empty)");
  const PwaDimensions& d = *P.dims;
  const std::vector<std::string> names = given.empty() ? variableNames(d) : given;
  if (static_cast<int>(names.size()) != d.nx + d.nu)
    throw Error("the summary needs nx + nu = " + std::to_string(d.nx + d.nu) + " names, not " +
                std::to_string(names.size()));
  std::ostringstream os;
  const std::vector<int> cls = dynamicsClasses(P);
  // Each column of a region's logic is one mode; the set counts a mode once even when several
  // regions share it.
  std::set<std::vector<double>> modes;
  for (const PwaRegion& r : P.regions)
    for (Index c = 0; c < r.logic.cols(); ++c)
      modes.insert(std::vector<double>(r.logic.col(c).data(), r.logic.col(c).data() + r.logic.rows()));
  // Classes are numbered from 0, so a highest number of 2 means 3 distinct dynamics.
  const int classes = cls.empty() ? 0 : *std::max_element(cls.begin(), cls.end()) + 1;
  os << "PWA system: " << P.n() << (P.n() == 1 ? " region, " : " regions, ") << classes << " distinct dynamics, "
     << modes.size() << (modes.size() == 1 ? " mode\n" : " modes\n")
     << sizes(d.nx, d.nxr, d.nxb, d.nu, d.nur, d.nub, names);
  // The regions' own bound rows take precedence over the conversion's box, and the text says which
  // was used.
  const std::optional<Box> rows = boxFromBoundRows(P);
  if (const std::optional<Box> box = rows ? rows : conversionBox) {
    os << "  box:";
    for (std::size_t k = 0; k < names.size(); ++k)
      os << (k ? "," : "") << " " << names[k] << " in [" << format("%g", box->lo(static_cast<Index>(k))) << ", "
         << format("%g", box->hi(static_cast<Index>(k))) << "]";
    os << (rows ? "\n" : " (of the conversion; the regions carry no bound rows)\n");
  } else {
    os << "  box: unknown (the regions carry no bound rows)\n";
  }
  // The code below reads the first region and divides by the number of regions, so an empty system
  // ends here.
  if (P.regions.empty()) return os.str();
  Index fewest = P.regions.front().K.size(), most = fewest, total = 0;
  double largest = -1, smallest = 0;
  int largestAt = 0, smallestAt = 0;
  for (int i = 0; i < P.n(); ++i) {
    const PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
    fewest = std::min(fewest, r.K.size()), most = std::max(most, r.K.size()), total += r.K.size();
    const double radius = realRadius(ctx, r, d);
    if (largest < 0 || radius > largest) largest = radius, largestAt = i;
    // The strict comparison keeps the earlier region on a tie. If all coordinates are binary,
    // every radius is 0 and region 1 is named as both largest and smallest.
    if (i == 0 || radius < smallest) smallest = radius, smallestAt = i;
  }
  os << "  rows per region: " << fewest << " to " << most << " (mean "
     << format("%.1f", static_cast<double>(total) / P.n()) << ")\n"
     << "  largest region: " << largestAt + 1 << " (Chebyshev radius " << format("%.4g", largest)
     << "); smallest: " << smallestAt + 1 << " (Chebyshev radius " << format("%.4g", smallest) << ")\n";
  return os.str();
}

std::string mldSummary(const MldSystem& S, const std::vector<std::string>& given) {
  // The braces fill the dimensions by position, so their order must match the fields of the
  // struct.
  const std::vector<std::string> names =
      given.empty() ? variableNames({S.nx, S.nxr, S.nxb, S.nu, S.nur, S.nub}) : given;
  if (static_cast<int>(names.size()) != S.nx + S.nu)
    throw Error("the summary needs nx + nu = " + std::to_string(S.nx + S.nu) + " names, not " +
                std::to_string(names.size()));
  std::ostringstream os;
  os << "MLD model: nd = " << S.nd << " binary and nz = " << S.nz << " real auxiliary variables, ne = " << S.ne
     << (S.ne == 1 ? " inequality row\n" : " inequality rows\n")
     << sizes(S.nx, S.nxr, S.nxb, S.nu, S.nur, S.nub, names);
  return os.str();
}

}  // namespace tessela::cli
