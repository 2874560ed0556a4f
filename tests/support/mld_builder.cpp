/*
 * Collects a model as linear expressions and writes it out as MLD matrices. The logical and
 * product methods each number a new delta or z and add rows e <= 0 that tie it to their arguments,
 * with big-M constants taken from the interval of the expression over the box. The updates are
 * kept per state, and build() spreads rows and updates over the matrices by the kind and index of
 * each term.
 */
#include "support/mld_builder.h"

#include <algorithm>
#include <stdexcept>

namespace tessela::testing {

// Terms are appended, not combined, so a variable may occur twice; build() adds such coefficients
// up.
Lin operator+(Lin a, const Lin& b) {
  a.terms.insert(a.terms.end(), b.terms.begin(), b.terms.end());
  a.constant += b.constant;
  return a;
}

Lin operator*(double s, Lin a) {
  for (Lin::Term& t : a.terms) t.coef *= s;
  a.constant *= s;
  return a;
}

Lin operator-(Lin a, const Lin& b) { return std::move(a) + (-1.0) * b; }
Lin operator+(Lin a, double c) {
  a.constant += c;
  return a;
}
Lin operator-(Lin a, double c) { return std::move(a) + (-c); }
Lin constant(double c) { return Lin{{}, c}; }

MldBuilder::MldBuilder(int nxr, int nxb, int nur, int nub, Vector xmax, Vector umax)
    : nxr_(nxr), nxb_(nxb), nur_(nur), nub_(nub), xmax_(std::move(xmax)),
      umax_(std::move(umax)), next_(static_cast<std::size_t>(nxr + nxb)) {}

Lin MldBuilder::x(int i) const { return Lin{{{Lin::Kind::X, i, 1.0}}, 0}; }
Lin MldBuilder::u(int i) const { return Lin{{{Lin::Kind::U, i, 1.0}}, 0}; }

Lin MldBuilder::newDelta() { return Lin{{{Lin::Kind::D, nd_++, 1.0}}, 0}; }

// Interval of e over the box; binary variables and deltas range over [0, 1].
std::pair<double, double> MldBuilder::range(const Lin& e) const {
  // Each term adds its own extremes: 2 x - 1 with |x| <= 5 gives [-11, 9]. A repeated variable
  // counts as independent, so x - x gives [-10, 10], wider than needed but still a valid bound.
  double lo = e.constant, hi = e.constant;
  for (const Lin::Term& t : e.terms) {
    double a = 0, b = 1;
    if (t.kind == Lin::Kind::X && t.index < nxr_) a = -xmax_(t.index), b = xmax_(t.index);
    if (t.kind == Lin::Kind::U && t.index < nur_) a = -umax_(t.index), b = umax_(t.index);
    if (t.kind == Lin::Kind::Z) throw std::logic_error("no bound on z");
    lo += std::min(t.coef * a, t.coef * b);
    hi += std::max(t.coef * a, t.coef * b);
  }
  return {lo, hi};
}

// For g = x on [-10, 10] the rows are 10 d - x - 10 <= 0 and x - (10 + gap) d + gap <= 0. Between
// -gap and 0 neither value of d fits, so the model has no solution there; with gap 0 both fit at g
// = 0.
Lin MldBuilder::indicator(const Lin& g, double gap) {
  const auto [m, M] = range(g);
  const Lin d = newDelta();
  require((-m) * d - g + m);  // d = 1 -> g >= 0
  require(g - (M + gap) * d + gap);  // d = 0 -> g <= -gap
  return d;
}

// With b = 0 the first two rows force z = 0 and the others are slack by the bounds of g; with b =
// 1 the last two force z = g.
Lin MldBuilder::product(const Lin& b, const Lin& g) {
  const auto [m, M] = range(g);
  const Lin z{{{Lin::Kind::Z, nz_++, 1.0}}, 0};
  require(z - M * b);
  require(m * b - z);
  require(z - g - m * b + m);
  require(g - z + M * b - M);
  return z;
}

// The arguments may be expressions such as 1 - d, as long as they take only the values 0 and 1.
// For a = b = 1 the last row reads 1 - d <= 0, so d = 1.
Lin MldBuilder::both(const Lin& a, const Lin& b) {
  const Lin d = newDelta();
  require(d - a);
  require(d - b);
  require(a + b - d - 1);
  return d;
}

Lin MldBuilder::either(const Lin& a, const Lin& b) {
  const Lin d = newDelta();
  require(a - d);
  require(b - d);
  require(d - a - b);
  return d;
}

void MldBuilder::require(const Lin& e) { rows_.push_back(e); }

// A second call for the same state replaces the first, and a state without a call gets a zero
// update. Offsets have to enter through a delta or z.
void MldBuilder::next(int i, const Lin& e) {
  if (e.constant != 0) throw std::logic_error("an MLD update has no constant");
  next_.at(static_cast<std::size_t>(i)) = e;
}

MldSystem MldBuilder::build() const {
  MldSystem S;
  S.nxr = nxr_, S.nxb = nxb_, S.nx = nxr_ + nxb_;
  S.nur = nur_, S.nub = nub_, S.nu = nur_ + nub_;
  S.nd = nd_, S.nz = nz_, S.ne = static_cast<int>(rows_.size());
  S.A = Matrix::Zero(S.nx, S.nx);
  S.B1 = Matrix::Zero(S.nx, S.nu);
  S.B2 = Matrix::Zero(S.nx, S.nd);
  S.B3 = Matrix::Zero(S.nx, S.nz);
  for (int i = 0; i < S.nx; ++i)
    for (const Lin::Term& t : next_[static_cast<std::size_t>(i)].terms) {
      Matrix& M = t.kind == Lin::Kind::X ? S.A
                  : t.kind == Lin::Kind::U ? S.B1
                  : t.kind == Lin::Kind::D ? S.B2
                                           : S.B3;
      M(i, t.index) += t.coef;
    }
  // e <= 0 reads E2 d + E3 z - E1 u - E4 x <= -constant.
  S.E1 = Matrix::Zero(S.ne, S.nu);
  S.E2 = Matrix::Zero(S.ne, S.nd);
  S.E3 = Matrix::Zero(S.ne, S.nz);
  S.E4 = Matrix::Zero(S.ne, S.nx);
  S.E5 = Vector::Zero(S.ne);
  for (int r = 0; r < S.ne; ++r) {
    const Lin& e = rows_[static_cast<std::size_t>(r)];
    // The row 10 d - x - 10 <= 0 becomes E2 = 10, E4 = 1, E5 = 10, that is 10 d <= x + 10.
    for (const Lin::Term& t : e.terms) {
      switch (t.kind) {
        case Lin::Kind::X: S.E4(r, t.index) -= t.coef; break;
        case Lin::Kind::U: S.E1(r, t.index) -= t.coef; break;
        case Lin::Kind::D: S.E2(r, t.index) += t.coef; break;
        case Lin::Kind::Z: S.E3(r, t.index) += t.coef; break;
      }
    }
    S.E5(r) = 0.0 - e.constant;  // never -0
  }
  return S;
}

}  // namespace tessela::testing
