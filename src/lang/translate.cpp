/*
 * Turns the items of a model into inequality rows (an affine form <= 0), state updates and outputs
 * over numbered scalars. FOR loops are first unrolled into instances; define() then ties each
 * left-side scalar to its instance, evaluateParts() stores the evaluated right side under the same
 * index, and translate() emits the result. requireDefinitions() and checkLoops() must pass before
 * bounds() or translate() run, since these look definitions up and follow them recursively.
 * Translation may add binaries, which share one numbering with the declared scalars and whose
 * defining rows are kept apart in madeRows_.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

#include "lang/compiler.h"
#include "lang/numbers.h"

namespace tessela::lang {

namespace {

bool isRelation(Op op) { return op == Op::Le || op == Op::Ge || op == Op::Lt || op == Op::Gt || op == Op::Eq; }

// An empty sort accepts both REAL and BOOL, as an output does.
struct Expected {
  VarKind kind;
  std::optional<Sort> sort;
  const char* text;
};

Expected expectedLhs(Section s) {
  switch (s) {
    case Section::AD: return {VarKind::Aux, Sort::Bool, "a BOOL declared in AUX"};
    case Section::LOGIC: return {VarKind::Aux, Sort::Bool, "a BOOL declared in AUX"};
    case Section::DA: return {VarKind::Aux, Sort::Real, "a REAL declared in AUX"};
    case Section::LINEAR: return {VarKind::Aux, Sort::Real, "a REAL declared in AUX"};
    case Section::CONTINUOUS: return {VarKind::State, Sort::Real, "a REAL state"};
    case Section::AUTOMATA: return {VarKind::State, Sort::Bool, "a BOOL state"};
    default: return {VarKind::Output, std::nullopt, "an output"};
  }
}

const char* article(Section s) {
  return s == Section::AD || s == Section::AUTOMATA || s == Section::OUTPUT ? "an " : "a ";
}

// A key that two formulas share exactly when they are written alike.
void keyOf(const FormulaPtr& f, std::string& out) {
  switch (f->kind) {
    case Formula::Const: out += f->value ? "T" : "F"; return;
    case Formula::Var: out += "v" + std::to_string(f->var); return;
    case Formula::Not: out += "~"; keyOf(f->args[0], out); return;
    default:
      // The operator comes first and brackets close it, so different trees get different keys.
      // Order counts: v1 & v2 gives "&(v1,v2)" and v2 & v1 gives "&(v2,v1)", hence two binaries.
      out += f->kind == Formula::And ? "&(" : "|(";
      keyOf(f->args[0], out);
      out += ",";
      keyOf(f->args[1], out);
      out += ")";
  }
}

void formulaVars(const FormulaPtr& f, std::vector<int>& out) {
  if (f->kind == Formula::Var) out.push_back(f->var);
  for (const FormulaPtr& a : f->args) formulaVars(a, out);
}

void affineVars(const Affine& a, std::vector<int>& out) {
  for (const auto& [v, c] : a.terms) out.push_back(v);
}

}  // namespace

// Nested loops recurse with a copy of env that holds one more index, so instances come in the
// order of the unrolled text: two items under i = 1, 2 give both items for i = 1, then both for i
// = 2. Instances point to the items, which must therefore outlive them and not move.
void Compiler::expand(const std::vector<Item>& items, const Env& env) {
  for (const Item& it : items) {
    if (!it.isFor) {
      instances_.push_back(Instance{&it, env, {}});
      continue;
    }
    // env holds only the indices of the enclosing loops, so loops that follow one another may
    // share an index name while nested ones may not.
    if (symbols_.variableIndex.count(it.var) || symbols_.parameters.count(it.var) || env.count(it.var))
      fail(it.at, "the loop index '" + it.var + "' hides a name declared before");
    for (double v : eval_.constants(it.range, env, "the range of a FOR loop")) {
      if (v != std::floor(v)) fail(it.range->at, "a FOR loop runs over whole numbers, not " + numberText(v));
      Env inner = env;
      inner[it.var] = v;
      expand(it.body, inner);
    }
  }
}

// The left side's scalars, checked against the section, and their definitions.
void Compiler::define(int i) {
  Instance& in = instances_[i];
  const Item& it = *in.item;
  if (!it.lhs) return;
  in.lhs = eval_.reference(it.lhs, in.env);
  const Expected want = expectedLhs(it.section);
  for (std::size_t k = 0; k < in.lhs.size(); ++k) {
    const int id = in.lhs[k];
    const Scalar& s = symbols_.scalars[id];
    if (s.kind != want.kind || (want.sort && s.sort != *want.sort))
      fail(it.lhs->at, std::string(article(it.section)) + sectionName(it.section) + " item defines " + want.text +
                           "; " + describe(id) + " is not one");
    // emplace keeps the earlier entry, so a scalar met again, in another item, another round of a
    // loop or the same left side, is reported with the line of its first definition. The stored
    // element k later picks the matching part of the right side.
    const auto [d, fresh] = definitions_.emplace(id, Definition{i, static_cast<int>(k)});
    if (!fresh) {
      const Location first = instances_[d->second.instance].item->at;
      const std::string where = " (first at line " + std::to_string(first.line) + ")";
      if (s.kind == VarKind::State) fail(it.lhs->at, "the state '" + s.name + "' has a second update" + where);
      if (s.kind == VarKind::Output) fail(it.lhs->at, "the output '" + s.name + "' is defined twice" + where);
      fail(it.lhs->at, "AUX '" + s.name + "' is defined twice" + where);
    }
  }
}

// Must run while the scalars are only the declared ones: a made binary has no definition, and its
// variable of -1 must not index the variables. Kinds other than state, aux and output pass without
// a definition.
void Compiler::requireDefinitions() {
  for (int id = 0; id < static_cast<int>(symbols_.scalars.size()); ++id) {
    if (definitions_.count(id)) continue;
    const Scalar& s = symbols_.scalars[id];
    const Location at = symbols_.variables[s.variable].at;
    if (s.kind == VarKind::State)
      fail(at, "the state '" + s.name + "' has no update (give it " +
                   (s.sort == Sort::Real ? "a CONTINUOUS" : "an AUTOMATA") + " item)");
    if (s.kind == VarKind::Aux)
      fail(at, "AUX '" + s.name + "' is never defined (give it " +
                   (s.sort == Sort::Real ? "a DA or LINEAR" : "an AD or LOGIC") + " item)");
    if (s.kind == VarKind::Output) fail(at, "the output '" + s.name + "' is never defined (give it an OUTPUT item)");
  }
}

// Needs define() first, since fits() compares with the size of the left side. The section decides
// which fields of Parts are filled, and later code tells cases apart by emptiness: leaves for a
// nested IF, f.re for a real output or a MUST comparison.
void Compiler::evaluateParts(int i) {
  const Instance& in = instances_[i];
  const Item& it = *in.item;
  Parts& p = parts_[i];
  const ExprPtr& rhs = it.rhs;
  const int n = static_cast<int>(in.lhs.size());
  // A right side of one element serves the entire left side; otherwise the counts must agree. Only
  // the count is compared, not rows against columns.
  auto fits = [&](const Value& v, const ExprPtr& e) {
    if (it.lhs && v.size() != 1 && v.size() != n)
      fail(e->at, "the left side has " + std::to_string(n) + " element" + (n == 1 ? "" : "s") +
                      " but the right side " + std::to_string(v.size()));
  };
  // Brings a comparison to the form "<= 0": a <= b gives a - b and a >= b gives b - a, so x >= 2
  // becomes 2 - x. The result copies the larger side for its shape, then has its entries
  // overwritten; a single element is compared with each entry of the other side.
  auto difference = [&](const ExprPtr& rel) {
    Value a = eval_.real(rel->args[0], in.env), b = eval_.real(rel->args[1], in.env);
    const bool le = rel->op == Op::Le || rel->op == Op::Lt || rel->op == Op::Eq;
    Value& big = a.size() >= b.size() ? a : b;
    Value out = big;
    if (a.size() != 1 && b.size() != 1 && (a.rows != b.rows || a.cols != b.cols))
      fail(rel->at, "the two sides of this comparison have different sizes");
    for (int k = 0; k < out.size(); ++k)
      out.re[k] = le ? combine(element(a.re, k), element(b.re, k), -1)
                     : combine(element(b.re, k), element(a.re, k), -1);
    return out;
  };
  switch (it.section) {
    case Section::AD:
      // Evaluated only for the error it may raise; should it return, the next check rejects the
      // item anyway, as <- is not a comparison.
      if (rhs->op == Op::ImpliedBy) eval_.eval(rhs, in.env);  // "x<-1": the hint on the space
      if (!isRelation(rhs->op) || rhs->op == Op::Eq)
        fail(rhs->at, "an AD item is 'd = f <= c;' (or >=, <, >): its right side is a comparison");
      p.g = difference(rhs);
      // Rows can only say <=, so a strict comparison is tightened by eps: x < 2 becomes x - 2 +
      // eps <= 0.
      if (rhs->op == Op::Lt || rhs->op == Op::Gt)
        for (Affine& g : p.g.re) g.c += options_.eps;
      fits(p.g, rhs);
      return;
    case Section::DA:
      if (rhs->op != Op::If) fail(rhs->at, "a DA item is 'z = {IF cond THEN f [ELSE g]};'");
      // The search skips the condition at index 0. A nested IF in either branch fills leaves and
      // leaves cond, g1 and g2 unset.
      if (std::any_of(rhs->args.begin() + 1, rhs->args.end(),
                      [](const ExprPtr& b) { return b->op == Op::If; })) {
        collectLeaves(rhs, in.env, {}, p.leaves);
        for (const Leaf& l : p.leaves) {
          for (const auto& [c, positive] : l.path) fits(c, rhs);
          fits(l.g, rhs);
        }
        return;
      }
      p.cond = eval_.logic(rhs->args[0], in.env);
      p.g1 = eval_.real(rhs->args[1], in.env);
      p.g2 = rhs->args.size() == 3 ? eval_.real(rhs->args[2], in.env) : numberValue(0);
      fits(p.cond, rhs->args[0]);
      fits(p.g1, rhs->args[1]);
      fits(p.g2, rhs->args.size() == 3 ? rhs->args[2] : rhs);
      return;
    case Section::LINEAR:
    case Section::CONTINUOUS:
      p.f = eval_.real(rhs, in.env);
      fits(p.f, rhs);
      return;
    case Section::LOGIC:
    case Section::AUTOMATA:
      p.phi = eval_.logic(rhs, in.env);
      fits(p.phi, rhs);
      return;
    case Section::OUTPUT:
      // The sort of the first scalar decides for the entire left side, and just one of f and phi
      // is filled.
      if (symbols_.scalars[in.lhs[0]].sort == Sort::Real) p.f = eval_.real(rhs, in.env);
      else p.phi = eval_.logic(rhs, in.env);
      fits(p.f.re.empty() ? p.phi : p.f, rhs);
      return;
    case Section::MUST:
      if (isRelation(rhs->op)) {
        p.f = difference(rhs);
        p.equality = rhs->op == Op::Eq;
      } else {
        p.phi = eval_.logic(rhs, in.env);
      }
      return;
  }
}

// The id must have a definition, or at() throws. Only auxiliaries are returned: a state on the
// right side means its present value, so its own update cannot close a loop through it.
std::vector<int> Compiler::dependencies(int id) const {
  const Definition& d = definitions_.at(id);
  const Parts& p = parts_[d.instance];
  const int k = d.element;
  std::vector<int> vars;
  switch (instances_[d.instance].item->section) {
    case Section::AD: affineVars(element(p.g.re, k), vars); break;
    case Section::LINEAR: affineVars(element(p.f.re, k), vars); break;
    case Section::LOGIC: formulaVars(element(p.phi.lo, k), vars); break;
    case Section::DA:
      for (const Leaf& l : p.leaves) {
        for (const auto& [c, positive] : l.path) formulaVars(element(c.lo, k), vars);
        affineVars(element(l.g.re, k), vars);
      }
      if (!p.leaves.empty()) break;
      formulaVars(element(p.cond.lo, k), vars);
      affineVars(element(p.g1.re, k), vars);
      affineVars(element(p.g2.re, k), vars);
      break;
    default: break;
  }
  std::vector<int> out;
  for (int v : vars)
    if (symbols_.scalars[v].kind == VarKind::Aux) out.push_back(v);
  return out;
}

// A depth-first walk over "aux -> aux of its definition"; a way back to a variable on the
// current path is an algebraic loop.
void Compiler::checkLoops() {
  const int n = static_cast<int>(symbols_.scalars.size());
  // 0 is unseen, 1 is on the current path, 2 is finished and not walked again. For the LINEAR
  // items a = b + 1 and b = 2 * a, the walk goes from a to b, finds a still at 1 and reports "a ->
  // b -> a".
  std::vector<int> state(n, 0);
  std::vector<int> path;
  std::function<void(int)> visit = [&](int id) {
    state[id] = 1;
    path.push_back(id);
    for (int v : dependencies(id)) {
      if (state[v] == 1) {
        std::string cycle;
        for (auto it = std::find(path.begin(), path.end(), v); it != path.end(); ++it)
          cycle += symbols_.scalars[*it].name + " -> ";
        cycle += symbols_.scalars[v].name;
        fail(instances_[definitions_.at(v).instance].item->at,
             "algebraic loop among auxiliaries: " + cycle + " (each is defined through the next)");
      }
      if (state[v] == 0) visit(v);
    }
    path.pop_back();
    state[id] = 2;
  };
  for (int id = 0; id < n; ++id)
    if (symbols_.scalars[id].kind == VarKind::Aux && state[id] == 0) visit(id);
}

// Declared bounds, 0..1 for Booleans, and for a real aux the range of its definition.
Interval Compiler::bounds(int id) {
  const Scalar& s = symbols_.scalars[id];
  if (s.sort == Sort::Bool) return {0, 1};
  if (s.kind != VarKind::Aux || s.variable < 0) return s.bounds;
  // Each real aux is computed once and kept. The recursion through other auxiliaries ends because
  // checkLoops() has refused cycles beforehand.
  if (boundState_[id] == 2) return zBounds_[id];
  boundState_[id] = 1;
  const Definition& d = definitions_.at(id);
  const Parts& p = parts_[d.instance];
  auto of = [&](const Affine& f) { return range(f, [&](int v) { return bounds(v); }); };
  Interval r;
  if (instances_[d.instance].item->section == Section::LINEAR) {
    r = of(element(p.f.re, d.element));
  } else if (!p.leaves.empty()) {
    // Starting from an empty interval lets the first live branch set both ends.
    r = Interval{INFINITY, -INFINITY};
    for (const auto& [path, g] : liveLeaves(p, d.element)) {
      const Interval b = of(*g);
      r = Interval{std::min(r.lo, b.lo), std::max(r.hi, b.hi)};
    }
  } else {
    const Interval a = of(element(p.g1.re, d.element)), b = of(element(p.g2.re, d.element));
    const FormulaPtr& c = element(p.cond.lo, d.element);
    // A constant condition ignores the other branch, so an unbounded variable there does not
    // spread to z. Otherwise both count: [0, 4] and [-1, 2] give [-1, 4].
    if (c->kind == Formula::Const) r = c->value ? a : b;
    else r = Interval{std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  }
  boundState_[id] = 2;
  return zBounds_[id] = r;
}

// The range of f, which a big-M needs finite: else the error names the variable and the item.
Interval Compiler::finiteRange(const Affine& f, const Instance& where, const char* purpose) {
  int culprit = -1;
  const Interval r = range(f, [&](int v) { return bounds(v); }, &culprit);
  if (culprit >= 0) {
    const Scalar& s = symbols_.scalars[culprit];
    const std::string why = s.kind == VarKind::Aux
        ? "its bounds, computed from its definition, are infinite (it depends on a variable without bounds)"
        : "it is declared without bounds (write 'REAL " + s.name + " [lo, hi];')";
    fail(where.item->at, std::string("this ") + sectionName(where.item->section) + " item needs bounds on '" +
                             s.name + "' for its big-M " + purpose + ", but " + why);
  }
  return r;
}

int Compiler::madeBinary(const FormulaPtr& phi, const Instance& where, int element) {
  std::string key;
  keyOf(phi, key);
  // A formula met before returns its existing binary, whose name keeps the line of the item that
  // first asked for it.
  if (const auto k = madeByFormula_.find(key); k != madeByFormula_.end()) return k->second;
  std::string name = std::string("d:") + sectionName(where.item->section) + "@" +
                     std::to_string(where.item->at.line);
  if (where.lhs.size() > 1) name += "(" + std::to_string(element + 1) + ")";
  const int id = symbols_.addScalar(Scalar{name, VarKind::Aux, Sort::Bool, {0, 1}, false, -1});
  // boundState_ and zBounds_ run parallel to the scalars, so a new scalar needs an entry in both,
  // here already marked as computed.
  boundState_.push_back(2);
  zBounds_.push_back({0, 1});
  madeByFormula_.emplace(key, id);
  addClauses(definitionCnf(id, phi), madeRows_);
  return id;
}

// The variable of phi when it is one, else a binary the compiler makes for it.
int Compiler::binaryOf(const FormulaPtr& phi, const Instance& where, int element) {
  return phi->kind == Formula::Var ? phi->var : madeBinary(phi, where, element);
}

// Clause (v in P) | (~v in N) as the row  -sum_P v + sum_N v - (|N| - 1) <= 0.
void Compiler::addClauses(const Cnf& cnf, std::vector<Affine>& out) {
  for (const Clause& c : cnf) {
    // For example a | ~b gives -a + b <= 0, violated only by a = 0, b = 1, and a | b gives 1 - a -
    // b <= 0. A clause without literals gives 1 <= 0, which nothing satisfies.
    Affine r;
    int negatives = 0;
    for (const Literal& l : c) {
      r.terms.emplace_back(l.var, l.positive ? -1.0 : 1.0);
      negatives += l.positive ? 0 : 1;
    }
    r.c = -(negatives - 1.0);
    out.push_back(std::move(r));
  }
}

// The rows are sorted into four blocks by kind of inequality, so that translate() can append each
// kind for all elements together.
void Compiler::translateDa(const Instance& in, const Parts& p, int k, std::vector<Affine> (&rows)[4]) {
  const int z = in.lhs[k];
  const Affine zv = Affine::variable(z);
  FormulaPtr c = element(p.cond.lo, k);
  const Affine* g1 = &element(p.g1.re, k);
  const Affine* g2 = &element(p.g2.re, k);
  if (c->kind == Formula::Const) {
    // A constant condition picks its branch: z = g.
    const Affine& g = c->value ? *g1 : *g2;
    // No big-M enters these two rows, so g may contain variables without bounds.
    rows[0].push_back(combine(zv, g, -1));
    rows[1].push_back(combine(g, zv, -1));
    return;
  }
  if (c->kind == Formula::Not && c->args[0]->kind == Formula::Var) {
    // IF ~b THEN g1 ELSE g2 is IF b THEN g2 ELSE g1: no binary is made.
    c = c->args[0];
    std::swap(g1, g2);
  }
  // This may append a scalar, so no reference into symbols_.scalars or zBounds_ may be held across
  // the call.
  const Affine b = Affine::variable(binaryOf(c, in, k));
  const Interval r1 = finiteRange(*g1, in, "constants"), r2 = finiteRange(*g2, in, "constants");
  // With g1 in [0, 4] and g2 in [-1, 2], the constants are M1 - m2 = 5 and M2 - m1 = 2. At b = 1
  // the first two rows give z = g1, and the last two relax to g2 - z <= 2 and z - g2 <= 5, which
  // any such g1 and g2 meet. At b = 0 the roles swap.
  const double M1 = r1.hi, m1 = r1.lo, M2 = r2.hi, m2 = r2.lo;
  // g1 - z <= (M1 - m2)(1 - b);  z - g1 <= (M2 - m1)(1 - b)
  Affine r = combine(combine(*g1, zv, -1), b, M1 - m2);
  r.c -= M1 - m2;
  rows[0].push_back(r);
  r = combine(combine(zv, *g1, -1), b, M2 - m1);
  r.c -= M2 - m1;
  rows[1].push_back(r);
  // (m1 - M2) b - z + g2 <= 0;  (m2 - M1) b + z - g2 <= 0
  rows[2].push_back(combine(combine(scaled(b, m1 - M2), zv, -1), *g2));
  rows[3].push_back(combine(combine(scaled(b, m2 - M1), zv), *g2, -1));
}

// The branches of a nested IF with their path conditions, ELSE-less IFs giving a 0 branch.
void Compiler::collectLeaves(const ExprPtr& e, const Env& env, std::vector<std::pair<Value, bool>> path,
                             std::vector<Leaf>& out) {
  if (e->op != Op::If) {
    out.push_back(Leaf{std::move(path), eval_.real(e, env)});
    return;
  }
  const Value c = eval_.logic(e->args[0], env);
  // The path is copied because both branches extend it, once with the condition true and once
  // false. IF a THEN {IF b THEN f} ELSE g yields f under (a, b), 0 under (a, not b) and g under
  // (not a).
  auto taken = path;
  taken.emplace_back(c, true);
  collectLeaves(e->args[1], env, std::move(taken), out);
  path.emplace_back(c, false);
  if (e->args.size() == 3) collectLeaves(e->args[2], env, std::move(path), out);
  else out.push_back(Leaf{std::move(path), numberValue(0)});
}

// For element k, each branch that some values can reach, with the conjunction of its path.
std::vector<std::pair<FormulaPtr, const Affine*>> Compiler::liveLeaves(const Parts& p, int k) const {
  std::vector<std::pair<FormulaPtr, const Affine*>> out;
  for (const Leaf& l : p.leaves) {
    FormulaPtr f = constant(true);
    for (const auto& [c, positive] : l.path) {
      const FormulaPtr& x = element(c.lo, k);
      f = conjunction(f, positive ? x : negation(x));
    }
    // A path that folds to false is dropped, so its branch needs neither bounds nor a binary. The
    // returned pointers lead into p, which must outlive them.
    if (f->kind != Formula::Const || f->value) out.emplace_back(f, &element(l.g.re, k));
  }
  return out;
}

// The paths of a nested IF are exclusive and one of them holds, so z = g on the branch whose
// indicator b is 1: g - z <= (M - zl)(1 - b), z - g <= (zu - m)(1 - b). The indicator is a
// variable, 1 - v for a negated one, or a binary made for the path's conjunction.
void Compiler::translateNestedDa(const Instance& in, const Parts& p, int k) {
  const int z = in.lhs[k];
  const Affine zv = Affine::variable(z);
  // The range of z covers each live branch, so its ends limit how far g and z can differ while
  // another branch holds: g in [0, 4] and z in [-1, 6] give the constants 4 + 1 = 5 and 6 - 0 = 6.
  const Interval zr = bounds(z);
  for (const auto& [f, g] : liveLeaves(p, k)) {
    Affine b;
    if (f->kind == Formula::Const) {
      // With b fixed at 1 the big-M terms cancel, and the two rows say z = g.
      b = Affine::constant(1);
    } else if (f->kind == Formula::Not && f->args[0]->kind == Formula::Var) {
      b = combine(Affine::constant(1), Affine::variable(f->args[0]->var), -1);
    } else {
      b = Affine::variable(binaryOf(f, in, k));
    }
    const Interval r = finiteRange(*g, in, "constants");
    Affine row = combine(combine(*g, zv, -1), b, r.hi - zr.lo);
    row.c -= r.hi - zr.lo;
    rows_.push_back(row);
    row = combine(combine(zv, *g, -1), b, zr.hi - r.lo);
    row.c -= zr.hi - r.lo;
    rows_.push_back(row);
  }
}

void Compiler::translate(int i) {
  const Instance& in = instances_[i];
  const Parts& p = parts_[i];
  const int n = static_cast<int>(in.lhs.size());
  const double eps = options_.eps;
  // Clauses are also built under DA, AUTOMATA and OUTPUT items, through madeBinary(), so the
  // handler spans the entire switch.
  try {
    switch (in.item->section) {
      case Section::AD:
        for (int k = 0; k < n; ++k) {
          const Affine& g = element(p.g.re, k);
          const Interval r = finiteRange(g, in, "constants");
          const Affine d = Affine::variable(in.lhs[k]);
          // g <= M (1 - d);  g >= eps + (m - eps) d
          Affine row = combine(g, d, r.hi);
          row.c -= r.hi;
          rows_.push_back(row);
          row = combine(scaled(g, -1), d, r.lo - eps);
          row.c += eps;
          rows_.push_back(row);
        }
        return;
      case Section::DA: {
        if (!p.leaves.empty()) {
          for (int k = 0; k < n; ++k) translateNestedDa(in, p, k);
          return;
        }
        std::vector<Affine> rows[4];
        for (int k = 0; k < n; ++k) translateDa(in, p, k, rows);
        for (auto& block : rows) rows_.insert(rows_.end(), block.begin(), block.end());
        return;
      }
      case Section::LINEAR:
        for (int k = 0; k < n; ++k) {
          const Affine z = Affine::variable(in.lhs[k]);
          // Two opposite rows state z = f without a big-M, so f needs no bounds here; they matter
          // only once another item asks for the range of z.
          rows_.push_back(combine(z, element(p.f.re, k), -1));
          rows_.push_back(combine(element(p.f.re, k), z, -1));
        }
        return;
      case Section::LOGIC:
        // The clauses use the declared BOOL itself, so this section makes no binary.
        for (int k = 0; k < n; ++k) addClauses(definitionCnf(in.lhs[k], element(p.phi.lo, k)), rows_);
        return;
      case Section::CONTINUOUS:
        for (int k = 0; k < n; ++k) updates_[in.lhs[k]] = element(p.f.re, k);
        return;
      case Section::AUTOMATA:
        // An update is stored as an affine form, so a formula that is not a single variable is
        // first given a binary, and the next state equals that binary.
        for (int k = 0; k < n; ++k)
          updates_[in.lhs[k]] = Affine::variable(binaryOf(element(p.phi.lo, k), in, k));
        return;
      case Section::OUTPUT:
        for (int k = 0; k < n; ++k)
          outputs_[in.lhs[k]] = p.f.re.empty() ? Affine::variable(binaryOf(element(p.phi.lo, k), in, k))
                                               : element(p.f.re, k);
        return;
      case Section::MUST:
        // An empty f means the item was a formula. It must simply hold, so its clauses become rows
        // directly, with no binary for its truth value.
        if (p.f.re.empty()) {
          for (const FormulaPtr& phi : p.phi.lo) addClauses(toCnf(phi), rows_);
          return;
        }
        for (const Affine& f : p.f.re) {
          rows_.push_back(f);
          // f <= 0 and -f <= 0 together say f = 0.
          if (p.equality) rows_.push_back(scaled(f, -1));
        }
        return;
    }
  } catch (const std::length_error&) {
    fail(in.item->at, "this formula's conjunctive normal form has more than 100000 clauses; "
                      "split it with BOOL auxiliaries defined in LOGIC");
  }
}

}  // namespace tessela::lang
