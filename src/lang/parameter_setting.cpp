/*
 * Splits a setting into name and value, then parses and evaluates the value as the language does,
 * against an empty symbol table. Errors come out under the setting's own text.
 */
#include "lang/parameter_setting.h"

#include <cctype>

#include "lang/evaluate.h"
#include "lang/parser.h"

namespace tessela::lang {

std::pair<std::string, Matrix> parameterSetting(const std::string& text) {
  // The first '=' splits, so the value may hold "==". Without one the name is the whole text, and
  // the check below throws before eq + 1 is used.
  const std::size_t eq = text.find('=');
  const std::string name = text.substr(0, eq);
  bool valid = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
  for (char c : name) valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (eq == std::string::npos || !valid)
    throw Error("-D " + text + ": give a parameter as NAME=VALUE, for example -D T=0.1");
  const Source source("-D " + name, text.substr(eq + 1));
  Symbols none;
  Evaluator eval(source, none);
  Value v;
  try {
    v = eval.eval(parseExpression(source), {});
  } catch (const SourceError& e) {
    throw Error("-D " + text + ": " + e.message());
  }
  if (!v.isConstant()) throw Error("-D " + text + ": the value must be a constant");
  Matrix m(v.rows, v.cols);
  // Values are column-major: with 2 rows, k = 2 is row 0 of column 1.
  for (int k = 0; k < v.size(); ++k) {
    if (v.sort == Sort::Real) m(k % v.rows, k / v.rows) = v.re[k].c;
    else m(k % v.rows, k / v.rows) = v.lo[k]->value ? 1 : 0;
  }
  return {name, m};
}

}  // namespace tessela::lang
