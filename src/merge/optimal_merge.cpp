#include "merge/optimal_merge.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "hostapi/error.h"
#include "merge/arrangement.h"
#include "merge/greedy_merge.h"
#include "merge/region_reduce.h"

namespace tessela {

namespace {

using Clock = std::chrono::steady_clock;

class Budget {
 public:
  // `host` is asked every 256 nodes whether the user interrupted the call.
  Budget(double nodes, double seconds, Host& host)
      : nodeLimit_(nodes),
        deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(seconds))),
        host_(host) {}

  // Counts one node; false once the node or the time budget is spent.
  bool spend() {
    if (cut_) return false;
    ++nodes_;
    if ((nodes_ & 255) == 0) host_.checkInterrupt();
    if (static_cast<double>(nodes_) > nodeLimit_ || ((nodes_ & 255) == 0 && Clock::now() > deadline_))
      cut_ = true;
    return !cut_;
  }
  bool cut() const { return cut_; }
  bool timeUp() {
    if (Clock::now() > deadline_) cut_ = true;
    return cut_;
  }
  long nodes() const { return nodes_; }

 private:
  double nodeLimit_;
  Clock::time_point deadline_;
  long nodes_ = 0;
  bool cut_ = false;
  Host& host_;
};

// Branch and bound over the cells of one group: each cell, in order, joins one of the open
// parts or opens a new one. A part is always the envelope of its cells (the set where their
// shared markings hold), and it holds every cell inside that envelope; it is valid when each
// facet of its cells that lies inside the envelope leads to a cell of the group.
class GroupSearch {
 public:
  GroupSearch(const Arrangement& arr, const std::vector<int>& groupOfCell, int group,
              int bound, Budget& budget)
      : arr_(arr), groupOfCell_(groupOfCell), group_(group), best_(bound), budget_(budget) {
    for (int c = 0; c < static_cast<int>(arr.cells.size()); ++c)
      if (groupOfCell[static_cast<std::size_t>(c)] == group) white_.push_back(c);
    assigned_.assign(white_.size(), -1);
    const std::size_t k = white_.size();
    conflict_.assign(k, std::vector<bool>(k, false));
    std::vector<int> within;
    // Left out (no conflict, a weaker bound) once the time budget is spent.
    for (std::size_t i = 0; i < k && !budget_.timeUp(); ++i)
      for (std::size_t j = i + 1; j < k; ++j) {
        Envelope env = envelopeOf(marking(static_cast<int>(i)));
        widen(env, marking(static_cast<int>(j)));
        conflict_[i][j] = conflict_[j][i] = !closed(env, within);
      }
  }

  // Parts (lists of cell indices) of the best partition found with fewer parts than the
  // bound, if any.
  std::optional<std::vector<std::vector<int>>> run() {
    search(0);
    return found_;
  }

 private:
  struct Part {
    Envelope env;
  };

  const Marking& marking(int local) const {
    return arr_.cells[static_cast<std::size_t>(white_[static_cast<std::size_t>(local)])].marking;
  }

  // Whether the envelope is the union of the group's cells inside it (`within`): every facet
  // of those cells that lies inside the envelope leads to a cell of the group.
  bool closed(const Envelope& env, std::vector<int>& within) const {
    within.clear();
    for (int l = 0; l < static_cast<int>(white_.size()); ++l)
      if (inside(env, marking(l))) within.push_back(l);
    for (int l : within) {
      const Cell& cell = arr_.cells[static_cast<std::size_t>(white_[static_cast<std::size_t>(l)])];
      for (std::size_t k = 0; k < cell.facets.size(); ++k) {
        if (isBelow(env.mask, cell.facets[k].plane)) continue;  // on the envelope's boundary
        const int across = cell.neighbours[k];
        if (across < 0 || groupOfCell_[static_cast<std::size_t>(across)] != group_) return false;
      }
    }
    return true;
  }

  // The envelope of part p with cell c, and the cells it gains; false when it is not valid or
  // takes a cell of another part.
  bool tryJoin(int p, int c, Envelope& env, std::vector<int>& gained) const {
    env = parts_[static_cast<std::size_t>(p)].env;
    widen(env, marking(c));
    std::vector<int> within;
    if (!closed(env, within)) return false;
    gained.clear();
    for (int l : within) {
      const int owner = assigned_[static_cast<std::size_t>(l)];
      if (owner >= 0 && owner != p) return false;
      if (owner < 0) gained.push_back(l);
    }
    return true;
  }

  // A lower bound on the parts of any completion: two cells whose envelope is not valid never
  // share a part (a larger envelope holds the smaller), so each cell that conflicts with a cell
  // of every open part needs a new part, and pairwise conflicting ones each their own.
  int lowerBound() const {
    const std::size_t k = white_.size();
    std::vector<int> orphans;
    std::vector<bool> blocked(parts_.size());
    for (std::size_t c = 0; c < k; ++c) {
      if (assigned_[c] >= 0) continue;
      std::fill(blocked.begin(), blocked.end(), false);
      std::size_t count = 0;
      for (std::size_t l = 0; l < k && count < parts_.size(); ++l) {
        const int owner = assigned_[l];
        if (owner < 0 || !conflict_[c][l] || blocked[static_cast<std::size_t>(owner)]) continue;
        blocked[static_cast<std::size_t>(owner)] = true;
        ++count;
      }
      if (count == parts_.size()) orphans.push_back(static_cast<int>(c));
    }
    std::vector<int> clique;
    for (int c : orphans)
      if (std::all_of(clique.begin(), clique.end(), [&](int q) {
            return conflict_[static_cast<std::size_t>(c)][static_cast<std::size_t>(q)];
          }))
        clique.push_back(c);
    return static_cast<int>(parts_.size() + clique.size());
  }

  void search(int next) {
    const int k = static_cast<int>(white_.size());
    while (next < k && assigned_[static_cast<std::size_t>(next)] >= 0) ++next;
    if (next == k) {
      if (static_cast<int>(parts_.size()) < best_) record();
      return;
    }
    if (static_cast<int>(parts_.size()) >= best_ || !budget_.spend()) return;
    if (lowerBound() >= best_) return;

    Envelope env;
    std::vector<int> gained;
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p) {
      if (!tryJoin(p, next, env, gained)) continue;
      const Envelope before = parts_[static_cast<std::size_t>(p)].env;
      parts_[static_cast<std::size_t>(p)].env = env;
      for (int l : gained) assigned_[static_cast<std::size_t>(l)] = p;
      const std::vector<int> undo = gained;
      search(next + 1);
      for (int l : undo) assigned_[static_cast<std::size_t>(l)] = -1;
      parts_[static_cast<std::size_t>(p)].env = before;
      if (budget_.cut() || static_cast<int>(parts_.size()) >= best_) return;
    }
    if (static_cast<int>(parts_.size()) + 1 >= best_) return;
    parts_.push_back({envelopeOf(marking(next))});
    assigned_[static_cast<std::size_t>(next)] = static_cast<int>(parts_.size()) - 1;
    search(next + 1);
    assigned_[static_cast<std::size_t>(next)] = -1;
    parts_.pop_back();
  }

  void record() {
    best_ = static_cast<int>(parts_.size());
    std::vector<std::vector<int>> parts(parts_.size());
    for (std::size_t l = 0; l < white_.size(); ++l)
      parts[static_cast<std::size_t>(assigned_[l])].push_back(white_[l]);
    found_ = std::move(parts);
  }

  const Arrangement& arr_;
  const std::vector<int>& groupOfCell_;
  int group_;
  int best_;
  Budget& budget_;
  std::vector<int> white_;
  std::vector<int> assigned_;
  std::vector<std::vector<bool>> conflict_;  // pairs of cells that no valid part holds both
  std::vector<Part> parts_;
  std::optional<std::vector<std::vector<int>>> found_;
};

Matrix hstackLogic(const Matrix& a, const Matrix& b) {
  if (a.size() == 0 && a.cols() == 0) return b;
  if (b.size() == 0 && b.cols() == 0) return a;
  if (a.rows() != b.rows()) throw Error(std::string(text::logicHeightsMismatch));
  Matrix m(a.rows(), a.cols() + b.cols());
  m << a, b;
  return m;
}

// The region of a part: its envelope's facets (the facets of its cells on the envelope's
// planes, one row per plane in plane order; the lowest region's own row where one of its
// regions states that facet), the dynamics of its lowest region and the logic columns of all
// its regions.
PwaRegion partRegion(const Arrangement& arr, const std::vector<PwaRegion>& regions,
                     const std::vector<int>& cells, Index nx) {
  Envelope env = envelopeOf(arr.cells[static_cast<std::size_t>(cells.front())].marking);
  std::set<int> owners;
  for (int c : cells) {
    widen(env, arr.cells[static_cast<std::size_t>(c)].marking);
    owners.insert(arr.cells[static_cast<std::size_t>(c)].region);
  }
  std::map<int, bool> rows;
  for (int c : cells)
    for (const Side& f : arr.cells[static_cast<std::size_t>(c)].facets)
      if (isBelow(env.mask, f.plane)) rows[f.plane] = f.below;
  Matrix H(static_cast<Index>(rows.size()), arr.dimension);
  Vector K(H.rows());
  Index i = 0;
  for (const auto& [plane, below] : rows) {
    const Hyperplane& h = arr.planes[static_cast<std::size_t>(plane)];
    H.row(i) = below ? h.a : RowVector(-h.a);
    K(i) = below ? h.b : -h.b;
    for (auto o = owners.rbegin(); o != owners.rend(); ++o)
      for (const auto& [side, row] : arr.ownRows[static_cast<std::size_t>(*o)])
        if (side.plane == plane && side.below == below) {
          H.row(i) = row.a;
          K(i) = row.b;
        }
    ++i;
  }
  PwaRegion r = regions[static_cast<std::size_t>(*owners.begin())];
  r.Hx = H.leftCols(nx);
  r.Hu = H.rightCols(H.cols() - nx);
  r.K = K;
  r.logic = Matrix();
  for (int o : owners) r.logic = hstackLogic(r.logic, regions[static_cast<std::size_t>(o)].logic);
  return r;
}

struct Item {
  int firstRegion;
  int firstCell;
  PwaRegion region;
};

}  // namespace

std::vector<int> dynamicsGroups(const std::vector<PwaRegion>& regions, double tighteps) {
  std::vector<int> group(regions.size(), -1);
  std::vector<int> leaders;
  for (std::size_t j = 0; j < regions.size(); ++j) {
    for (std::size_t g = 0; g < leaders.size() && group[j] < 0; ++g)
      if (sameDynamics(regions[static_cast<std::size_t>(leaders[g])], regions[j], tighteps))
        group[j] = static_cast<int>(g);
    if (group[j] < 0) {
      group[j] = static_cast<int>(leaders.size());
      leaders.push_back(static_cast<int>(j));
    }
  }
  return group;
}

OptimalMergeResult optimalMerge(Context& ctx, const PwaSystem& P, const ConversionOptions& options) {
  const Clock::time_point start = Clock::now();
  const std::optional<double> lpsolver = lpsolverCode(options.solver);
  if (!lpsolver) throw Error(format(text::unknownSolver, options.solver.c_str()));
  OptimalMergeResult res;
  GreedyMergeResult greedy = greedyMerge(ctx, P, options, false);
  const std::vector<int> group = dynamicsGroups(P.regions, options.tighteps);
  const int ngroups = group.empty() ? 0 : *std::max_element(group.begin(), group.end()) + 1;

  // A group keeps its greedy regions unless the search finds fewer; a greedy region that
  // joined regions of several groups ties those groups to the greedy result.
  std::vector<bool> keepGreedy(static_cast<std::size_t>(ngroups), false);
  std::vector<int> greedyCount(static_cast<std::size_t>(ngroups), 0);
  for (const auto& members : greedy.members) {
    std::set<int> gs;
    for (int m : members) gs.insert(group[static_cast<std::size_t>(m)]);
    ++greedyCount[static_cast<std::size_t>(*gs.begin())];
    if (gs.size() > 1)
      for (int g : gs) keepGreedy[static_cast<std::size_t>(g)] = true;
  }

  // Only a group the greedy merge left in two or more regions can get fewer.
  bool open = false;
  for (int g = 0; g < ngroups; ++g)
    open = open || (!keepGreedy[static_cast<std::size_t>(g)] && greedyCount[static_cast<std::size_t>(g)] > 1);
  if (!open) {
    res.P = std::move(greedy.P);
    res.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return res;
  }

  const Arrangement arr = buildArrangement(ctx, P.regions, options.tighteps, *lpsolver);
  std::vector<int> groupOfCell;
  for (const Cell& c : arr.cells) groupOfCell.push_back(group[static_cast<std::size_t>(c.region)]);
  std::vector<int> flat(static_cast<std::size_t>(ngroups), 0);
  for (std::size_t i = 0; i < P.regions.size(); ++i)
    if (!arr.solid[i]) ++flat[static_cast<std::size_t>(group[i])];

  Budget budget(options.mergenodes, options.mergetime, ctx.host());
  std::vector<std::vector<std::vector<int>>> improved(static_cast<std::size_t>(ngroups));
  for (int g = 0; g < ngroups; ++g) {
    ctx.reportProgress("merging", P.n(), ngroups - g);
    const std::size_t gi = static_cast<std::size_t>(g);
    const int bound = greedyCount[gi] - flat[gi];
    if (keepGreedy[gi] || bound <= 1) {
      keepGreedy[gi] = true;
      continue;
    }
    GroupSearch search(arr, groupOfCell, g, bound, budget);
    if (std::optional<std::vector<std::vector<int>>> parts = search.run())
      improved[gi] = std::move(*parts);
    else
      keepGreedy[gi] = true;
  }

  std::vector<Item> items;
  for (std::size_t k = 0; k < greedy.members.size(); ++k) {
    const int first = greedy.members[k].front();
    if (keepGreedy[static_cast<std::size_t>(group[static_cast<std::size_t>(first)])])
      items.push_back({first, -1, std::move(greedy.P.regions[k])});
  }
  const Index nx = P.dims ? P.dims->nx : (P.regions.empty() ? 0 : P.regions[0].Hx.cols());
  for (int g = 0; g < ngroups; ++g) {
    if (keepGreedy[static_cast<std::size_t>(g)]) continue;
    for (const auto& cells : improved[static_cast<std::size_t>(g)]) {
      PwaRegion r = partRegion(arr, P.regions, cells, nx);
      items.push_back({arr.cells[static_cast<std::size_t>(cells.front())].region, cells.front(),
                       std::move(r)});
    }
    for (std::size_t i = 0; i < P.regions.size(); ++i)
      if (group[i] == g && !arr.solid[i]) items.push_back({static_cast<int>(i), -1, P.regions[i]});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.firstRegion != b.firstRegion ? a.firstRegion < b.firstRegion
                                          : a.firstCell < b.firstCell;
  });

  res.P.dims = P.dims;
  for (Item& it : items) res.P.regions.push_back(std::move(it.region));
  res.cutShort = budget.cut();
  res.nodes = budget.nodes();
  res.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return res;
}

}  // namespace tessela
