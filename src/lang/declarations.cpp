/*
 * Drives the compilation from source text to model and turns the declarations into symbols. run()
 * enters the parameters, gives them their outside values, makes the scalars of the variables, and
 * then takes the items through expansion, definition, evaluation and translation before assemble()
 * builds the result. The steps share symbols_, instances_ and parts_ and each relies on the ones
 * before it, so their order matters. A mistake in the options or the model ends the run with an
 * exception.
 */
#include <cmath>

#include "lang/compiler.h"
#include "lang/numbers.h"
#include "lang/parser.h"

namespace tessela::lang {

// Members are initialised in the order the class declares them, so symbols_ exists before eval_ is
// handed it. `source` is held by reference and must outlive the compiler.
Compiler::Compiler(const Source& source, const HysdelOptions& options)
    : source_(source), options_(options), program_(parseProgram(source)), eval_(source, symbols_) {}

HysdelModel compile(const Source& source, const HysdelOptions& options) {
  return Compiler(source, options).run();
}

HysdelModel Compiler::run() {
  // Written as a negated comparison so that a NaN, which fails every comparison, is refused too.
  if (!(options_.eps >= 0) || !std::isfinite(options_.eps))
    throw Error("eps must be a finite number of at least 0, not " + numberText(options_.eps));
  declare();
  // Has to come before the variables: their sizes and bounds evaluate parameters at once, and the
  // evaluator keeps the first value it finds, so one given later would be ignored.
  setParameters();
  for (const Decl& d : program_.decls)
    if (d.kind != VarKind::Parameter) declareVariable(d);
  expand(program_.items, {});
  for (int i = 0; i < static_cast<int>(instances_.size()); ++i) define(i);
  requireDefinitions();
  parts_.resize(instances_.size());
  for (int i = 0; i < static_cast<int>(instances_.size()); ++i) evaluateParts(i);
  checkLoops();
  boundState_.assign(symbols_.scalars.size(), 0);
  zBounds_.assign(symbols_.scalars.size(), Interval{0, 0});
  for (int i = 0; i < static_cast<int>(instances_.size()); ++i) translate(i);
  return assemble();
}

// Every name once; parameters are entered first so that sizes and bounds may use them.
void Compiler::declare() {
  std::map<std::string, Location> seen;
  for (const Decl& d : program_.decls) {
    const auto [k, fresh] = seen.emplace(d.name, d.at);
    if (!fresh)
      fail(d.at, "'" + d.name + "' is declared twice (first at line " +
                     std::to_string(k->second.line) + ")");
    // The entry points into program_.decls, which must therefore not change or move from here on.
    // Its value stays empty until the evaluator first needs it.
    if (d.kind == VarKind::Parameter) symbols_.parameters.emplace(d.name, Parameter{&d, {}, {}, false});
  }
}

void Compiler::setParameters() {
  for (const auto& [name, value] : options_.parameters) {
    const auto k = symbols_.parameters.find(name);
    if (k == symbols_.parameters.end()) {
      std::string known;
      for (const auto& [n, p] : symbols_.parameters) known += (known.empty() ? "" : ", ") + n;
      throw Error(source_.name() + ": the model has no parameter '" + name + "' to set (" +
                  (known.empty() ? std::string("it declares none") : "its parameters: " + known) + ")");
    }
    const bool isBool = k->second.decl->sort == Sort::Bool;
    Value v{isBool ? Sort::Bool : Sort::Real, static_cast<int>(value.rows()),
            static_cast<int>(value.cols()), {}, {}};
    // Column by column, the order in which a Value stores its entries.
    for (Index c = 0; c < value.cols(); ++c)
      for (Index r = 0; r < value.rows(); ++r) {
        const double x = value(r, c);
        if (!std::isfinite(x))
          throw Error(source_.name() + ": the value given for the parameter '" + name + "' is not finite");
        if (isBool && x != 0 && x != 1)
          throw Error(source_.name() + ": the BOOL parameter '" + name + "' takes 0 or 1, not " +
                      numberText(x));
        if (isBool) v.lo.push_back(constant(x != 0));
        else v.re.push_back(Affine::constant(x));
      }
    // Only stored here; the evaluator prefers it to the expression in the text and checks it
    // against the declared size on first use.
    k->second.given = std::move(v);
  }
}

void Compiler::declareVariable(const Decl& d) {
  // `first` is the id the next scalar will get, so the elements of a variable have consecutive ids
  // and element k (from 0) is first + k.
  Variable v{d.name, d.kind, d.sort, 1, static_cast<int>(symbols_.scalars.size()), d.at};
  if (d.size) {
    v.size = eval_.integer(d.size, {}, "the size of '" + d.name + "'");
    if (v.size < 1 || v.size > 100000)
      fail(d.size->at, "the size of '" + d.name + "' must be between 1 and 100000, not " +
                           std::to_string(v.size));
  }
  std::vector<Interval> bounds(v.size, d.sort == Sort::Bool ? Interval{0, 1} : Interval{-INFINITY, INFINITY});
  if (d.bounds) {
    const Value b = eval_.real(d.bounds, {});
    if (!b.isConstant()) fail(d.bounds->at, "the bounds of '" + d.name + "' must be numbers");
    if (b.cols != 2 || (b.rows != 1 && b.rows != v.size))
      fail(d.bounds->at, "the bounds of '" + d.name + "' are [lo, hi]" +
                             (v.size > 1 ? " or one row 'lo, hi' per element (" + std::to_string(v.size) + ")" : "") +
                             ", not a " + std::to_string(b.rows) + "-by-" + std::to_string(b.cols) + " matrix");
    for (int k = 0; k < v.size; ++k) {
      const int r = b.rows == 1 ? 0 : k;
      // The entries lie column by column, so the upper bound is b.rows places after the lower one:
      // [0, 1; 2, 3] is stored as 0, 2, 1, 3, and element k = 1 gets [2, 3]. A single row serves
      // all elements.
      bounds[k] = Interval{b.re[r].c, b.re[r + b.rows].c};
      if (bounds[k].lo > bounds[k].hi)
        fail(d.bounds->at, "the lower bound of '" + d.name + "' is above its upper bound (" +
                               numberText(bounds[k].lo) + " > " + numberText(bounds[k].hi) + ")");
    }
  }
  for (int k = 0; k < v.size; ++k) {
    const std::string name = v.size == 1 ? d.name : d.name + "(" + std::to_string(k + 1) + ")";
    symbols_.addScalar(Scalar{name, d.kind, d.sort, bounds[k], d.bounds != nullptr,
                              static_cast<int>(symbols_.variables.size())});
  }
  // Entered only after the size and bounds are evaluated, so a declaration cannot refer to itself.
  // Both this index and the one given to the scalars are the list's size before the push, which
  // has to stay last.
  symbols_.variableIndex.emplace(d.name, static_cast<int>(symbols_.variables.size()));
  symbols_.variables.push_back(std::move(v));
}

std::string Compiler::describe(int id) const {
  const Scalar& s = symbols_.scalars[id];
  const std::string sort = s.sort == Sort::Bool ? "BOOL" : "REAL";
  switch (s.kind) {
    case VarKind::State: return "'" + s.name + "', a " + sort + " state";
    case VarKind::Input: return "'" + s.name + "', a " + sort + " input";
    case VarKind::Output: return "'" + s.name + "', an output";
    case VarKind::Aux: return "'" + s.name + "', a " + sort + " of AUX";
    case VarKind::Parameter: break;
  }
  return "'" + s.name + "'";
}

}  // namespace tessela::lang
