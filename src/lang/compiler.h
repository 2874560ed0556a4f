// The translation of a parsed model into MLD rows: declarations to scalars, items (FOR loops
// unrolled) to definitions, bounds of z in dependency order, rows, then the record's matrices.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lang/evaluate.h"
#include "tessela/hysdel.h"

namespace tessela::lang {

HysdelModel compile(const Source& source, const HysdelOptions& options);

class Compiler {
 public:
  Compiler(const Source& source, const HysdelOptions& options);
  HysdelModel run();

 private:
  // One item with the FOR indices of its place, and the scalars of its left side.
  struct Instance {
    const Item* item;
    Env env;
    std::vector<int> lhs;
  };
  // What the right side of an instance evaluates to: g (AD: delta = 1 iff g <= 0), f (LINEAR,
  // CONTINUOUS, real OUTPUT, MUST relations as f <= 0 and, for ==, also -f <= 0), cond/g1/g2
  // (DA), phi (LOGIC, AUTOMATA, Boolean OUTPUT and MUST).
  // A branch of a nested DA IF: its value and the conditions on the way to it (true ones
  // and, with positive false, the ones whose ELSE was taken).
  struct Leaf {
    std::vector<std::pair<Value, bool>> path;
    Value g;
  };
  struct Parts {
    Value g, f, cond, g1, g2, phi;
    std::vector<Leaf> leaves;  // a DA item with an IF inside a branch, in place of cond/g1/g2
    bool equality = false;
  };
  struct Definition {
    int instance, element;
  };

  // declarations.cpp
  void declare();
  void declareVariable(const Decl& d);
  void setParameters();
  // translate.cpp
  void expand(const std::vector<Item>& items, const Env& env);
  void define(int instance);
  void evaluateParts(int instance);
  void requireDefinitions();
  void checkLoops();
  std::vector<int> dependencies(int id) const;
  Interval bounds(int id);
  Interval finiteRange(const Affine& f, const Instance& where, const char* purpose);
  void translate(int instance);
  void translateDa(const Instance& in, const Parts& p, int k, std::vector<Affine> (&rows)[4]);
  void collectLeaves(const ExprPtr& e, const Env& env, std::vector<std::pair<Value, bool>> path,
                     std::vector<Leaf>& out);
  std::vector<std::pair<FormulaPtr, const Affine*>> liveLeaves(const Parts& p, int k) const;
  void translateNestedDa(const Instance& in, const Parts& p, int k);
  int madeBinary(const FormulaPtr& phi, const Instance& where, int element);
  int binaryOf(const FormulaPtr& phi, const Instance& where, int element);
  void addClauses(const Cnf& cnf, std::vector<Affine>& out);
  // assemble.cpp
  HysdelModel assemble();

  [[noreturn]] void fail(Location at, const std::string& message) const { source_.fail(at, message); }
  std::string describe(int id) const;

  const Source& source_;
  HysdelOptions options_;
  Program program_;
  Symbols symbols_;
  Evaluator eval_;
  std::vector<Instance> instances_;
  std::vector<Parts> parts_;
  std::map<int, Definition> definitions_;  // of aux, states and outputs
  std::vector<Affine> rows_, madeRows_;    // each row r means r <= 0
  std::map<int, Affine> updates_, outputs_;
  std::map<std::string, int> madeByFormula_;
  std::vector<int> boundState_;  // per scalar: 0 not computed, 1 computing, 2 done
  std::vector<Interval> zBounds_;
};

// The scalar a value gives for element k of a left side of n (a 1-by-1 value stands for all).
template <class T>
const T& element(const std::vector<T>& v, int k) {
  return v.size() == 1 ? v[0] : v[k];
}

}  // namespace tessela::lang
