#include "explore/model_entries.h"

#include <map>
#include <mutex>
#include <utility>

namespace tessela {

namespace {

struct Registered {
  std::shared_ptr<const SparseRows> entries;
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
  auto entries = std::make_shared<const SparseRows>(sparseRowsOf(S.E3));
  const std::lock_guard<std::mutex> lock(registryMutex);
  Registered& r = registry()[&S];
  if (!r.entries) r.entries = std::move(entries);
  ++r.scopes;
}

ModelEntriesScope::~ModelEntriesScope() {
  const std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(&S_);
  if (it != registry().end() && --it->second.scopes == 0) registry().erase(it);
}

std::shared_ptr<const SparseRows> auxEntries(const MldSystem& S) {
  {
    const std::lock_guard<std::mutex> lock(registryMutex);
    auto it = registry().find(&S);
    if (it != registry().end() && it->second.entries->rows() == S.E3.rows() &&
        it->second.entries->cols() == S.E3.cols())
      return it->second.entries;
  }
  return std::make_shared<const SparseRows>(sparseRowsOf(S.E3));
}

}  // namespace tessela
