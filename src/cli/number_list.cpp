#include "cli/number_list.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "hostapi/error.h"

namespace tessela::cli {

namespace {
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}
}  // namespace

Vector parseNumberList(const std::string& text, const std::string& option) {
  std::vector<double> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string item = trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    double v = 0;
    const char* first = item.data();
    const char* last = item.data() + item.size();
    if (!item.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (item.empty() || ec != std::errc() || end != last)
      throw Error(option + ": '" + item + "' is not a number (give a number or a comma-separated list)");
    if (!std::isfinite(v)) throw Error(option + ": '" + item + "' is not a finite number");
    values.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  Vector out(static_cast<Index>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) out(static_cast<Index>(k)) = values[k];
  return out;
}

}  // namespace tessela::cli
