// Affine forms c + sum a_v v over the scalar variables of a model (ids), and their range over a
// box by interval arithmetic.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tessela::lang {

struct Affine {
  double c = 0;
  std::vector<std::pair<int, double>> terms;  // by increasing id, no zero coefficient

  static Affine constant(double v) { return Affine{v, {}}; }
  static Affine variable(int id, double coef = 1) { return coef == 0 ? Affine{} : Affine{0, {{id, coef}}}; }
  bool isConstant() const { return terms.empty(); }
  double coef(int id) const;
  friend bool operator==(const Affine&, const Affine&) = default;
};

// a + s b
Affine combine(const Affine& a, const Affine& b, double s = 1);
Affine scaled(const Affine& a, double s);

struct Interval {
  double lo, hi;
};

// The least and largest value of f where every v lies in bounds(v) (+-Inf allowed). `culprit`
// gets the first id whose infinite bound makes an end infinite, -1 when both ends are finite.
Interval range(const Affine& f, const std::function<Interval(int)>& bounds, int* culprit = nullptr);

}  // namespace tessela::lang
