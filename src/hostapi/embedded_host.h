// The in-process host: a global workspace, a registry of functions reachable by name, a
// command window written to a stream, a wall clock and a seeded random generator. Used by
// the command-line tool, the C++ API and the tests.
#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "hostapi/host.h"

namespace tessela {

class EmbeddedHost : public Host {
 public:
  using Function = std::function<std::vector<Array>(int nargout, const std::vector<Array>& args)>;

  // Command window and warnings go to `out`; warnings to `warnings` when it is given.
  explicit EmbeddedHost(std::ostream& out);
  EmbeddedHost(std::ostream& out, std::ostream& warnings);
  ~EmbeddedHost() override;

  void print(std::string_view text) override;
  void warning(std::string_view message) override;
  Array importGlobal(const std::string& name) override;
  void exportGlobal(const std::string& name, const Array& value) override;
  std::vector<Array> call(const std::string& name, int nargout,
                          const std::vector<Array>& args) override;
  HostFunction* native(const std::string& name) override;
  Array clock() override;
  Matrix rand(Index rows, Index cols) override;

  // Puts a function under `name`, replacing the one there (a test can swap in a fake solver).
  void registerFunction(const std::string& name, std::shared_ptr<HostFunction> function);
  void registerFunction(const std::string& name, Function function);
  void unregisterFunction(const std::string& name);

  // The workspace as the user sees it between calls.
  bool hasGlobal(const std::string& name) const;
  const Array& global(const std::string& name) const;
  void setGlobal(const std::string& name, Array value);
  void clearGlobals();

  // Restarts the random generator from `seed` (the default seed is used at construction).
  void seed(unsigned long seed);
  static constexpr unsigned long defaultSeed = 5489u;

  // The last warning issued, as the host's lastwarn.
  const std::string& lastWarning() const { return lastWarning_; }

  // checkInterrupt throws Interrupted once `stop` holds true (set from any thread or a signal
  // handler); null: never.
  void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
  void checkInterrupt() override;
  const std::atomic<bool>* stopFlag() const override { return stop_; }

  // The progress callback (none by default).
  void setProgress(std::function<void(const Progress&)> progress) { progress_ = std::move(progress); }
  void progress(const Progress& p) override {
    if (progress_) progress_(p);
  }

 private:
  std::ostream& out_;
  std::ostream& warnings_;
  bool atLineStart_ = true;
  std::map<std::string, Array> globals_;
  std::map<std::string, std::shared_ptr<HostFunction>> functions_;
  std::mt19937_64 generator_;
  std::string lastWarning_;
  const std::atomic<bool>* stop_ = nullptr;
  std::function<void(const Progress&)> progress_;
};

// The functions every embedded host starts with: etime, isfield, isstruct and the GLPK-backed
// lpsolve and miqp3_naf.
void registerStandardFunctions(EmbeddedHost& host);

}  // namespace tessela
