// Boolean formulas over the 0/1 variables of a model, and their conjunctive normal form.
#pragma once

#include <memory>
#include <vector>

namespace tessela::lang {

struct Formula;
using FormulaPtr = std::shared_ptr<const Formula>;

struct Formula {
  enum Kind { Const, Var, Not, And, Or } kind;
  bool value = false;  // Const
  int var = -1;        // Var
  std::vector<FormulaPtr> args;
};

FormulaPtr constant(bool v);
FormulaPtr variable(int id);
FormulaPtr negation(FormulaPtr a);
FormulaPtr conjunction(FormulaPtr a, FormulaPtr b);
FormulaPtr disjunction(FormulaPtr a, FormulaPtr b);
FormulaPtr implication(FormulaPtr a, FormulaPtr b);  // ~a | b
FormulaPtr equivalence(FormulaPtr a, FormulaPtr b);  // (~a | b) & (a | ~b)

// A literal is a variable id and its sign; a clause is their disjunction, sorted by id, with
// no id twice. An empty clause is false; an empty CNF is true.
struct Literal {
  int var;
  bool positive;
  friend bool operator==(const Literal&, const Literal&) = default;
};
using Clause = std::vector<Literal>;
using Cnf = std::vector<Clause>;

// The clauses of f by distribution of | over &, without tautologies or repeated clauses.
// Throws std::length_error when they would pass maxClauses.
Cnf toCnf(const FormulaPtr& f, std::size_t maxClauses = 100000);

// The clauses of d <-> f in the order (d | ~l1 | ...), then (~d | l_i), when f is a
// conjunction of literals; any other f: the CNF of (~d | f) & (d | ~f).
Cnf definitionCnf(int d, const FormulaPtr& f, std::size_t maxClauses = 100000);

}  // namespace tessela::lang
