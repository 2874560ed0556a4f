/*
 * Parses numbers from option text strictly: blanks around an item are trimmed, the whole item must
 * be consumed, and a refusal is an Error naming the option and the item. parseNumberList splits at
 * commas and leaves each item to parseNumber, while parseWholeNumber adds a range check.
 */
#include "cli/number_list.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "hostapi/error.h"

namespace tessela::cli {

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

[[noreturn]] void refuse(const std::string& option, const std::string& item, const std::string& why) {
  throw Error(option + ": '" + item + "' " + why);
}

}  // namespace

double parseNumber(const std::string& text, const std::string& option) {
  const std::string item = trim(text);
  const char* first = item.data();
  const char* last = item.data() + item.size();
  // from_chars does not accept a leading plus sign, so it is stepped over first.
  if (!item.empty() && *first == '+') ++first;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // An out-of-range result passes this test on purpose, since from_chars still moves end past the
  // number; "1e999" goes on to the range messages, but "1e999x" is refused here.
  if (item.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) || end != last)
    refuse(option, item, "is not a number (give a number or a comma-separated list)");
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v untouched here; strtod tells an overflow from an underflow.
    errno = 0;
    // For "1e400" strtod returns infinity, for "1e-400" zero or a tiny value, which picks the
    // message.
    const double approx = std::strtod(item.c_str(), nullptr);
    if (std::isinf(approx))
      refuse(option, item, "is too large for a double (at most about 1.8e308 in magnitude)");
    refuse(option, item, "is too small for a double (non-zero magnitudes start at about 2.2e-308)");
  }
  // from_chars accepts "inf" and "nan" as numbers, so they have to be turned away separately.
  if (!std::isfinite(v)) refuse(option, item, "is not a finite number");
  return v;
}

Vector parseNumberList(const std::string& text, const std::string& option) {
  std::vector<double> values;
  std::size_t start = 0;
  while (true) {
    // Empty items are kept and reach parseNumber, which refuses them: "1,,2", "1," and an empty
    // text are all errors, so the returned vector has at least one entry.
    const std::size_t comma = text.find(',', start);
    values.push_back(parseNumber(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), option));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  Vector out(static_cast<Index>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) out(static_cast<Index>(k)) = values[k];
  return out;
}

long long parseWholeNumber(const std::string& text, const std::string& option, long long least,
                           long long most) {
  const std::string item = trim(text);
  const char* first = item.data();
  const char* last = item.data() + item.size();
  if (!item.empty() && *first == '+') ++first;
  long long v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // "2.5" fails here because parsing stops at the point and end falls short of last.
  if (item.empty() || end != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
    refuse(option, item, "is not a whole number");
  if (ec == std::errc::result_out_of_range || v > most)
    refuse(option, item, "is too large (at most " + std::to_string(most) + ")");
  if (v < least) refuse(option, item, "is too small (at least " + std::to_string(least) + ")");
  return v;
}

}  // namespace tessela::cli
