/*
 * Turns the caller's options record into typed settings and maps solver names to codes.
 * readOptions starts from the defaults and replaces a field once its value has passed its check,
 * so the first unusable field stops the reading with an Error. The solver is merely required to be
 * text there; lpsolverCode and requireModeSearchSolver judge the name itself.
 */
#include "explore/options.h"

#include <cmath>

#include "explore/schedule.h"
#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela {

namespace {
const Array* optionField(const Array& options, std::string_view name) {
  // Anything but a single struct counts as having no fields, which is how an empty options value
  // yields the defaults.
  if (!options.isStruct() || options.numel() != 1 || !options.hasField(name)) return nullptr;
  return &options.field(name);
}
// A number for a message when the value is one, otherwise what it is.
std::string valueShown(const Array& v) {
  return v.isNumeric() && v.numel() == 1 ? numberText(v.scalarValue()) : v.describe();
}

// Any positive whole number, capped at threadLimit() (the driver warns when it is).
int threadCount(const Array& v) {
  if (!v.isNumeric() || v.numel() != 1)
    throw Error(format(text::optionThreadsNotCount, v.describe().c_str()));
  const double n = v.scalarValue();
  // Written as !(n >= 1) so that NaN, for which each comparison is false, is refused as well.
  // Infinity is refused here, unlike in the budgets.
  if (!(n >= 1) || !std::isfinite(n) || n != std::floor(n))
    throw Error(format(text::optionThreadsNotCount, numberText(n).c_str()));
  // Compared as a double before the cast, because a count such as 1e12 would not fit an int. On a
  // machine with 8 threads the limit is 32, so 100 becomes 32.
  return n > threadLimit() ? threadLimit() : static_cast<int>(n);
}
}  // namespace

int threadLimit() { return threadsPerCore * machineThreads(); }

ConversionOptions readOptions(const Array& options) {
  // An empty value of any type is accepted, as is a struct with one element; a struct array with
  // several is not.
  if (!options.isEmpty() && !(options.isStruct() && options.numel() == 1))
    throw Error(format(text::optionsNotRecord, options.describe().c_str()));
  ConversionOptions o;
  if (const Array* v = optionField(options, optionSolver)) {
    if (!v->isText()) throw Error(format(text::optionSolverNotText, v->describe().c_str()));
    o.solver = v->textValue();
  }
  if (const Array* v = optionField(options, optionVerbose)) {
    if (!v->isNumeric()) throw Error(format(text::optionVerboseNotFlag, v->describe().c_str()));
    o.verbose = v->truth();
  }
  if (const Array* v = optionField(options, optionTighteps)) {
    // NaN is refused, but a negative or infinite number passes unchanged.
    if (!v->isNumeric() || v->numel() != 1 || std::isnan(v->scalarValue()))
      throw Error(format(text::optionTightepsNotNumber, v->describe().c_str()));
    o.tighteps = v->scalarValue();
  }
  if (const Array* v = optionField(options, optionMerge)) {
    // The match is exact, so a name in another case is refused.
    const bool known = v->isText() && (v->textValue() == text::mergeGreedy ||
                                       v->textValue() == text::mergeOptimal ||
                                       v->textValue() == text::mergeNone);
    if (!known) {
      const std::string shown = v->isText() ? "\"" + v->textValue() + "\"" : v->describe();
      throw Error(format(text::optionMergeNotMethod, shown.c_str()));
    }
    o.merge = v->textValue();
  }
  // Both budgets follow one rule, and slot points at the member of o to fill. NaN fails the > 0
  // test, while Inf passes and leaves the budget unlimited.
  for (auto [name, slot] : {std::pair{optionMergeNodes, &o.mergenodes},
                            std::pair{optionMergeTime, &o.mergetime}}) {
    const Array* v = optionField(options, name);
    if (v == nullptr) continue;
    if (!v->isNumeric() || v->numel() != 1 || !(v->scalarValue() > 0)) {
      const std::string field(name);
      const std::string shown = v->isNumeric() && v->numel() == 1 ? numberText(v->scalarValue()) : v->describe();
      throw Error(format(text::optionBudgetNotPositive, field.c_str(), shown.c_str()));
    }
    *slot = v->scalarValue();
  }
  if (const Array* v = optionField(options, optionThreads)) o.threads = threadCount(*v);
  if (const Array* v = optionField(options, optionMaxRegions)) {
    // A value that is not a single number becomes 0 and so fails the same test as a count that is
    // too small. Inf is exempt from the whole number test: 2.5 is refused, Inf is kept, which is
    // why the field is a double.
    const double n = v->isNumeric() && v->numel() == 1 ? v->scalarValue() : 0;
    if (!(n >= 1) || (std::isfinite(n) && n != std::floor(n)))
      throw Error(format(text::optionMaxRegionsNotCount, valueShown(*v).c_str()));
    o.maxregions = n;
  }
  if (const Array* v = optionField(options, optionTimeLimit)) {
    if (!v->isNumeric() || v->numel() != 1 || !(v->scalarValue() > 0))
      throw Error(format(text::optionTimeLimitNotPositive, valueShown(*v).c_str()));
    o.timelimit = v->scalarValue();
  }
  if (const Array* v = optionField(options, optionGaps)) {
    if (!v->isText() || (v->textValue() != text::gapsKeep && v->textValue() != text::gapsClose)) {
      const std::string shown = v->isText() ? "\"" + v->textValue() + "\"" : v->describe();
      throw Error(format(text::optionGapsNotRule, shown.c_str()));
    }
    o.gaps = v->textValue();
  }
  if (const Array* v = optionField(options, optionGapWidth)) {
    // Both ends are excluded: 0 and 1 are refused, and so is NaN.
    const bool ok = v->isNumeric() && v->numel() == 1 && v->scalarValue() > 0 &&
                    v->scalarValue() < 1;
    if (!ok) {
      const std::string shown =
          v->isNumeric() && v->numel() == 1 ? numberText(v->scalarValue()) : v->describe();
      throw Error(format(text::optionGapWidthNotPositive, shown.c_str()));
    }
    o.gapwidth = v->scalarValue();
  }
  return o;
}

// An unknown name gives no value instead of an error, leaving the decision to the caller.
std::optional<double> lpsolverCode(std::string_view solver) {
  if (solver == text::solverMatlab) return 1.0;
  if (solver == text::solverNag) return 0.0;
  if (solver == text::solverCplex) return 2.0;
  return std::nullopt;
}

void requireModeSearchSolver(std::string_view solver) {
  // Narrower than lpsolverCode: "cplex" has a code there but is refused here.
  if (solver == text::solverMatlab || solver == text::solverNag) return;
  const std::string name(solver);
  throw Error(format(text::unsupportedSolver, name.c_str()));
}

}  // namespace tessela
