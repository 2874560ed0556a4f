// The MLD at a fixed (x, u): E2 delta + E3 z <= E1 u + E4 x + E5 over w = [delta; z], solved
// with the host's miqp3_naf for one solution and the range of the next state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostapi/context.h"
#include "model/mld.h"

namespace tessela {

class FixedPointMld {
 public:
  // S is held by reference and must outlive the object.
  FixedPointMld(Context& ctx, const MldSystem& S, const std::string& solver);

  struct Solution {
    bool feasible = false;
    bool unique = true;
    Vector lo, hi;  // range of the next state
    Vector logic;   // [xb; ub; delta] of one feasible solution
  };

  // `tol`: the relative width of the next state's range up to which it counts as unique.
  Solution solve(const Vector& x, const Vector& u, double tol);

 private:
  std::optional<Vector> minimise(const Vector& c, const Vector& rhs);

  Context& ctx_;
  const MldSystem& S_;
  std::string solver_;
  Matrix W_, H_;
  std::vector<Index> ivar_;
};

}  // namespace tessela
