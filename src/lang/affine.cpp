/*
 * Adds and scales affine forms through term lists sorted by id, and bounds a form over a box;
 * combine() merges two such lists in one pass, so it needs both inputs sorted and gives a sorted
 * result.
 */
#include "lang/affine.h"

#include <cmath>

namespace tessela::lang {

double Affine::coef(int id) const {
  for (const auto& [v, a] : terms)
    if (v == id) return a;
  return 0;
}

Affine combine(const Affine& a, const Affine& b, double s) {
  Affine r{a.c + s * b.c, {}};
  r.terms.reserve(a.terms.size() + b.terms.size());
  std::size_t i = 0, j = 0;
  while (i < a.terms.size() || j < b.terms.size()) {
    if (j == b.terms.size() || (i < a.terms.size() && a.terms[i].first < b.terms[j].first)) {
      r.terms.push_back(a.terms[i++]);
    } else if (i == a.terms.size() || b.terms[j].first < a.terms[i].first) {
      if (const double v = s * b.terms[j].second; v != 0) r.terms.emplace_back(b.terms[j].first, v);
      ++j;
    } else {
      // Terms that cancel are left out, so that isConstant() and == can go by the list alone: x1 +
      // 2 x2 minus 2 x2 leaves only x1.
      if (const double v = a.terms[i].second + s * b.terms[j].second; v != 0)
        r.terms.emplace_back(a.terms[i].first, v);
      ++i;
      ++j;
    }
  }
  return r;
}

Affine scaled(const Affine& a, double s) {
  if (s == 0) return Affine{};
  Affine r = a;
  r.c *= s;
  for (auto& t : r.terms) t.second *= s;
  return r;
}

Interval range(const Affine& f, const std::function<Interval(int)>& bounds, int* culprit) {
  Interval r{f.c, f.c};
  if (culprit) *culprit = -1;
  for (const auto& [v, a] : f.terms) {
    const Interval b = bounds(v);
    // A negative coefficient swaps the ends: -2 v over [1, 3] gives [-6, -2].
    const double lo = a > 0 ? a * b.lo : a * b.hi;
    const double hi = a > 0 ? a * b.hi : a * b.lo;
    if (culprit && *culprit < 0 && (std::isinf(lo) || std::isinf(hi))) *culprit = v;
    r.lo += lo;
    r.hi += hi;
  }
  return r;
}

}  // namespace tessela::lang
