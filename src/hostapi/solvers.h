// The two solver functions, `lpsolve` and `miqp3_naf`, in typed form. A host function that
// derives from these classes is reached by the core without host values; any other function
// registered under the same name is called in gateway form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostapi/host.h"
#include "hostapi/sparse_rows.h"

namespace tessela {

struct LpResult {
  Vector xopt;
  std::string status;  // "ok", "infeasible", "unbounded" or another text
};

struct MilpResult {
  Vector xmin;
  double flag = 0;  // 5: infeasible; 7: unbounded or no solution found; else success
};

// The redundancy LPs of one polyhedron A x <= b, all from the start point x0: the LP of row j
// minimises cost x over the other rows present (j counts the rows present, 0-based).
class LpWalk {
 public:
  virtual ~LpWalk() = default;
  virtual LpResult solveWithout(Index j, const RowVector& cost) = 0;
  virtual void removeRow(Index j) = 0;
};

// [xopt, second, status] = lpsolve(c, A, b, x0, lpsolver): minimise c x over A x <= b.
class LpsolveFunction : public HostFunction {
 public:
  // A walk whose answers are those of solve on the same rows, or null when the function has
  // none (the caller then calls solve).
  virtual std::unique_ptr<LpWalk> walk(const Matrix&, const Vector&, const Vector&, double) {
    return nullptr;
  }
  // `c` is a row or a column of n numbers; A is m-by-n (m may be 0); x0 a start point.
  virtual LpResult solve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                         double lpsolver) = 0;
  // True when solve may run on several threads at once, each call depending on its inputs only;
  // the exploration runs sequentially unless both solver functions say so.
  virtual bool concurrent() const { return false; }
  // True when a call has no effect beyond its answer, so that an LP whose answer the rows
  // prove may be left unsolved.
  virtual bool mayBeSpared() const { return false; }
  // Frees what the calling thread holds for this function, for a worker thread that goes idle.
  virtual void releaseThread() {}
  std::vector<Array> call(int nargout, const std::vector<Array>& args) override;
};

// [xmin, second, third, flag] = miqp3_naf(H, f, A, b, ivar, 1, [], [], [], 0, [], name).
class Miqp3NafFunction : public HostFunction {
 public:
  // `ivar` holds 1-based positions of the binary variables.
  virtual MilpResult solve(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                           const std::vector<Index>& ivar, const std::string& name) = 0;
  // The same with H = 0 and A held by its rows' entries (sparse_rows.h); by default the dense
  // H and A are formed and passed to solve. The answer is the one solve gives.
  virtual MilpResult solveLinear(const Vector& f, const SparseRows& A, const Vector& b,
                                 const std::vector<Index>& ivar, const std::string& name);
  // As for LpsolveFunction.
  virtual bool concurrent() const { return false; }
  // True when a call has no effect beyond its answer and the answer is an optimum to within
  // the solver's tolerances, so that a MILP whose answer the rows prove may be left unsolved.
  virtual bool mayBeSpared() const { return false; }
  virtual void releaseThread() {}
  std::vector<Array> call(int nargout, const std::vector<Array>& args) override;
};

}  // namespace tessela
