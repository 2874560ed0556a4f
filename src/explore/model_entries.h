// The entries of E3's and E2's rows, read once for all the examinations of an exploration:
// every mode search and mode region of a model with many auxiliary variables or deltas reads
// them instead of the dense matrices.
#pragma once

#include <memory>

#include "hostapi/sparse_rows.h"
#include "model/mld.h"

namespace tessela {

// While an object of this class lives, auxEntries(S) of this very S gives the entries read
// at its construction. S must stay unchanged meanwhile (the exploration holds it const).
class ModelEntriesScope {
 public:
  explicit ModelEntriesScope(const MldSystem& S);
  ~ModelEntriesScope();
  ModelEntriesScope(const ModelEntriesScope&) = delete;
  ModelEntriesScope& operator=(const ModelEntriesScope&) = delete;

 private:
  const MldSystem& S_;
};

// sparseRowsOf(S.E3): the entries a live scope of S read, or read now.
std::shared_ptr<const SparseRows> auxEntries(const MldSystem& S);
// sparseRowsOf(S.E2), the same way.
std::shared_ptr<const SparseRows> deltaEntries(const MldSystem& S);

}  // namespace tessela
