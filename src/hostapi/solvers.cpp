/*
 * Connects the gateway form of the two solver functions to their typed solve methods. Each call
 * converts and checks its inputs by position, brings an empty A to the right width, runs the
 * virtual solve of the derived class and packs the result into the output order callers expect.
 * Bad inputs end in an Error before any solver runs.
 */
#include "hostapi/solvers.h"

#include <cmath>

#include "hostapi/error.h"

namespace tessela {

namespace {
Matrix numericInput(const std::vector<Array>& args, std::size_t k, const char* fn,
                    const char* name) {
  if (k >= args.size())
    throw Error(std::string(fn) + ": the input " + name + " is missing.");
  const Array& a = args[k];
  if (!a.isNumeric())
    throw Error(std::string(fn) + ": the input " + name + " must be numeric, not " +
                a.describe() + ".");
  return a.toMatrix();
}

Vector columnInput(const std::vector<Array>& args, std::size_t k, const char* fn,
                   const char* name) {
  if (k >= args.size())
    throw Error(std::string(fn) + ": the input " + name + " is missing.");
  const Array& a = args[k];
  // Rows, columns, single numbers and empties pass; only a true matrix is refused.
  if (!a.isNumeric() || (a.rows() > 1 && a.cols() > 1))
    throw Error(std::string(fn) + ": the input " + name + " must be a numeric vector, not " +
                a.describe() + ".");
  return a.toColumn();
}
double scalarInput(const std::vector<Array>& args, std::size_t k, const char* fn,
                   const char* name) {
  // Unlike the helpers above, this one does not test k, so the caller must know that the input is
  // present.
  const Array& a = args[k];
  if (!a.isNumeric() || a.numel() != 1)
    throw Error(std::string(fn) + ": the input " + name + " must be a single number, not " +
                a.describe() + ".");
  return a.scalarValue();
}
}  // namespace

std::vector<Array> LpsolveFunction::call(int, const std::vector<Array>& args) {
  Matrix c = numericInput(args, 0, "lpsolve", "c");
  Matrix A = numericInput(args, 1, "lpsolve", "A");
  Vector b = columnInput(args, 2, "lpsolve", "b");
  Vector x0 = args.size() > 3 ? columnInput(args, 3, "lpsolve", "x0") : Vector();
  double code = args.size() > 4 ? scalarInput(args, 4, "lpsolve", "lpsolver") : 0.0;
  const Index n = c.size();
  // An empty A given as 0-by-0 means no constraints. Widening it to n columns lets it pass the
  // size check below, provided b is empty as well.
  if (A.rows() == 0 && A.cols() == 0) A.resize(0, n);
  if (A.cols() != n || A.rows() != b.size())
    throw Error("lpsolve: A must have one row per entry of b and one column per entry of c.");
  // A start point that is absent or of the wrong length is replaced by the origin, not refused.
  if (x0.size() != n) x0 = Vector::Zero(n);
  LpResult r = solve(c, A, b, x0, code);
  return {Array::column(r.xopt), Array(), Array::text(r.status)};
}

MilpResult Miqp3NafFunction::solveLinear(const Vector& f, const SparseRows& A, const Vector& b,
                                         const std::vector<Index>& ivar,
                                         const std::string& name) {
  // Forms a dense n-by-n zero H and a dense A on each call, a cost that a derived class can avoid
  // by overriding this method.
  return solve(Matrix::Zero(f.size(), f.size()), f, Matrix(A), b, ivar, name);
}

std::vector<Array> Miqp3NafFunction::call(int, const std::vector<Array>& args) {
  Matrix H = numericInput(args, 0, "miqp3_naf", "H");
  Vector f = columnInput(args, 1, "miqp3_naf", "f");
  Matrix A = numericInput(args, 2, "miqp3_naf", "A");
  Vector b = columnInput(args, 3, "miqp3_naf", "b");
  Vector iv = args.size() > 4 ? columnInput(args, 4, "miqp3_naf", "ivar") : Vector();
  std::string name;
  // The name is the twelfth input; when it is absent or not text, solve gets an empty one.
  if (args.size() > 11 && args[11].isText()) name = args[11].textValue();
  const Index n = f.size();
  if (A.rows() == 0 && A.cols() == 0) A.resize(0, n);
  if (A.cols() != n || A.rows() != b.size())
    throw Error("miqp3_naf: A must have one row per entry of b and one column per entry of f.");
  std::vector<Index> ivar;
  for (Index k = 0; k < iv.size(); ++k) {
    const double p = iv(k);
    // NaN fails the first test, since it differs from itself. With n = 3, the value 3 is accepted
    // while 0, 2.5 and 4 are refused. Positions stay 1-based, as solve expects them.
    if (p != std::floor(p) || p < 1 || p > static_cast<double>(n))
      throw Error("miqp3_naf: ivar must hold positions between 1 and the number of variables.");
    ivar.push_back(static_cast<Index>(p));
  }
  MilpResult r = solve(H, f, A, b, ivar, name);
  // The flag has to stay in fourth place, so two empty outputs fill the positions between.
  return {Array::column(r.xmin), Array(), Array(), Array::scalar(r.flag)};
}

}  // namespace tessela
