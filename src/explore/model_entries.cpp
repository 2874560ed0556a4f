/*
 * Keeps a process-wide table, guarded by a mutex, from a model's address to the sparse rows of its
 * E3 and E2. Scopes on the same model share one record through a count, and the last to end
 * removes it. auxEntries and deltaEntries look there first and otherwise convert the dense matrix
 * on the spot.
 */
#include "explore/model_entries.h"

#include <map>
#include <mutex>
#include <utility>

namespace tessela {

namespace {

struct Registered {
  std::shared_ptr<const SparseRows> aux;    // E3
  std::shared_ptr<const SparseRows> delta;  // E2
  int scopes = 0;  // the same S may be explored by several calls at once
};

std::mutex registryMutex;
std::map<const MldSystem*, Registered>& registry() {
  static std::map<const MldSystem*, Registered> r;
  return r;
}

}  // namespace

ModelEntriesScope::ModelEntriesScope(const MldSystem& S) : S_(S) {
  {
    const std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry().find(&S);
    if (it != registry().end()) {
      ++it->second.scopes;
      return;
    }
  }
  // Converted without holding the lock, so other threads are not held up. Another scope may
  // register the same model meanwhile; the check under the second lock then keeps the first copy
  // and drops this one.
  auto aux = std::make_shared<const SparseRows>(sparseRowsOf(S.E3));
  auto delta = std::make_shared<const SparseRows>(sparseRowsOf(S.E2));
  const std::lock_guard<std::mutex> lock(registryMutex);
  Registered& r = registry()[&S];
  if (!r.aux) {
    r.aux = std::move(aux);
    r.delta = std::move(delta);
  }
  ++r.scopes;
}

ModelEntriesScope::~ModelEntriesScope() {
  const std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(&S_);
  if (it != registry().end() && --it->second.scopes == 0) registry().erase(it);
}

namespace {

std::shared_ptr<const SparseRows> registeredOr(const MldSystem& S, const Matrix& M,
                                               std::shared_ptr<const SparseRows> Registered::*which) {
  {
    const std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry().find(&S);
    if (it != registry().end()) {
      const std::shared_ptr<const SparseRows>& entries = it->second.*which;
      // A record whose size does not match the matrix is passed over. The shared pointer returned
      // keeps the entries alive even after the last scope has gone.
      if (entries->rows() == M.rows() && entries->cols() == M.cols()) return entries;
    }
  }
  return std::make_shared<const SparseRows>(sparseRowsOf(M));
}

}  // namespace

std::shared_ptr<const SparseRows> auxEntries(const MldSystem& S) {
  return registeredOr(S, S.E3, &Registered::aux);
}

std::shared_ptr<const SparseRows> deltaEntries(const MldSystem& S) {
  return registeredOr(S, S.E2, &Registered::delta);
}

}  // namespace tessela
