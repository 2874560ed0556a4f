/*
 * Turns the translated rows and equations into the matrices of the MLD record. assemble() first
 * adds a constant aux if some state update needs one, then builds a Layout, which gives the
 * scalars their group and column, and through it fills the constraint rows, the update and output
 * equations, and the bounds and names. Because all of them use the same Layout, column k of a
 * matrix and entry k of a bound or name list mean the same scalar. It reads rows_, madeRows_,
 * updates_ and outputs_, so the items must be translated before.
 */
#include <set>

#include "lang/compiler.h"

namespace tessela::lang {

namespace {

enum Group { X, U, Y, D, Z, None };

// Real part first, then Boolean, each in creation order (user declarations, then made ones).
struct Layout {
  std::vector<Group> group;
  std::vector<int> column;
  std::vector<int> order[5];
  int real[5] = {0, 0, 0, 0, 0};

  explicit Layout(const std::vector<Scalar>& scalars) : group(scalars.size(), None), column(scalars.size(), -1) {
    auto groupOf = [](const Scalar& s) {
      switch (s.kind) {
        case VarKind::State: return X;
        case VarKind::Input: return U;
        case VarKind::Output: return Y;
        case VarKind::Aux: return s.sort == Sort::Bool ? D : Z;
        default: return None;
      }
    };
    // The outer loop over the sorts puts the real scalars of a group before its Boolean ones:
    // states declared as real, Boolean, real get columns 0, 2, 1, and real[X] is 2.
    for (Sort sort : {Sort::Real, Sort::Bool})
      for (int id = 0; id < static_cast<int>(scalars.size()); ++id) {
        const Group g = groupOf(scalars[id]);
        if (g == None || scalars[id].sort != sort) continue;
        group[id] = g;
        column[id] = static_cast<int>(order[g].size());
        order[g].push_back(id);
        if (sort == Sort::Real) ++real[g];
      }
  }
  int size(Group g) const { return static_cast<int>(order[g].size()); }
};

}  // namespace

HysdelModel Compiler::assemble() {
  // A constant in a state update becomes the column of a real aux held at 1 by two rows.
  bool affineUpdate = false;
  for (const auto& [x, f] : updates_) affineUpdate = affineUpdate || f.c != 0;
  int one = -1;
  if (affineUpdate) {
    one = symbols_.addScalar(Scalar{"z:1", VarKind::Aux, Sort::Real, {1, 1}, true, -1});
    madeRows_.push_back(Affine{-1, {{one, 1}}});
    madeRows_.push_back(Affine{1, {{one, -1}}});
  }
  // Built after the constant aux is added, since Layout sizes its tables by the scalars present
  // and a later one would have no column.
  const Layout L(symbols_.scalars);
  HysdelModel m;
  m.name = program_.name;
  m.eps = options_.eps;
  MldSystem& S = m.S;
  S.nx = L.size(X);
  S.nxr = L.real[X];
  S.nxb = S.nx - S.nxr;
  S.nu = L.size(U);
  S.nur = L.real[U];
  S.nub = S.nu - S.nur;
  m.ny = L.size(Y);
  m.nyr = L.real[Y];
  m.nyb = m.ny - m.nyr;
  S.nd = L.size(D);
  S.nz = L.size(Z);

  // Rows in order, without exact repeats and without rows that hold everywhere (0 <= c).
  std::vector<const Affine*> rows;
  std::set<std::pair<std::vector<std::pair<int, double>>, double>> seen;
  for (const std::vector<Affine>* block : {&rows_, &madeRows_})
    for (const Affine& r : *block) {
      // A row without terms but with c > 0 can never hold; it is kept, so the record stays
      // infeasible as the model is.
      if (r.terms.empty() && r.c <= 0) continue;
      if (seen.emplace(r.terms, r.c).second) rows.push_back(&r);
    }
  S.ne = static_cast<int>(rows.size());
  S.E1 = Matrix::Zero(S.ne, S.nu);
  S.E2 = Matrix::Zero(S.ne, S.nd);
  S.E3 = Matrix::Zero(S.ne, S.nz);
  S.E4 = Matrix::Zero(S.ne, S.nx);
  S.E5 = Vector::Zero(S.ne);
  for (int i = 0; i < S.ne; ++i) {
    // a'v + c <= 0 in the record's form E2 d + E3 z <= E1 u + E4 x + E5.
    for (const auto& [v, a] : rows[i]->terms) {
      const int c = L.column[v];
      switch (L.group[v]) {
        // x and u move to the right side and change sign, d and z stay on the left: 2 x - u + 3 <=
        // 0 gives E4 = -2, E1 = 1 and E5 = -3.
        case X: S.E4(i, c) = -a; break;
        case U: S.E1(i, c) = -a; break;
        case D: S.E2(i, c) = a; break;
        case Z: S.E3(i, c) = a; break;
        default: break;
      }
    }
    S.E5(i) = -rows[i]->c;
  }

  auto fill = [&](const std::map<int, Affine>& equations, Group lhs, Matrix& A, Matrix& B1, Matrix& B2,
                  Matrix& B3, Vector* B5) {
    const int n = L.size(lhs);
    A = Matrix::Zero(n, S.nx);
    B1 = Matrix::Zero(n, S.nu);
    B2 = Matrix::Zero(n, S.nd);
    B3 = Matrix::Zero(n, S.nz);
    if (B5) *B5 = Vector::Zero(n);
    for (int r = 0; r < n; ++r) {
      // at() throws for a state or output without an equation, so each must have one by now.
      const Affine& f = equations.at(L.order[lhs][r]);
      for (const auto& [v, a] : f.terms) {
        const int c = L.column[v];
        switch (L.group[v]) {
          case X: A(r, c) = a; break;
          case U: B1(r, c) = a; break;
          case D: B2(r, c) = a; break;
          case Z: B3(r, c) = a; break;
          default: break;
        }
      }
      // Outputs have the constant vector D5, updates have none: in x+ = 2 u + 3 the 3 goes to B3
      // in the column of `one`, which exists whenever an update has a nonzero constant.
      if (B5) (*B5)(r) = f.c;
      else if (f.c != 0) B3(r, L.column[one]) = f.c;
    }
  };
  fill(updates_, X, S.A, S.B1, S.B2, S.B3, nullptr);
  fill(outputs_, Y, m.C, m.D1, m.D2, m.D3, &m.D5);

  auto boundsOf = [&](Group g, Vector& lo, Vector& hi, std::vector<std::string>& names) {
    const int n = L.size(g);
    lo.resize(n);
    hi.resize(n);
    for (int k = 0; k < n; ++k) {
      const int id = L.order[g][k];
      // A z takes the interval bounds() works out for it, the other groups the one stored with the
      // scalar.
      const Interval b = g == Z ? bounds(id) : symbols_.scalars[id].bounds;
      lo(k) = b.lo;
      hi(k) = b.hi;
      names.push_back(symbols_.scalars[id].name);
    }
  };
  boundsOf(X, m.xl, m.xu, m.names.x);
  boundsOf(U, m.ul, m.uu, m.names.u);
  boundsOf(Y, m.yl, m.yu, m.names.y);
  boundsOf(D, m.dl, m.du, m.names.d);
  boundsOf(Z, m.zl, m.zu, m.names.z);
  return m;
}

}  // namespace tessela::lang
