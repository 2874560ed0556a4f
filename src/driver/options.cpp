// First half of the body of tessela: the options record, the bound columns and the box.
#include <string>

#include "driver/tessela.h"
#include "hostapi/error.h"

namespace tessela {

namespace {
bool isfield(Context& ctx, const Array& value, std::string_view name) {
  return ctx.callHost(entry::isfield, 1, {value, Array::text(name)}).front().truth();
}
}  // namespace

Array completeOptions(Context& ctx, Array options) {
  // Defaults in the order the fields are completed.
  const std::pair<std::string_view, Array> defaults[] = {
      {optionSolver, Array::text(text::solverMatlab)},
      {optionVerbose, Array::scalar(verboseDefault)},
      {optionBounds, Array::scalar(boundsDefault)},
      {optionTighteps, Array::scalar(tightepsDefault)},
  };
  for (const auto& [name, value] : defaults) {
    if (isfield(ctx, options, name)) continue;
    if (!options.isStruct()) {
      if (!options.isEmpty())
        throw Error("The options argument must be a record (structure) or an empty matrix, not " +
                    options.describe() + ".");
      options = Array::record();
    } else if (options.numel() != 1) {
      throw Error("The options argument must be a single record, not " + options.describe() +
                  ".");
    }
    options.setField(name, value);
  }
  return options;
}

Vector boundColumn(Context& ctx, const Array* given, int count, std::string_view warning,
                   std::string_view argument) {
  const std::string arg(argument);
  if (given == nullptr || given->isEmpty()) {
    ctx.warning(warning);
    return Vector::Constant(count, defaultBound);
  }
  if (!given->isNumeric())
    throw Error("The bound " + arg + " must be numeric (a number or a vector), not " +
                given->describe() + ".");
  if (!given->allFinite()) throw Error("The bound " + arg + " contains NaN or Inf entries.");
  Vector v = given->toColumn();
  if (v.size() == 1) return Vector::Constant(count, v(0));
  if (v.size() != count)
    throw Error("The bound " + arg + " has " + std::to_string(v.size()) +
                " entries; it must be a single number or a vector of " + std::to_string(count) +
                " entries.");
  return v;
}

OperatingBox operatingBox(const Vector& xmax, const Vector& umax) {
  const Index nxu = xmax.size() + umax.size();
  OperatingBox box;
  box.crA.resize(2 * nxu, nxu);
  box.crA << Matrix::Identity(nxu, nxu), -Matrix::Identity(nxu, nxu);
  box.crb.resize(2 * nxu);
  box.crb << xmax, umax, xmax, umax;
  return box;
}

}  // namespace tessela
