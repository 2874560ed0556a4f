// Random small models (bounds, AD thresholds, DA branches, logic formulas, Boolean MUST): at
// every point of a grid and every value of the Boolean inputs, the compiled rows must admit
// exactly the (delta, z) that the text defines: the text's own values satisfy every row, z is
// pinned to its value, and every other delta is cut off.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "tessela/hysdel.h"

namespace tessela {
namespace {

// A formula over the Boolean inputs b1.. and the AD binaries d1.., as text and as a function.
struct Formula {
  std::string text;
  std::function<bool(const std::vector<bool>&, const std::vector<bool>&)> eval;  // (b, d)
};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // Quarters, so that the text holds the number exactly.
  double number(int lo, int hi) { return std::uniform_int_distribution<int>(4 * lo, 4 * hi)(rng_) / 4.0; }

  Formula formula(int depth, int nb, int nd) {
    if (depth == 0 || pick(3) == 0) {
      const bool input = nd == 0 || pick(2) == 0;
      const int k = pick(input ? nb : nd);
      const std::string name = (input ? "b" : "d") + std::to_string(k + 1);
      return {name, [=](const auto& b, const auto& d) { return input ? b[k] : d[k]; }};
    }
    const int op = pick(6);
    Formula a = formula(depth - 1, nb, nd);
    if (op == 0) return {"~(" + a.text + ")", [=](const auto& b, const auto& d) { return !a.eval(b, d); }};
    Formula c = formula(depth - 1, nb, nd);
    static const char* ops[] = {"", "&", "|", "->", "<-", "<->"};
    auto f = [=](const auto& b, const auto& d) {
      const bool x = a.eval(b, d), y = c.eval(b, d);
      switch (op) {
        case 1: return x && y;
        case 2: return x || y;
        case 3: return !x || y;
        case 4: return x || !y;
        default: return x == y;
      }
    };
    return {"(" + a.text + ") " + ops[op] + " (" + c.text + ")", f};
  }

 private:
  std::mt19937 rng_;
};

std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

struct Affine {
  double c = 0;
  std::vector<double> a;  // over the reals [x..., u]
  std::string text(const std::vector<std::string>& names) const {
    std::string t = num(c);
    for (std::size_t k = 0; k < a.size(); ++k)
      if (a[k] != 0) t += " + " + num(a[k]) + "*" + names[k];
    return t;
  }
  double at(const std::vector<double>& r) const {
    double v = c;
    for (std::size_t k = 0; k < a.size(); ++k) v += a[k] * r[k];
    return v;
  }
};

struct Model {
  std::string text;
  std::vector<std::pair<double, double>> box;  // of the reals x..., u
  int nx = 0, nb = 0;
  std::vector<Affine> adF;      // d_i = [adF_i(r) <= 0] or [< 0]
  std::vector<bool> adStrict;
  std::vector<Formula> daCond;  // z_j = daCond ? g1 : g2
  std::vector<Affine> daThen, daElse;
  std::vector<Formula> logic;   // e_k = logic_k
  std::optional<Formula> must;
};

Model generate(unsigned seed) {
  Generator g(seed);
  Model m;
  m.nx = 1 + g.pick(2);
  m.nb = 1 + g.pick(2);
  std::vector<std::string> names;
  std::string states, inputs;
  for (int i = 0; i < m.nx + 1; ++i) {
    const double lo = g.number(-6, 0), hi = lo + 0.5 + g.number(0, 6);
    m.box.emplace_back(lo, hi);
    const std::string name = i < m.nx ? "x" + std::to_string(i + 1) : "u";
    names.push_back(name);
    (i < m.nx ? states : inputs) += "REAL " + name + " [" + num(lo) + ", " + num(hi) + "]; ";
  }
  for (int k = 0; k < m.nb; ++k) inputs += "BOOL b" + std::to_string(k + 1) + "; ";
  auto affine = [&] {
    Affine f;
    f.c = g.number(-3, 3);
    for (std::size_t k = 0; k < names.size(); ++k) f.a.push_back(g.pick(2) ? g.number(-2, 2) : 0);
    return f;
  };
  const int nd = 1 + g.pick(3), nz = 1 + g.pick(2), ne = g.pick(2);
  std::string aux = "BOOL", ad, da, logic;
  for (int i = 0; i < nd; ++i) {
    aux += std::string(i ? "," : "") + " d" + std::to_string(i + 1);
    Affine f = affine();
    f.a[g.pick(static_cast<int>(f.a.size()))] = g.pick(2) ? 1 : -0.5;
    const bool ge = g.pick(2), strict = g.pick(4) == 0;
    const double c = g.number(-2, 2);
    // The text writes "f op c"; the model keeps F with d = [F <= 0] (or < 0).
    Affine F = f;
    F.c -= c;
    if (ge) {
      for (double& a : F.a) a = -a;
      F.c = -F.c;
    }
    m.adF.push_back(F);
    m.adStrict.push_back(strict);
    ad += "d" + std::to_string(i + 1) + " = " + f.text(names) + (ge ? (strict ? " > " : " >= ") : (strict ? " < " : " <= ")) +
          num(c) + "; ";
  }
  for (int k = 0; k < ne; ++k) {
    aux += ", e" + std::to_string(k + 1);
    m.logic.push_back(g.formula(2, m.nb, nd));
    logic += "e" + std::to_string(k + 1) + " = " + m.logic.back().text + "; ";
  }
  aux += "; REAL";
  for (int j = 0; j < nz; ++j) {
    aux += std::string(j ? "," : "") + " z" + std::to_string(j + 1);
    m.daCond.push_back(g.formula(g.pick(3), m.nb, nd));
    m.daThen.push_back(affine());
    const bool hasElse = g.pick(3) != 0;
    m.daElse.push_back(hasElse ? affine() : Affine{0, std::vector<double>(names.size(), 0)});
    da += "z" + std::to_string(j + 1) + " = {IF " + m.daCond.back().text + " THEN " + m.daThen.back().text(names) +
          (hasElse ? " ELSE " + m.daElse.back().text(names) : "") + "}; ";
  }
  std::string cont;
  for (int i = 0; i < m.nx; ++i) cont += "x" + std::to_string(i + 1) + " = 0.5*x" + std::to_string(i + 1) + " + z1; ";
  std::string must;
  if (g.pick(3) == 0) {
    m.must = g.formula(2, m.nb, nd);
    must = "MUST { " + m.must->text + "; }";
  }
  m.text = "SYSTEM r { INTERFACE { STATE { " + states + "} INPUT { " + inputs + "} }\n"
           "IMPLEMENTATION { AUX { " + aux + "; }\n AD { " + ad + "}\n DA { " + da + "}\n" +
           (logic.empty() ? "" : " LOGIC { " + logic + "}\n") + " CONTINUOUS { " + cont + "}\n " + must + " } }";
  return m;
}

// At one point: the z interval each row leaves for delta, or a row broken by more than tol.
bool admits(const MldSystem& S, const Vector& x, const Vector& u, const Vector& d, std::vector<double>& zlo,
            std::vector<double>& zhi, double tol) {
  zlo.assign(S.nz, -INFINITY);
  zhi.assign(S.nz, INFINITY);
  const Vector rhs = S.E1 * u + S.E4 * x + S.E5 - S.E2 * d;
  for (int i = 0; i < S.ne; ++i) {
    int col = -1;
    for (int j = 0; j < S.nz; ++j)
      if (S.E3(i, j) != 0) {
        EXPECT_EQ(col, -1) << "a row couples two z";
        col = j;
      }
    if (col < 0) {
      if (rhs(i) < -tol) return false;
      continue;
    }
    const double a = S.E3(i, col), r = rhs(i) / a;
    if (a > 0) zhi[col] = std::min(zhi[col], r + tol / a);
    else zlo[col] = std::max(zlo[col], r + tol / a);
  }
  for (int j = 0; j < S.nz; ++j)
    if (zlo[j] > zhi[j]) return false;
  return true;
}

TEST(RandomModels, RowsAdmitExactlyWhatTheTextDefines) {
  constexpr double tol = 1e-7, margin = 1e-3;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    const Model m = generate(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + m.text);
    HysdelModel c;
    ASSERT_NO_THROW(c = compileHysdelText(m.text)) << m.text;
    const MldSystem& S = c.S;
    const int nd = static_cast<int>(m.adF.size()), ne = static_cast<int>(m.logic.size());
    const int grid = 5, nreal = m.nx + 1;
    int checked = 0;
    for (int p = 0; p < std::pow(grid, nreal) * (1 << m.nb); ++p) {
      std::vector<double> r(nreal);
      int rest = p;
      for (int k = 0; k < nreal; ++k, rest /= grid) {
        const auto [lo, hi] = m.box[k];
        r[k] = lo + (hi - lo) * (rest % grid) / (grid - 1);
      }
      std::vector<bool> b(m.nb);
      for (int k = 0; k < m.nb; ++k, rest /= 2) b[k] = rest % 2;
      // The text's meaning; points within `margin` of an AD threshold are left out.
      std::vector<bool> d(nd);
      bool nearThreshold = false;
      for (int i = 0; i < nd; ++i) {
        const double F = m.adF[i].at(r);
        nearThreshold = nearThreshold || std::abs(F) < margin;
        d[i] = m.adStrict[i] ? F < 0 : F <= 0;
      }
      if (nearThreshold) continue;
      const bool mustHold = !m.must || m.must->eval(b, d);
      std::vector<double> z;
      for (std::size_t j = 0; j < m.daCond.size(); ++j)
        z.push_back(m.daCond[j].eval(b, d) ? m.daThen[j].at(r) : m.daElse[j].at(r));
      Vector x(m.nx), u(1 + m.nb);
      for (int k = 0; k < m.nx; ++k) x(k) = r[k];
      u(0) = r[m.nx];
      for (int k = 0; k < m.nb; ++k) u(1 + k) = b[k];
      // Every value of the binaries: the text's (with the made ones free) must be the only one.
      int admitted = 0;
      for (int v = 0; v < (1 << S.nd); ++v) {
        Vector dv(S.nd);
        for (int k = 0; k < S.nd; ++k) dv(k) = (v >> k) & 1;
        std::vector<double> zlo, zhi;
        if (!admits(S, x, u, dv, zlo, zhi, tol)) continue;
        ++admitted;
        for (int i = 0; i < nd; ++i) ASSERT_EQ(dv(i) != 0, d[i]) << "d" << i + 1 << " at point " << p;
        for (int k = 0; k < ne; ++k)
          ASSERT_EQ(dv(nd + k) != 0, m.logic[k].eval(b, d)) << "e" << k + 1 << " at point " << p;
        for (std::size_t j = 0; j < z.size(); ++j) {
          ASSERT_LE(zlo[j], z[j] + 1e-6) << "z" << j + 1;
          ASSERT_GE(zhi[j], z[j] - 1e-6) << "z" << j + 1;
          ASSERT_LE(zhi[j] - zlo[j], 1e-5) << "z" << j + 1 << " is not pinned";
        }
      }
      ASSERT_EQ(admitted, mustHold ? 1 : 0) << "at point " << p;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

}  // namespace
}  // namespace tessela
