// The modes of the stored regions, keyed by their exact values, so that the known-mode test
// costs one hash look-up instead of a scan of every stored region.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "model/pwa.h"

namespace tessela {

// Whether `logic` equals the mode of a stored region: a column of the same height whose
// entries compare equal (two empty modes are equal; NaN equals nothing, -0 equals 0).
bool sameMode(const Matrix& stored, const Vector& logic);

// Answers contains(logic) exactly as some stored region r with sameMode(r.logic, logic) would.
class ModeIndex {
 public:
  ModeIndex() = default;
  explicit ModeIndex(const PwaSystem& P);
  // A stored mode that is not a column, or holds a NaN, equals no mode and is left out.
  void add(const Matrix& stored);
  bool contains(const Vector& logic) const;

 private:
  struct Hash {
    std::size_t operator()(const std::vector<double>& key) const;
  };
  std::unordered_set<std::vector<double>, Hash> modes_;
};

}  // namespace tessela
