// Expressions to values: affine forms for real expressions, formulas for Boolean ones, with
// the sort, size and linearity checks of the language. Knows nothing of bounds or rows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lang/symbols.h"

namespace tessela::lang {

// The values of the FOR indices in scope.
using Env = std::map<std::string, double, std::less<>>;

class Evaluator {
 public:
  Evaluator(const Source& source, Symbols& symbols) : source_(source), symbols_(symbols) {}

  Value eval(const ExprPtr& e, const Env& env);
  // The same, refused unless of the sort; `role` says what the value is for in the message.
  Value real(const ExprPtr& e, const Env& env);
  Value logic(const ExprPtr& e, const Env& env);
  // A value without variables, column-major.
  std::vector<double> constants(const ExprPtr& e, const Env& env, const std::string& what);
  int integer(const ExprPtr& e, const Env& env, const std::string& what);
  // The scalars named by a left side (a variable, an element or a slice), in element order.
  std::vector<int> reference(const ExprPtr& lhs, const Env& env);
  // A parameter's value, computed on first use (a cycle among parameters is an error).
  const Value& parameter(const std::string& name, Location use);

  const Source& source() const { return source_; }

 private:
  Value name(const Expr& e, const Env& env);
  Value index(const Expr& e, const Env& env);
  Value matrix(const Expr& e, const Env& env);
  Value range(const Expr& e, const Env& env);
  Value arithmetic(const Expr& e, const Env& env);
  Value transpose(const Expr& e, const Env& env);
  Value boolean(const Expr& e, const Env& env);
  Value variableValue(const Variable& v);
  void refuseOutput(const Variable& v, Location at) const;
  std::vector<int> indices(const ExprPtr& e, const Env& env, int extent);

  const Source& source_;
  Symbols& symbols_;
  int parameterDepth_ = 0;
};

// The scalar value of a constant number, as the evaluator holds it.
Value numberValue(double v);
Value boolValue(bool v);

}  // namespace tessela::lang
