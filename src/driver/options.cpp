// First half of the body of tessela: the options record, the bound columns and the box.
#include <cmath>
#include <string>

#include "driver/tessela.h"
#include "explore/options.h"
#include "hostapi/error.h"

namespace tessela {

namespace {
bool isfield(Context& ctx, const Array& value, std::string_view name) {
  return ctx.callHost(entry::isfield, 1, {value, Array::text(name)}).front().truth();
}

// A value for a message: the number itself when it is one, otherwise what it is.
std::string valueText(const Array& v) {
  if (v.isNumeric() && v.numel() == 1) return numberText(v.scalarValue());
  return v.describe();
}

// One number or logical value, not NaN: the only kind of value a switch can mean.
bool isFlag(const Array& v) {
  return v.isNumeric() && v.numel() == 1 && !std::isnan(v.scalarValue());
}

const Array* presentField(const Array& options, std::string_view name) {
  if (!options.isStruct() || options.numel() != 1 || !options.hasField(name)) return nullptr;
  return &options.field(name);
}

std::string optionList() {
  std::string list;
  for (std::size_t k = 0; k < optionFields.size(); ++k) {
    if (k > 0) list += k + 1 == optionFields.size() ? " and " : ", ";
    list += optionFields[k];
  }
  return list;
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

bool quietRequested(const Array& options) {
  const Array* quiet = presentField(options, optionQuiet);
  return quiet != nullptr && isFlag(*quiet) && quiet->truth();
}

void checkOptions(Context& ctx, const Array& options) {
  for (std::string_view name : {optionVerbose, optionBounds, optionQuiet}) {
    const Array* v = presentField(options, name);
    // An empty bounds fails the truth test and so asks for no bound rows.
    if (name == optionBounds && v != nullptr && v->isNumeric() && v->isEmpty()) continue;
    if (v != nullptr && !isFlag(*v))
      throw Error(format(text::optionNotFlag, std::string(name).c_str(), valueText(*v).c_str()));
  }
  if (const Array* v = presentField(options, optionTighteps)) {
    if (!v->isNumeric() || v->numel() != 1 || std::isnan(v->scalarValue()))
      throw Error(format(text::optionTightepsNotNumber, valueText(*v).c_str()));
    if (v->scalarValue() < 0)
      throw Error(format(text::optionTightepsNegative, valueText(*v).c_str()));
  }
  // A count that is no count at all is refused by readOptions, in the order of its checks.
  if (const Array* v = presentField(options, optionThreads); v != nullptr && isFlag(*v)) {
    const double asked = v->scalarValue();
    if (asked > threadLimit() && std::isfinite(asked) && asked == std::floor(asked))
      ctx.warning(format(text::optionThreadsCapped, numberText(asked).c_str(), threadLimit(),
                         threadsPerCore, threadLimit()));
  }
  const Array& debug = ctx.globals()[Global::DEBUG_ON];
  if (!debug.isNumeric())
    throw Error(format(text::globalNotFlag, "DEBUG_ON", debug.describe().c_str()));
  if (!options.isStruct()) return;
  for (const std::string& name : options.fieldNames()) {
    bool known = false;
    for (std::string_view field : optionFields) known = known || name == field;
    if (!known) ctx.warning(format(text::optionUnknown, name.c_str(), optionList().c_str()));
  }
}

Vector boundColumn(Context& ctx, const Array* given, int count, std::string_view warning,
                   std::string_view argument) {
  const std::string arg(argument);
  if (given == nullptr || given->isEmpty()) {
    if (count > 0) ctx.warning(warning);  // a system without inputs (or states) needs no bound
    return Vector::Constant(count, defaultBound);
  }
  if (!given->isNumeric())
    throw Error("The bound " + arg + " must be numeric (a number or a vector), not " +
                given->describe() + ".");
  if (!given->allFinite()) throw Error("The bound " + arg + " contains NaN or Inf entries.");
  Vector v = given->toColumn();
  if (v.size() != 1 && v.size() != count)
    throw Error("The bound " + arg + " has " + std::to_string(v.size()) + " entries; it must be " +
                (count == 1 ? std::string("a single number.")
                            : "a single number or a vector of " + std::to_string(count) + " entries."));
  // One warning per bound: a negative entry (the box is empty) outweighs a zero one (the box
  // is a slice); the first such entry is named.
  Index negative = -1, zero = -1;
  for (Index k = 0; k < v.size() && count > 0; ++k) {
    if (v(k) < 0 && negative < 0) negative = k;
    if (v(k) == 0 && zero < 0) zero = k;
  }
  const auto entry = [&](Index k) {
    return v.size() == 1 ? arg : arg + "(" + std::to_string(k + 1) + ")";
  };
  if (negative >= 0) {
    ctx.warning(format(text::boundNegative, entry(negative).c_str(),
                       numberText(v(negative)).c_str()));
  } else if (zero >= 0) {
    const std::string variable = arg.substr(0, 1) + (v.size() == 1 ? "" : std::to_string(zero + 1));
    ctx.warning(format(text::boundZero, entry(zero).c_str(), numberText(v(zero)).c_str(),
                       (variable + " = 0").c_str()));
  }
  if (v.size() == 1) return Vector::Constant(count, v(0));
  return v;
}

OperatingBox operatingBox(const Vector& xlo, const Vector& xhi, const Vector& ulo, const Vector& uhi) {
  OperatingBox box = operatingBox(xhi, uhi);
  box.crb.tail(xlo.size() + ulo.size()) << -xlo, -ulo;
  return box;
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
