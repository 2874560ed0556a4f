// miqp3_naf on GLPK's branch-and-cut (placeholder until the MILP lands: refuses every call).
#include "hostapi/error.h"
#include "hostapi/glpk_solvers.h"

namespace tessela {

namespace {
class GlpkMiqp3Naf : public Miqp3NafFunction {
 public:
  MilpResult solve(const Matrix&, const Vector&, const Matrix&, const Vector&,
                   const std::vector<Index>&, const std::string&) override {
    throw Error("miqp3_naf: not available yet.");
  }
};
}  // namespace

std::shared_ptr<Miqp3NafFunction> makeGlpkMiqp3Naf() { return std::make_shared<GlpkMiqp3Naf>(); }

}  // namespace tessela
