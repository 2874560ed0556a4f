// The names of a model: variables (each a run of scalars, one per element) and parameters
// (values computed on first use, so that a parameter may refer to one declared after it).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lang/ast.h"
#include "lang/formula.h"
#include "lang/affine.h"

namespace tessela::lang {

// A matrix of real affine forms or of formulas, column-major.
struct Value {
  Sort sort = Sort::Real;
  int rows = 1, cols = 1;
  std::vector<Affine> re;
  std::vector<FormulaPtr> lo;
  int size() const { return rows * cols; }
  bool isConstant() const;
};

struct Variable {
  std::string name;
  VarKind kind;
  Sort sort;
  int size = 1;
  int first = 0;  // id of element 1
  Location at;
};

// One scalar of a variable, or a binary or real the compiler made.
struct Scalar {
  std::string name;
  VarKind kind;
  Sort sort;
  Interval bounds;
  bool declaredBounds = false;
  int variable = -1;  // index into the variables, -1 for those the compiler made
};

struct Parameter {
  const Decl* decl;
  std::optional<Value> given;  // from outside, before the text's own value
  std::optional<Value> value;
  bool evaluating = false;
};

struct Symbols {
  std::vector<Variable> variables;
  std::vector<Scalar> scalars;
  std::map<std::string, int, std::less<>> variableIndex;
  std::map<std::string, Parameter, std::less<>> parameters;

  int addScalar(Scalar s) {
    scalars.push_back(std::move(s));
    return static_cast<int>(scalars.size()) - 1;
  }
};

}  // namespace tessela::lang
