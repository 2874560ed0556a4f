#pragma once

#include <vector>

#include "hostapi/context.h"

namespace tessela {

struct PolyreduceResult {
  Matrix At;
  Vector Bt;
  bool isemptypoly = false;
  std::vector<Index> keptrows;  // 0-based indices of the kept input rows, ascending
  int lpsolved = 0;
  Vector x0;
};

// Removes redundant rows in one walk from the first row to the last, each tested against the
// rows present at that moment. With fewer than two rows: no LP, x0 drawn from the host's
// random generator (and mirrored into the half-space).
PolyreduceResult polyreduce(Context& ctx, const Matrix& A, const Vector& B, double lpsolver = 0,
                            double removetol = 0, bool normalize = false);

std::vector<Array> polyreduce_entry(Context& ctx, int nargout, const std::vector<Array>& args);

}  // namespace tessela
