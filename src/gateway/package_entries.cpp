#include "gateway/package_entries.h"

#include "hostapi/error.h"
#include "model/mld.h"
#include "simulate/step_text.h"

namespace tessela::gateway {

namespace {

// A numeric input as a column (x, u) or a matrix (U); `name` in the message.
Matrix numericArg(const std::vector<Array>& args, std::size_t k, const char* name) {
  if (k >= args.size()) throw Error(std::string("Not enough input arguments: ") + name + " is missing.");
  if (!args[k].isNumeric()) throw Error(std::string(name) + " must be a real numeric matrix.");
  return args[k].toMatrix();
}

Vector columnArg(const std::vector<Array>& args, std::size_t k, const char* name) {
  const Matrix m = numericArg(args, k, name);
  return Eigen::Map<const Vector>(m.data(), m.size());
}

MldSystem modelArg(const std::vector<Array>& args) {
  if (args.empty()) throw Error("Not enough input arguments: S is missing.");
  return mldFromArray(args[0]);
}

// S, x, u -> record with status, next, delta, z, other (a second next state) and message.
std::vector<Array> mldStepEntry(Context& ctx, int, const std::vector<Array>& args) {
  const MldSystem S = modelArg(args);
  const Vector x = columnArg(args, 1, "x");
  const Vector u = args.size() > 2 ? columnArg(args, 2, "u") : Vector();
  const MldStep step = mldStep(ctx, S, x, u);
  Array r = Array::record();
  r.setField("status", Array::text(statusText(step.status)));
  r.setField("next", Array::column(step.next));
  r.setField("delta", Array::column(step.delta));
  r.setField("z", Array::column(step.z));
  r.setField("other", Array::column(step.otherNext));
  r.setField("message", Array::text(stepProblem(step, x, u)));
  return {r};
}

// S, x0, U -> record with X, D, Z, steps, status (of the step that stopped it, else "ok")
// and message.
std::vector<Array> mldSimulateEntry(Context& ctx, int, const std::vector<Array>& args) {
  const MldSystem S = modelArg(args);
  const Vector x0 = columnArg(args, 1, "x0");
  const Matrix U = args.size() > 2 ? numericArg(args, 2, "U") : Matrix(S.nu, 0);
  const MldTrajectory t = mldSimulate(ctx, S, x0, U);
  Array r = Array::record();
  r.setField("X", Array::matrix(t.X));
  r.setField("D", Array::matrix(t.D));
  r.setField("Z", Array::matrix(t.Z));
  r.setField("steps", Array::scalar(t.steps));
  r.setField("status", Array::text(statusText(t.failed.status)));
  r.setField("message", Array::text(trajectoryProblem(t, U)));
  return {r};
}

}  // namespace

const std::vector<LocalEntry>& packageTable() {
  static const std::vector<LocalEntry> table = {
      {entry::mldStep, &mldStepEntry},
      {entry::mldSimulate, &mldSimulateEntry},
  };
  return table;
}

const LocalEntry* packageEntry(std::string_view name) {
  for (const LocalEntry& e : packageTable())
    if (e.spec.name == name) return &e;
  return nullptr;
}

std::vector<Array> callPackageEntry(Host& host, const LocalEntry& e, int nargout,
                                    const std::vector<Array>& args) {
  Context ctx(host);
  checkCounts(e.spec, nargout, static_cast<int>(args.size()));
  return e.body(ctx, nargout, args);
}

}  // namespace tessela::gateway
