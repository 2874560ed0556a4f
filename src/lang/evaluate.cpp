/*
 * Evaluates the expressions of a model to Values, matrices stored column by column whose entries
 * are affine forms (re) for reals and formulas (lo) for Booleans. eval() picks a method by the
 * operator, and that method evaluates its operands through real() or logic(), which insist on a
 * sort, or through eval() where either will do. constants() and integer() narrow the result to
 * plain numbers for sizes, indices and ranges. Parameters are worked out on first use and kept in
 * the shared symbol table. Errors are reported through source_.fail with the place in the text.
 */
#include "lang/evaluate.h"

#include <cmath>

#include "lang/numbers.h"

namespace tessela::lang {

// A formula counts as constant only when it is itself a Const node; nothing is proved about larger
// ones. A value without entries is constant.
bool Value::isConstant() const {
  if (sort == Sort::Real) {
    for (const Affine& a : re)
      if (!a.isConstant()) return false;
    return true;
  }
  for (const FormulaPtr& f : lo)
    if (f->kind != Formula::Const) return false;
  return true;
}

Value numberValue(double v) { return Value{Sort::Real, 1, 1, {Affine::constant(v)}, {}}; }
Value boolValue(bool v) { return Value{Sort::Bool, 1, 1, {}, {constant(v)}}; }

namespace {

std::string sizeText(const Value& v) { return std::to_string(v.rows) + "-by-" + std::to_string(v.cols); }

// What a value is, for messages: "BOOL 'd'" or "a Boolean expression".
std::string what(const Expr& e, Sort sort) {
  const char* word = sort == Sort::Bool ? "BOOL" : "REAL";
  if (e.op == Op::Name || e.op == Op::Call) return std::string(word) + " '" + e.name + "'";
  return sort == Sort::Bool ? "a Boolean expression" : "a real expression";
}

}  // namespace

// Nothing converts between the sorts: a Boolean ends here with an error, as a real does in
// logic(), so callers may use `re` (there `lo`) without looking at the sort.
Value Evaluator::real(const ExprPtr& e, const Env& env) {
  Value v = eval(e, env);
  if (v.sort == Sort::Bool)
    source_.fail(e->at, what(*e, Sort::Bool) + " in arithmetic: a Boolean has no real value here; "
                        "use it as the condition of a DA item ({IF d THEN ... ELSE ...})");
  return v;
}

Value Evaluator::logic(const ExprPtr& e, const Env& env) {
  Value v = eval(e, env);
  if (v.sort == Sort::Real)
    source_.fail(e->at, what(*e, Sort::Real) + " in a logic formula: define a BOOL by an AD item "
                        "(d = x <= c;) and use the BOOL");
  return v;
}

// The numbers come in storage order, so a matrix is read down its columns.
std::vector<double> Evaluator::constants(const ExprPtr& e, const Env& env, const std::string& role) {
  const Value v = real(e, env);
  if (!v.isConstant()) source_.fail(e->at, role + " must be a number, not an expression of variables");
  std::vector<double> out;
  for (const Affine& a : v.re) out.push_back(a.c);
  return out;
}

int Evaluator::integer(const ExprPtr& e, const Env& env, const std::string& role) {
  const std::vector<double> v = constants(e, env, role);
  if (v.size() != 1) source_.fail(e->at, role + " must be one number");
  // The limit keeps the cast to int in range; NaN fails the first test and infinity the second.
  if (v[0] != std::floor(v[0]) || std::abs(v[0]) > 1e9)
    source_.fail(e->at, role + " must be a whole number, not " + numberText(v[0]));
  return static_cast<int>(v[0]);
}

// The name must be that of a declared parameter, as the result of find() is used unchecked. The
// value is found once and cached, so the checks further down run only on first use, and a
// parameter that no evaluated expression names is not checked here.
const Value& Evaluator::parameter(const std::string& pname, Location use) {
  Parameter& p = symbols_.parameters.find(pname)->second;
  if (p.value) return *p.value;
  // Still marked from an outer call, so the definitions form a loop: with a = b + 1 and b = a,
  // evaluating a asks for b, which asks for a again.
  if (p.evaluating)
    source_.fail(use, "the parameter '" + pname + "' is defined in terms of itself");
  if (p.given) {
    p.value = p.given;
  } else if (!p.decl->value) {
    source_.fail(use, "the parameter '" + pname + "' has no value (declared at line " +
                          std::to_string(p.decl->at.line) + "): give one in the text ('" +
                          (p.decl->sort == Sort::Bool ? "BOOL " : "REAL ") + pname +
                          " = ...;') or from outside (-D " + pname + "=...)");
  } else {
    // Each parameter defined by another adds a level of recursion, so the limit guards the call
    // stack. The counter goes down again afterwards: it measures depth, not how many parameters
    // there are.
    if (++parameterDepth_ > 1000)
      source_.fail(use, "parameters are defined through a chain of more than 1000 others");
    p.evaluating = true;
    Value v = p.decl->sort == Sort::Real ? real(p.decl->value, {}) : logic(p.decl->value, {});
    p.evaluating = false;
    --parameterDepth_;
    if (!v.isConstant())
      source_.fail(p.decl->value->at, "the value of the parameter '" + pname + "' must not hold variables");
    p.value = std::move(v);
  }
  // Applies to values from outside as well as from the text. Only the number of elements is
  // compared, so a size of 3 accepts a row or a column of three.
  if (p.decl->size) {
    const int n = integer(p.decl->size, {}, "the size of '" + pname + "'");
    if (p.value->size() != n)
      source_.fail(p.decl->at, "the parameter '" + pname + "' is declared with " + std::to_string(n) +
                                   " elements but its value has " + std::to_string(p.value->size()));
  }
  return *p.value;
}

void Evaluator::refuseOutput(const Variable& v, Location at) const {
  if (v.kind == VarKind::Output)
    source_.fail(at, "the output '" + v.name + "' cannot be used in an expression; use what defines it");
}

// A variable is a column of forms that each hold one scalar: size 3 with first = 5 gives the ids
// 5, 6, 7.
Value Evaluator::variableValue(const Variable& v) {
  Value out{v.sort, v.size, 1, {}, {}};
  for (int k = 0; k < v.size; ++k) {
    if (v.sort == Sort::Real) {
      out.re.push_back(Affine::variable(v.first + k));
    } else {
      out.lo.push_back(variable(v.first + k));
    }
  }
  return out;
}

Value Evaluator::name(const Expr& e, const Env& env) {
  // The order of lookup decides which meaning wins: a FOR index hides a parameter or variable of
  // the same name for the length of its loop.
  if (const auto k = env.find(e.name); k != env.end()) return numberValue(k->second);
  if (symbols_.parameters.count(e.name)) return parameter(e.name, e.at);
  const auto k = symbols_.variableIndex.find(e.name);
  if (k == symbols_.variableIndex.end()) source_.fail(e.at, "'" + e.name + "' is not declared");
  const Variable& v = symbols_.variables[k->second];
  refuseOutput(v, e.at);
  return variableValue(v);
}

// Turns the 1-based indices of the text into 0-based ones below `extent`. Order and repeats are
// kept, so [3, 1, 1] gives 2, 0, 0, and an empty range selects nothing.
std::vector<int> Evaluator::indices(const ExprPtr& e, const Env& env, int extent) {
  std::vector<int> out;
  if (e->op == Op::All) {
    for (int i = 0; i < extent; ++i) out.push_back(i);
    return out;
  }
  std::vector<double> v;
  // Both branches evaluate alike; only the wording of an error differs.
  v = e->op == Op::Range ? constants(e, env, "an index range") : constants(e, env, "an index");
  for (double x : v) {
    if (x != std::floor(x)) source_.fail(e->at, "an index must be a whole number, not " + numberText(x));
    if (x < 1 || x > extent)
      source_.fail(e->at, "index " + numberText(x) + " is out of range 1.." + std::to_string(extent));
    out.push_back(static_cast<int>(x) - 1);
  }
  return out;
}

Value Evaluator::index(const Expr& e, const Env& env) {
  // An element of a variable is made alone: building the whole vector for x(i) inside a FOR
  // loop would make the loop quadratic.
  const auto var = symbols_.variableIndex.find(e.name);
  // The conditions repeat the lookup order of name(): when a FOR index or parameter has this name,
  // it must win here too, so the general path below takes over.
  if (e.args.size() == 1 && !env.count(e.name) && !symbols_.parameters.count(e.name) &&
      var != symbols_.variableIndex.end()) {
    const Variable& v = symbols_.variables[var->second];
    refuseOutput(v, e.at);
    const std::vector<int> k = indices(e.args[0], env, v.size);
    Value out{v.sort, static_cast<int>(k.size()), 1, {}, {}};
    for (int i : k) {
      if (v.sort == Sort::Real) out.re.push_back(Affine::variable(v.first + i));
      else out.lo.push_back(variable(v.first + i));
    }
    return out;
  }
  // Goes through name() for a parameter, a FOR index or a variable with two indices, which also
  // brings its errors for undeclared names and outputs.
  const Value v = name(*node(Op::Name, e.at, 0, e.name), env);
  if (e.args.size() > 2) source_.fail(e.at, "'" + e.name + "' takes one or two indices");
  Value out{v.sort, 0, 0, {}, {}};
  auto take = [&](int k) {
    if (v.sort == Sort::Real) {
      out.re.push_back(v.re[k]);
    } else {
      out.lo.push_back(v.lo[k]);
    }
  };
  if (e.args.size() == 1) {
    const std::vector<int> k = indices(e.args[0], env, v.size());
    for (int i : k) take(i);
    // As in MATLAB, v(:) is a column; v(k) of a row is a row.
    const bool row = v.rows == 1 && v.cols > 1 && e.args[0]->op != Op::All;
    // With p = [4, 5, 6], p([1, 3]) is 1-by-2 while p(:) is 3-by-1. A matrix with one index is
    // counted down its columns and gives a column.
    out.rows = row ? 1 : static_cast<int>(k.size());
    out.cols = row ? static_cast<int>(k.size()) : 1;
  } else {
    // Rows vary fastest, which yields the result in storage order. In a 2-by-3 matrix, element (2,
    // 3) has i = 1 and j = 2, hence place 1 + 2 * 2 = 5, the last.
    const std::vector<int> r = indices(e.args[0], env, v.rows), c = indices(e.args[1], env, v.cols);
    for (int j : c)
      for (int i : r) take(i + j * v.rows);
    out.rows = static_cast<int>(r.size());
    out.cols = static_cast<int>(c.size());
  }
  return out;
}

Value Evaluator::range(const Expr& e, const Env& env) {
  const double from = integer(e.args[0], env, "the start of a range");
  const double step = e.args.size() == 3 ? integer(e.args[1], env, "the step of a range") : 1;
  const double to = integer(e.args.back(), env, "the end of a range");
  if (step == 0) source_.fail(e.at, "a range's step must not be 0");
  Value out{Sort::Real, 1, 0, {}, {}};
  // Start, step and end are whole numbers of at most 1e9 in size, so the sums in x are exact and
  // the end is met without rounding: 5 to 1 by -2 gives 5, 3, 1. A range that starts beyond its
  // end is 1-by-0, not an error.
  for (double x = from; step > 0 ? x <= to : x >= to; x += step) {
    out.re.push_back(Affine::constant(x));
    if (++out.cols > 1000000) source_.fail(e.at, "this range has more than a million elements");
  }
  return out;
}

Value Evaluator::matrix(const Expr& e, const Env& env) {
  // Each row is joined side by side, then the rows one below the other.
  std::vector<Value> rows;
  std::size_t k = 0;
  Sort sort = Sort::Real;
  for (std::size_t r = 0; r < e.rowLengths.size(); ++r) {
    Value row{Sort::Real, 0, 0, {}, {}};
    for (int j = 0; j < e.rowLengths[r]; ++j, ++k) {
      Value v = eval(e.args[k], env);
      // The very first entry settles the sort that all the others must have.
      if (r == 0 && j == 0) sort = v.sort;
      if (v.sort != sort) source_.fail(e.args[k]->at, "a matrix mixes real and Boolean entries");
      if (j == 0) {
        row = std::move(v);
        continue;
      }
      if (v.rows != row.rows)
        source_.fail(e.args[k]->at, "entries side by side need the same number of rows (" +
                                        sizeText(row) + " and " + sizeText(v) + ")");
      // With storage by columns, joining side by side is a plain append.
      row.cols += v.cols;
      row.re.insert(row.re.end(), v.re.begin(), v.re.end());
      row.lo.insert(row.lo.end(), v.lo.begin(), v.lo.end());
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return Value{Sort::Real, 0, 0, {}, {}};
  Value out = rows[0];
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const Value& v = rows[r];
    if (v.cols != out.cols)
      source_.fail(e.at, "the rows of this matrix have different lengths (" + sizeText(out) +
                             " above " + sizeText(v) + ")");
    // Joining downwards cannot append, because each column has to take its upper part and then its
    // lower one: 1, 2 above 3, 4 is stored as 1, 3, 2, 4.
    Value joined{sort, out.rows + v.rows, out.cols, {}, {}};
    for (int c = 0; c < out.cols; ++c) {
      for (int i = 0; i < out.rows; ++i) {
        if (sort == Sort::Real) joined.re.push_back(out.re[i + c * out.rows]);
        else joined.lo.push_back(out.lo[i + c * out.rows]);
      }
      for (int i = 0; i < v.rows; ++i) {
        if (sort == Sort::Real) joined.re.push_back(v.re[i + c * v.rows]);
        else joined.lo.push_back(v.lo[i + c * v.rows]);
      }
    }
    out = std::move(joined);
  }
  return out;
}

// Any value, real or Boolean, with or without variables: only the places of its entries move.
Value Evaluator::transpose(const Expr& e, const Env& env) {
  const Value v = eval(e.args[0], env);
  Value out{v.sort, v.cols, v.rows, {}, {}};
  // Row i of v becomes column i of the result, so walking v row by row fills the result in storage
  // order: a 2-by-3 matrix stored as 1 to 6 becomes 1, 3, 5, 2, 4, 6.
  for (int i = 0; i < v.rows; ++i)
    for (int j = 0; j < v.cols; ++j) {
      if (v.sort == Sort::Real) out.re.push_back(v.re[i + j * v.rows]);
      else out.lo.push_back(v.lo[i + j * v.rows]);
    }
  return out;
}

Value Evaluator::arithmetic(const Expr& e, const Env& env) {
  if (e.op == Op::Neg) {
    Value v = real(e.args[0], env);
    for (Affine& a : v.re) a = scaled(a, -1);
    return v;
  }
  Value a = real(e.args[0], env), b = real(e.args[1], env);
  if (e.op == Op::Add || e.op == Op::Sub) {
    const double s = e.op == Op::Add ? 1 : -1;
    // A single number or form is applied to each entry of the other operand. This case is apart
    // from the next one because the scalar must stay on the left: 1 - [x1; x2] is [1 - x1; 1 -
    // x2].
    if (a.size() == 1 && b.size() != 1) {
      Value out = b;
      for (Affine& x : out.re) x = combine(a.re[0], x, s);
      return out;
    }
    if (b.size() == 1) {
      for (Affine& x : a.re) x = combine(x, b.re[0], s);
      return a;
    }
    if (a.rows != b.rows || a.cols != b.cols)
      source_.fail(e.at, "sizes do not match: " + sizeText(a) + " and " + sizeText(b));
    for (int k = 0; k < a.size(); ++k) a.re[k] = combine(a.re[k], b.re[k], s);
    return a;
  }
  if (e.op == Op::Div) {
    if (!b.isConstant())
      source_.fail(e.args[1]->at, "nonlinear term: division by an expression that holds variables");
    if (b.size() != 1) source_.fail(e.args[1]->at, "division only by one number, not " + sizeText(b));
    if (b.re[0].c == 0) source_.fail(e.args[1]->at, "division by zero");
    // Multiplies by the reciprocal, so x / 4 gets the coefficient 0.25; for divisors such as 3 the
    // last digit may differ from a direct division.
    for (Affine& x : a.re) x = scaled(x, 1 / b.re[0].c);
    return a;
  }
  // A product: one factor must be a constant.
  if (!a.isConstant() && !b.isConstant())
    source_.fail(e.at, "nonlinear term: a product of two expressions that both hold variables");
  // From here on one operand is constant in all its entries. That test looks at whole operands, so
  // two matrices that both hold a variable somewhere are refused even if no two variables would
  // meet.
  if (a.size() == 1 || b.size() == 1) {
    const bool aScalar = a.size() == 1;
    Value out = aScalar ? b : a;
    const Affine& s = aScalar ? a.re[0] : b.re[0];
    // If the single factor holds variables, the entries of the other are constants, and the factor
    // is scaled by each: x * [2; 3] gives [2 x; 3 x].
    for (Affine& x : out.re) x = s.isConstant() ? scaled(x, s.c) : scaled(s, x.c);
    return out;
  }
  if (a.cols != b.rows)
    source_.fail(e.at, "sizes do not match for a product: " + sizeText(a) + " times " + sizeText(b));
  Value out{Sort::Real, a.rows, b.cols, std::vector<Affine>(a.rows * b.cols), {}};
  for (int j = 0; j < b.cols; ++j)
    for (int i = 0; i < a.rows; ++i) {
      Affine sum;
      for (int k = 0; k < a.cols; ++k) {
        const Affine& x = a.re[i + k * a.rows];
        const Affine& y = b.re[k + j * b.rows];
        // When x holds variables, b is the constant operand, so y.c is all of y. A zero factor
        // gives an empty form and adds no terms.
        sum = combine(sum, x.isConstant() ? scaled(y, x.c) : scaled(x, y.c));
      }
      out.re[i + j * a.rows] = std::move(sum);
    }
  return out;
}

Value Evaluator::boolean(const Expr& e, const Env& env) {
  if (e.op == Op::Not) {
    Value v = logic(e.args[0], env);
    for (FormulaPtr& f : v.lo) f = negation(f);
    return v;
  }
  if (e.op == Op::ImpliedBy) {
    // "x<-1" reads as "x <- 1": a comparison with a negative number needs a space.
    const Value a = eval(e.args[0], env);
    if (a.sort == Sort::Real)
      source_.fail(e.at, "'<-' (is implied by) between real operands; for a comparison with a "
                         "negative number write '< -' with a space");
  }
  Value a = logic(e.args[0], env), b = logic(e.args[1], env);
  auto apply = [&](const FormulaPtr& x, const FormulaPtr& y) {
    switch (e.op) {
      case Op::And: return conjunction(x, y);
      case Op::Or: return disjunction(x, y);
      case Op::Implies: return implication(x, y);
      // The right operand implies the left one, hence the swap; the default below is Iff, the only
      // operator left.
      case Op::ImpliedBy: return implication(y, x);
      default: return equivalence(x, y);
    }
  };
  // As in arithmetic(), the single operand keeps its side, which matters for implications: d ->
  // [e1; e2] is [d -> e1; d -> e2].
  if (a.size() == 1 && b.size() != 1) {
    for (FormulaPtr& y : b.lo) y = apply(a.lo[0], y);
    return b;
  }
  if (b.size() == 1) {
    for (FormulaPtr& x : a.lo) x = apply(x, b.lo[0]);
    return a;
  }
  if (a.rows != b.rows || a.cols != b.cols)
    source_.fail(e.at, "sizes do not match: " + sizeText(a) + " and " + sizeText(b));
  for (int k = 0; k < a.size(); ++k) a.lo[k] = apply(a.lo[k], b.lo[k]);
  return a;
}

// IF and comparisons are errors at any depth here, so code that handles DA, AD or MUST items has
// to take them apart itself and pass in only their operands.
Value Evaluator::eval(const ExprPtr& e, const Env& env) {
  switch (e->op) {
    case Op::Number: return numberValue(e->number);
    case Op::True: return boolValue(true);
    case Op::False: return boolValue(false);
    case Op::Name: return name(*e, env);
    case Op::Call: return index(*e, env);
    case Op::Matrix: return matrix(*e, env);
    case Op::Range: return range(*e, env);
    case Op::Transpose: return transpose(*e, env);
    case Op::All: source_.fail(e->at, "a lone ':' stands only as an index");
    case Op::If:
      source_.fail(e->at, "an IF-THEN-ELSE stands only as the right side of a DA item");
    case Op::Neg: case Op::Add: case Op::Sub: case Op::Mul: case Op::Div:
      return arithmetic(*e, env);
    case Op::Not: case Op::And: case Op::Or: case Op::Implies: case Op::ImpliedBy: case Op::Iff:
      return boolean(*e, env);
    default: break;
  }
  source_.fail(e->at, "a comparison stands only on the right of an AD item or as a MUST item");
}

// Gives the scalar ids a left side names, in the order written: with first = 5, x(2) is 6. Unlike
// name(), it accepts outputs, since items define them, and does not look for a FOR index of that
// name; `env` serves only the index expression. `lhs` must be a name or an indexed name.
std::vector<int> Evaluator::reference(const ExprPtr& lhs, const Env& env) {
  const auto k = symbols_.variableIndex.find(lhs->name);
  if (k == symbols_.variableIndex.end()) {
    if (symbols_.parameters.count(lhs->name))
      source_.fail(lhs->at, "'" + lhs->name + "' is a parameter; it cannot be defined by an item");
    source_.fail(lhs->at, "'" + lhs->name + "' is not declared");
  }
  const Variable& v = symbols_.variables[k->second];
  std::vector<int> out;
  if (lhs->op == Op::Name) {
    for (int i = 0; i < v.size; ++i) out.push_back(v.first + i);
    return out;
  }
  if (lhs->args.size() != 1) source_.fail(lhs->at, "a variable takes one index");
  for (int i : indices(lhs->args[0], env, v.size)) out.push_back(v.first + i);
  return out;
}

}  // namespace tessela::lang
