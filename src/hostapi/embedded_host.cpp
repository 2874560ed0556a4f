/*
 * Implements the host within the process itself: text goes to streams, globals live in a map, and
 * functions are found by name in a registry that the constructor fills. call and native read the
 * same registry, so replacing an entry changes both the call by name and the typed path that
 * Context chooses. print and warning share atLineStart_ to keep warnings on lines of their own. A
 * stop request takes effect only when checkInterrupt is called.
 */
#include "hostapi/embedded_host.h"

#include <chrono>
#include <ctime>
#include <ostream>

#include "hostapi/error.h"
#include "solver/glpk_solvers.h"
#include "hostapi/host_functions.h"

namespace tessela {

namespace {
// Lets a plain callable stand in the registry. It has none of the typed solver interfaces, so a
// solver registered this way is reached through packed Arrays.
class LambdaFunction : public HostFunction {
 public:
  explicit LambdaFunction(EmbeddedHost::Function f) : f_(std::move(f)) {}
  std::vector<Array> call(int nargout, const std::vector<Array>& args) override {
    return f_(nargout, args);
  }

 private:
  EmbeddedHost::Function f_;
};
}  // namespace

EmbeddedHost::EmbeddedHost(std::ostream& out) : EmbeddedHost(out, out) {}

EmbeddedHost::EmbeddedHost(std::ostream& out, std::ostream& warnings)
    : out_(out), warnings_(warnings), generator_(defaultSeed) {
  registerStandardFunctions(*this);
}

EmbeddedHost::~EmbeddedHost() = default;

void EmbeddedHost::print(std::string_view text) {
  // Also protects text.back() below, which is undefined for an empty view.
  if (text.empty()) return;
  out_ << text;
  out_.flush();
  atLineStart_ = text.back() == '\n';
}

void EmbeddedHost::warning(std::string_view message) {
  lastWarning_ = std::string(message);
  // A warning stands on its own line, also after a progress message ending in \r.
  if (&warnings_ == &out_ && !atLineStart_) out_ << '\n';
  warnings_ << "Warning: " << message << '\n';
  warnings_.flush();
  // With separate streams the warning leaves the line state of out_ as it was.
  if (&warnings_ == &out_) atLineStart_ = true;
}

void EmbeddedHost::checkInterrupt() {
  // A null stop_ turns the test off. Relaxed order is enough, as no other data is read on the
  // strength of the flag.
  if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) throw Interrupted();
}

Array EmbeddedHost::importGlobal(const std::string& name) {
  // Keeps an existing value and otherwise creates an empty one, so the name exists after the
  // import.
  auto it = globals_.try_emplace(name, Array()).first;
  return it->second;
}

void EmbeddedHost::exportGlobal(const std::string& name, const Array& value) {
  globals_[name] = value;
}

std::vector<Array> EmbeddedHost::call(const std::string& name, int nargout,
                                      const std::vector<Array>& args) {
  auto it = functions_.find(name);
  if (it == functions_.end()) throw Error("Undefined function '" + name + "'.");
  auto out = it->second->call(nargout, args);
  // Callers can thus read the first output even when the function returned nothing.
  if (out.empty()) out.emplace_back();
  return out;
}

// The registry keeps its ownership, so the pointer must not be deleted or kept past a replacement
// of the entry.
HostFunction* EmbeddedHost::native(const std::string& name) {
  auto it = functions_.find(name);
  return it == functions_.end() ? nullptr : it->second.get();
}

Array EmbeddedHost::clock() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // std::tm holds whole seconds, so the rest comes from the same clock reading: 250000
  // microseconds past the second add 0.25 to tm_sec.
  const double fraction =
      static_cast<double>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) /
      1e6;
  RowVector c(6);
  c << tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec + fraction;
  return Array::row(c);
}

Matrix EmbeddedHost::rand(Index rows, Index cols) {
  // 53 random bits, shifted by half a step so that neither 0 nor 1 is drawn.
  Matrix m(rows, cols);
  // Each entry takes one draw, so a 2 by 3 matrix moves the generator on by six and shifts what
  // later calls return.
  for (Index k = 0; k < m.size(); ++k)
    m.data()[k] = (static_cast<double>(generator_() >> 11) + 0.5) * 0x1.0p-53;
  return m;
}

void EmbeddedHost::registerFunction(const std::string& name, std::shared_ptr<HostFunction> f) {
  functions_[name] = std::move(f);
}

void EmbeddedHost::registerFunction(const std::string& name, Function f) {
  functions_[name] = std::make_shared<LambdaFunction>(std::move(f));
}

void EmbeddedHost::unregisterFunction(const std::string& name) { functions_.erase(name); }

bool EmbeddedHost::hasGlobal(const std::string& name) const { return globals_.count(name) > 0; }

const Array& EmbeddedHost::global(const std::string& name) const {
  auto it = globals_.find(name);
  if (it == globals_.end()) throw Error("The global " + name + " is not defined.");
  return it->second;
}

void EmbeddedHost::setGlobal(const std::string& name, Array value) {
  globals_[name] = std::move(value);
}

void EmbeddedHost::clearGlobals() { globals_.clear(); }

void EmbeddedHost::seed(unsigned long s) { generator_.seed(s); }

// The names must equal those in the entry table, by which Context looks them up. Registering one
// again later replaces the function set here.
void registerStandardFunctions(EmbeddedHost& host) {
  host.registerFunction("etime", std::make_shared<EtimeFunction>());
  host.registerFunction("isfield", std::make_shared<IsfieldFunction>());
  host.registerFunction("isstruct", std::make_shared<IsstructFunction>());
  host.registerFunction("lpsolve", makeGlpkLpsolve());
  host.registerFunction("miqp3_naf", makeGlpkMiqp3Naf());
}

}  // namespace tessela
