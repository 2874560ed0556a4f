// The syntax tree of a model: declarations and items as written, before any name is looked up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lang/source.h"

namespace tessela::lang {

enum class Op {
  Number, True, False, Name, Call, Matrix, If, Range, All,
  Neg, Not, Transpose, Add, Sub, Mul, Div,
  And, Or, Implies, ImpliedBy, Iff,
  Le, Ge, Lt, Gt, Eq,
};

struct Expr;
using ExprPtr = std::shared_ptr<const Expr>;

// Call: name(args), an element or a slice. Matrix: args row by row, rowLengths giving each
// row's count. If: cond, then[, else]. Range: from, to or from, step, to. All: a lone ':' index.
struct Expr {
  Op op;
  Location at;
  double number = 0;
  std::string name;
  std::vector<ExprPtr> args;
  std::vector<int> rowLengths;
  int height = 1;  // of the tree below, which the passes walk recursively
};

inline std::shared_ptr<Expr> node(Op op, Location at, double number = 0, std::string name = "") {
  auto e = std::make_shared<Expr>();
  e->op = op;
  e->at = at;
  e->number = number;
  e->name = std::move(name);
  return e;
}

enum class VarKind { State, Input, Output, Aux, Parameter };
enum class Sort { Real, Bool };

struct Decl {
  VarKind kind;
  Sort sort;
  std::string name;
  Location at;
  ExprPtr size;    // "(n)" of a vector, or null
  ExprPtr bounds;  // "[lo, hi]" or one row per element, or null
  ExprPtr value;   // a parameter's "= expr", or null (symbolic)
};

enum class Section { AD, DA, LINEAR, LOGIC, CONTINUOUS, AUTOMATA, MUST, OUTPUT };
const char* sectionName(Section s);

// "lhs = rhs;" (rhs alone for MUST), or a FOR loop over `range` binding `var` in `body`.
struct Item {
  Section section;
  Location at;
  ExprPtr lhs, rhs;
  bool isFor = false;
  std::string var;
  ExprPtr range;
  std::vector<Item> body;
};

struct Program {
  std::string name;
  std::vector<Decl> decls;
  std::vector<Item> items;
};

}  // namespace tessela::lang
