/*
 * Builds Boolean formulas as shared, unchanging trees and turns them into clauses. The builders
 * fold constants and double negations at once, so a formula made here holds a constant only as its
 * root. For clauses, nnf first pushes negation down to the variables, then cnfOf multiplies out
 * with merge and addClause. Clauses stay sorted by variable id throughout, which both merge and
 * the duplicate test rely on.
 */
#include "lang/formula.h"

#include <algorithm>
#include <stdexcept>

namespace tessela::lang {

FormulaPtr constant(bool v) { return std::make_shared<Formula>(Formula{Formula::Const, v, -1, {}}); }
FormulaPtr variable(int id) { return std::make_shared<Formula>(Formula{Formula::Var, false, id, {}}); }

FormulaPtr negation(FormulaPtr a) {
  if (a->kind == Formula::Const) return constant(!a->value);
  if (a->kind == Formula::Not) return a->args[0];
  return std::make_shared<Formula>(Formula{Formula::Not, false, -1, {std::move(a)}});
}

namespace {

FormulaPtr junction(Formula::Kind kind, FormulaPtr a, FormulaPtr b) {
  // Constants fold: TRUE is the unit of &, FALSE the unit of |.
  const bool unit = kind == Formula::And;
  // TRUE & b gives b and FALSE & b gives FALSE; for | the two cases swap.
  if (a->kind == Formula::Const) return a->value == unit ? b : a;
  if (b->kind == Formula::Const) return b->value == unit ? a : b;
  return std::make_shared<Formula>(Formula{kind, false, -1, {std::move(a), std::move(b)}});
}

// Negation pushed down to the variables.
FormulaPtr nnf(const FormulaPtr& f, bool negate) {
  switch (f->kind) {
    // The constant flips exactly when an odd number of negations lies above it.
    case Formula::Const: return constant(f->value != negate);
    case Formula::Var: return negate ? negation(f) : f;
    // The Not node disappears: it only flips the flag handed down, so two in a row cancel.
    case Formula::Not: return nnf(f->args[0], !negate);
    case Formula::And:
    case Formula::Or: {
      // De Morgan: under negation & becomes | of the negated operands, so ~(x & y) turns into ~x |
      // ~y.
      const bool isAnd = (f->kind == Formula::And) != negate;
      FormulaPtr a = nnf(f->args[0], negate), b = nnf(f->args[1], negate);
      return isAnd ? conjunction(a, b) : disjunction(a, b);
    }
  }
  return f;
}

// The clause a | b, or nothing when it holds a variable and its negation.
bool merge(const Clause& a, const Clause& b, Clause& out) {
  out.clear();
  std::size_t i = 0, j = 0;
  // Both clauses are walked in id order like a merge sort: {1, ~3} and {2, ~3} give {1, 2, ~3},
  // with the shared literal written once.
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].var < b[j].var)) {
      out.push_back(a[i++]);
    } else if (i == a.size() || b[j].var < a[i].var) {
      out.push_back(b[j++]);
    } else {
      // Opposite signs make the clause true for all values. The part already written stays in out,
      // so out counts only when the result is true.
      if (a[i].positive != b[j].positive) return false;
      out.push_back(a[i]);
      ++i;
      ++j;
    }
  }
  return true;
}

void addClause(Cnf& cnf, Clause c) {
  // Equal clauses compare equal element by element only because both are sorted by id.
  if (std::find(cnf.begin(), cnf.end(), c) == cnf.end()) cnf.push_back(std::move(c));
}

Cnf cnfOf(const FormulaPtr& f, std::size_t maxClauses) {
  switch (f->kind) {
    case Formula::Const: return f->value ? Cnf{} : Cnf{Clause{}};
    case Formula::Var: return Cnf{Clause{{f->var, true}}};
    // Needs the form nnf gives, where the operand of a Not is a variable.
    case Formula::Not: return Cnf{Clause{{f->args[0]->var, false}}};
    case Formula::And: {
      Cnf a = cnfOf(f->args[0], maxClauses);
      for (Clause& c : cnfOf(f->args[1], maxClauses)) addClause(a, std::move(c));
      return a;
    }
    case Formula::Or: {
      const Cnf a = cnfOf(f->args[0], maxClauses), b = cnfOf(f->args[1], maxClauses);
      // The limit applies to the product before tautologies and repeats drop out: 3 clauses times
      // 4 count as 12, even if fewer remain.
      if (a.size() * b.size() > maxClauses) throw std::length_error("CNF too large");
      Cnf out;
      Clause c;
      for (const Clause& x : a)
        for (const Clause& y : b)
          if (merge(x, y, c)) addClause(out, c);
      return out;
    }
  }
  return {};
}

bool isLiteral(const FormulaPtr& f) {
  return f->kind == Formula::Var || (f->kind == Formula::Not && f->args[0]->kind == Formula::Var);
}

void literals(const FormulaPtr& f, std::vector<FormulaPtr>& out) {
  if (f->kind == Formula::And) {
    literals(f->args[0], out);
    literals(f->args[1], out);
  } else {
    out.push_back(f);
  }
}

Literal literalOf(const FormulaPtr& f) {
  return f->kind == Formula::Var ? Literal{f->var, true} : Literal{f->args[0]->var, false};
}

}  // namespace

FormulaPtr conjunction(FormulaPtr a, FormulaPtr b) { return junction(Formula::And, std::move(a), std::move(b)); }
FormulaPtr disjunction(FormulaPtr a, FormulaPtr b) { return junction(Formula::Or, std::move(a), std::move(b)); }
FormulaPtr implication(FormulaPtr a, FormulaPtr b) { return disjunction(negation(std::move(a)), std::move(b)); }
FormulaPtr equivalence(FormulaPtr a, FormulaPtr b) {
  return conjunction(implication(a, b), implication(b, a));
}

Cnf toCnf(const FormulaPtr& f, std::size_t maxClauses) { return cnfOf(nnf(f, false), maxClauses); }

Cnf definitionCnf(int d, const FormulaPtr& f, std::size_t maxClauses) {
  // Normalizing first lets ~(x | y) count as the conjunction ~x & ~y.
  const FormulaPtr g = nnf(f, false);
  std::vector<FormulaPtr> parts;
  literals(g, parts);
  if (std::all_of(parts.begin(), parts.end(), isLiteral)) {
    Cnf out;
    // The clause starts as d and gains the opposite of each literal. For x & ~y the result is (d |
    // ~x | y), (~d | x), (~d | ~y).
    Clause first{{d, true}}, c;
    for (const FormulaPtr& p : parts) {
      const Literal l = literalOf(p);
      // The long clause is a tautology when f holds a variable with both signs, or d itself
      // unnegated; the general equivalence then takes over.
      if (!merge(first, Clause{{l.var, !l.positive}}, c)) return toCnf(equivalence(variable(d), f), maxClauses);
      first = c;
    }
    addClause(out, first);
    for (const FormulaPtr& p : parts) {
      const Literal l = literalOf(p);
      if (merge(Clause{{d, false}}, Clause{l}, c)) addClause(out, c);
    }
    return out;
  }
  // A constant f also lands here: for TRUE the first half folds away and the second leaves the
  // single clause d.
  const FormulaPtr dv = variable(d);
  Cnf out = toCnf(disjunction(negation(dv), g), maxClauses);
  for (Clause& c : toCnf(disjunction(dv, negation(g)), maxClauses)) addClause(out, std::move(c));
  return out;
}

}  // namespace tessela::lang
