// Builds an MLD system from logical and product statements with the usual big-M rows:
// d = [g >= 0], z = b * g, d = a and b, d = a or b, over the box of the states and inputs.
#pragma once

#include <utility>
#include <vector>

#include "hostapi/linalg.h"
#include "model/mld.h"

namespace tessela::testing {

// A linear expression in the variables of the MLD plus a constant.
struct Lin {
  enum class Kind { X, U, D, Z };
  struct Term {
    Kind kind;
    int index;
    double coef;
  };
  std::vector<Term> terms;
  double constant = 0;
};

Lin operator+(Lin a, const Lin& b);
Lin operator-(Lin a, const Lin& b);
Lin operator*(double s, Lin a);
Lin operator+(Lin a, double c);
Lin operator-(Lin a, double c);
Lin constant(double c);

class MldBuilder {
 public:
  // Real parts first: x = [xr; xb], u = [ur; ub]; the box |x| <= xmax, |u| <= umax bounds the
  // real parts, binary parts range over [0, 1].
  MldBuilder(int nxr, int nxb, int nur, int nub, Vector xmax, Vector umax);

  Lin x(int i) const;
  Lin u(int i) const;

  // A new delta with d = 1 exactly when g >= 0 and d = 0 when g <= -gap.
  Lin indicator(const Lin& g, double gap = 1e-4);
  // A new z equal to b * g, b a binary variable (delta, binary state or binary input).
  Lin product(const Lin& b, const Lin& g);
  Lin both(const Lin& a, const Lin& b);    // new delta = a and b
  Lin either(const Lin& a, const Lin& b);  // new delta = a or b
  // The row e <= 0.
  void require(const Lin& e);
  // x_i(k+1) = e; e has no constant.
  void next(int i, const Lin& e);

  MldSystem build() const;

 private:
  std::pair<double, double> range(const Lin& e) const;
  Lin newDelta();

  int nxr_, nxb_, nur_, nub_;
  Vector xmax_, umax_;
  int nd_ = 0, nz_ = 0;
  std::vector<Lin> rows_;
  std::vector<Lin> next_;
};

}  // namespace tessela::testing
