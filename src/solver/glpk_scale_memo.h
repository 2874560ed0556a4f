// GLPK's automatic scaling (glp_scale_prob with GLP_SF_AUTO) of the last few matrices a thread
// scaled. The factors depend on the coefficients alone, not on bounds, costs or kinds, so a
// problem loaded from the same triplets takes them back and is the problem GLPK's scaling
// would have made: the mode search's MILPs of a grid of cells share one matrix for many cells.
// Only glpk_*.cpp files include this header.
#pragma once

#include <array>
#include <vector>

#include "solver/glpk_guard.h"

namespace tessela::glpk {

struct ScaleFactors {
  std::vector<double> rii, sjj;  // 0-based, one per row and column of the GLPK problem
};

class ScaleMemo {
 public:
  // The factors scaling gave a problem of exactly these triplets and sizes, or null.
  const ScaleFactors* find(const Rows& rows) const;
  // Room for the factors of `rows`, to be filled inside a guarded call and then kept by
  // keep(); it replaces the oldest entry.
  ScaleFactors& slotFor(const Rows& rows);
  void keep();

 private:
  struct Entry {
    bool used = false;
    int m = 0, n = 0;
    std::vector<int> ia, ja;
    std::vector<double> ar;
    ScaleFactors factors;
  };
  std::array<Entry, 8> entries_;
  std::size_t next_ = 0;
  bool pending_ = false;
};

// The calling thread's memo.
ScaleMemo& threadScaleMemo();

// Inside a guarded body: scales the loaded `problem` with GLP_SF_AUTO, or sets `known` when
// given; with `out`, the factors GLPK computed are read into it.
void scaleProblem(glp_prob* problem, const ScaleFactors* known, ScaleFactors* out);

}  // namespace tessela::glpk
