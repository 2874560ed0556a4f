/*
 * Answers time differences and record queries on host values. Each call first checks that enough
 * inputs are present, then wraps its result in a single output. A time difference turns both clock
 * readings into seconds since 1970 and subtracts them.
 */
#include "hostapi/host_functions.h"

#include "hostapi/error.h"

namespace tessela {

namespace {
void requireInputs(const std::vector<Array>& args, std::size_t n, const char* name) {
  if (args.size() < n) throw Error(std::string("Invalid call to ") + name + ": not enough inputs.");
}

// Days from 1970-01-01 of a proleptic Gregorian date (month and day may be out of range,
// as a clock vector can be after arithmetic; months are normalised first).
double daysFromCivil(double y, double m, double d) {
  long long yy = static_cast<long long>(y);
  long long mm = static_cast<long long>(m) - 1;
  // Floors the year carry for negative months too: month 14 of 2023 becomes February 2024, month 0
  // becomes December of the year before.
  yy += mm >= 0 ? mm / 12 : (mm - 11) / 12;
  mm = ((mm % 12) + 12) % 12 + 1;
  // Counts years from March, which puts the leap day at the end of the year.
  yy -= mm <= 2;
  const long long era = (yy >= 0 ? yy : yy - 399) / 400;
  const long long yoe = yy - era * 400;
  const long long doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The day is added last as a double, so a fractional or out-of-range day just shifts the result.
  return static_cast<double>(era * 146097 + doe - 719468) + (d - 1);
}

double toSeconds(const Array& t) {
  if (!t.isNumeric() || t.numel() != 6)
    throw Error("etime: a clock reading must be a vector of 6 numbers.");
  return daysFromCivil(t.at(0), t.at(1), t.at(2)) * 86400.0 + t.at(3) * 3600.0 + t.at(4) * 60.0 +
         t.at(5);
}
}  // namespace

double secondsBetween(const Array& t1, const Array& t0) { return toSeconds(t1) - toSeconds(t0); }

std::vector<Array> EtimeFunction::call(int, const std::vector<Array>& args) {
  requireInputs(args, 2, "etime");
  return {Array::scalar(secondsBetween(args[0], args[1]))};
}

std::vector<Array> IsfieldFunction::call(int, const std::vector<Array>& args) {
  requireInputs(args, 2, "isfield");
  // A name that is not text gives false, not an error.
  const bool found = args[1].isText() && args[0].hasField(args[1].textValue());
  return {Array::logical(found)};
}

std::vector<Array> IsstructFunction::call(int, const std::vector<Array>& args) {
  requireInputs(args, 1, "isstruct");
  return {Array::logical(args[0].isStruct())};
}

}  // namespace tessela
