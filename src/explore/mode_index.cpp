#include "explore/mode_index.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tessela {

namespace {

// The key of a column: its entries with -0 as 0 (== does not tell them apart); nothing when
// an entry is NaN, which == makes unequal to everything.
std::optional<std::vector<double>> keyOf(const double* begin, Index size) {
  std::vector<double> key(static_cast<std::size_t>(size));
  for (Index k = 0; k < size; ++k) {
    const double v = begin[k];
    if (std::isnan(v)) return std::nullopt;
    key[static_cast<std::size_t>(k)] = v == 0 ? 0.0 : v;
  }
  return key;
}

}  // namespace

bool sameMode(const Matrix& stored, const Vector& logic) {
  return stored.rows() == logic.size() && stored.cols() == 1 &&
         (stored.col(0).array() == logic.array()).all();
}

ModeIndex::ModeIndex(const PwaSystem& P) {
  for (const PwaRegion& r : P.regions) add(r.logic);
}

void ModeIndex::add(const Matrix& stored) {
  if (stored.cols() != 1) return;
  if (std::optional<std::vector<double>> key = keyOf(stored.data(), stored.rows()))
    modes_.insert(std::move(*key));
}

bool ModeIndex::contains(const Vector& logic) const {
  const std::optional<std::vector<double>> key = keyOf(logic.data(), logic.size());
  return key && modes_.contains(*key);
}

// splitmix64's finaliser on each entry's bits, so that the high bits of 0/1 entries reach
// every bit of the hash.
std::size_t ModeIndex::Hash::operator()(const std::vector<double>& key) const {
  std::uint64_t h = key.size();
  for (double v : key) {
    std::uint64_t x = std::bit_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    h = (h ^ (x ^ (x >> 31))) * 0x100000001b3ULL;
  }
  return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace tessela
