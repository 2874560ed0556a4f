/*
 * Carries the traffic between the algorithms and the host during one call of the library. Globals
 * are worked on as copies in slots, which importFrom fills and exportTo writes back, while text
 * and progress go out through the host. A solver call first asks the host for a native object
 * under the function's name; if that object has the library's typed interface it is called
 * directly, otherwise the arguments are packed into Arrays and sent through callHost. The packed
 * path checks counts before the call and the kind of the returned values after it.
 */
#include "hostapi/context.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "hostapi/error.h"

namespace tessela {

// Formats in two passes: the first vsnprintf has no buffer and only returns the length. It
// consumes a copy, since a va_list cannot be read a second time and args is still needed for the
// writing pass.
static std::string vformat(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) throw Error("invalid format text");
  std::string out(static_cast<std::size_t>(n), '\0');
  // The extra byte is for the terminating null, which falls on the string's own terminator: for n
  // = 5 up to 6 bytes are written.
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = vformat(fmt, args);
  va_end(args);
  return out;
}

std::string numberText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  return format("%.15g", x);
}

void GlobalSlots::importFrom(Host& host) {
  std::exception_ptr refused;
  for (std::size_t i = 0; i < globalNames.size(); ++i) {
    try {
      slots_[i] = host.importGlobal(std::string(globalNames[i]));
    } catch (const Error&) {
      // The refused slot keeps what it held. Later refusals are dropped, so the caller sees the
      // first one.
      if (!refused) refused = std::current_exception();
    }
  }
  if (refused) std::rethrow_exception(refused);
}

void GlobalSlots::exportTo(Host& host) const {
  for (std::size_t i = 0; i < globalNames.size(); ++i)
    host.exportGlobal(std::string(globalNames[i]), slots_[i]);
}

// Needs exactly one numeric element, so an empty slot is an error and does not count as 0.
double GlobalSlots::counter(Global g) const {
  const Array& v = (*this)[g];
  if (!v.isNumeric() || v.numel() != 1)
    throw Error("The global " + std::string(globalNames[static_cast<std::size_t>(g)]) +
                " must hold a number, but holds " + v.describe() + ".");
  return v.scalarValue();
}

void Context::printf(const char* fmt, ...) {
  if (quiet_) return;
  va_list args;
  va_start(args, fmt);
  std::string out = vformat(fmt, args);
  va_end(args);
  print(out);
}

// The first call passes because lastPhase_ starts empty. With one phase reported at 0, 40 and 120
// ms, the call at 40 is dropped and the one at 120 goes out.
void Context::reportProgress(const char* phase, long regions, long pending) {
  const auto now = std::chrono::steady_clock::now();
  if (phase == lastPhase_ && now - lastReport_ < std::chrono::milliseconds(100)) return;
  lastReport_ = now;
  // lastPhase_ is only a view, so phase must point to text that outlives this context, such as a
  // literal.
  lastPhase_ = phase;
  Progress p;
  p.phase = phase;
  p.regions = regions;
  p.pending = pending;
  // A slot without a single number is reported as 0, where counter() would throw: a progress line
  // should not end the computation.
  const Array& examined = globals_[Global::REGiter];
  p.examined = examined.isNumeric() && examined.numel() == 1
                   ? static_cast<long>(examined.scalarValue())
                   : 0;
  p.elapsed = std::chrono::duration<double>(now - start_).count();
  host_.progress(p);
}

void Context::display(std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  print(line);
}

std::vector<Array> Context::callHost(const EntrySpec& spec, int nargout,
                                     const std::vector<Array>& args) {
  checkCounts(spec, nargout, static_cast<int>(args.size()));
  // The check above sees the caller's own nargout; the host is then asked for at least one output,
  // so 0 becomes 1.
  return host_.call(std::string(spec.name), nargout < 1 ? 1 : nargout, args);
}

namespace {
// Output k (0-based) of a call, or an empty matrix when the function returned fewer.
const Array& output(const std::vector<Array>& out, std::size_t k) {
  // Static because a reference to it is returned. In the other case the reference points into out,
  // which must outlive its use.
  static const Array none;
  return k < out.size() ? out[k] : none;
}

Vector numericColumn(const Array& v, const char* what) {
  if (!v.isNumeric())
    throw Error(std::string("The solver function returned ") + v.describe() + " as " + what +
                "; a numeric column was expected.");
  return v.toColumn();
}
}  // namespace

LpResult Context::lpsolve(const Matrix& c, const Matrix& A, const Vector& b, const Vector& x0,
                          double lpsolver) {
  // The cast gives null both when there is no native function and when it is of another type, and
  // both cases go on to the call by name.
  if (auto* native = dynamic_cast<LpsolveFunction*>(host_.native(std::string(entry::lpsolve.name))))
    return native->solve(c, A, b, x0, lpsolver);
  auto out = callHost(entry::lpsolve, 3,
                      {Array::matrix(c), Array::matrix(A), Array::column(b), Array::column(x0),
                       Array::scalar(lpsolver)});
  LpResult r;
  r.xopt = numericColumn(output(out, 0), "xopt");
  const Array& status = output(out, 2);
  // A status that is missing or not text becomes an empty string and raises no error, unlike a bad
  // xopt.
  r.status = status.isText() ? status.textValue() : std::string();
  return r;
}

bool Context::lpsolveMayBeSpared() {
  auto* native =
      dynamic_cast<LpsolveFunction*>(host_.native(std::string(entry::lpsolve.name)));
  return native != nullptr && native->mayBeSpared();
}

bool Context::miqp3MayBeSpared() {
  auto* native =
      dynamic_cast<Miqp3NafFunction*>(host_.native(std::string(entry::miqp3_naf.name)));
  return native != nullptr && native->mayBeSpared();
}

std::unique_ptr<LpWalk> Context::lpWalk(const Matrix& A, const Vector& b, const Vector& x0,
                                        double lpsolver) {
  if (auto* native = dynamic_cast<LpsolveFunction*>(host_.native(std::string(entry::lpsolve.name))))
    return native->walk(A, b, x0, lpsolver);
  return nullptr;
}

MilpResult Context::miqp3_naf(const Matrix& H, const Vector& f, const Matrix& A, const Vector& b,
                              const std::vector<Index>& ivar, const std::string& name) {
  if (auto* native =
          dynamic_cast<Miqp3NafFunction*>(host_.native(std::string(entry::miqp3_naf.name))))
    return native->solve(H, f, A, b, ivar, name);
  Vector iv(static_cast<Index>(ivar.size()));
  for (std::size_t k = 0; k < ivar.size(); ++k) iv(static_cast<Index>(k)) = static_cast<double>(ivar[k]);
  // The arguments go by position, so the empty Arrays hold the places up to the name, the twelfth
  // and last that the entry allows. Four outputs are requested because the flag is the fourth.
  auto out = callHost(entry::miqp3_naf, 4,
                      {Array::matrix(H), Array::column(f), Array::matrix(A), Array::column(b),
                       Array::column(iv), Array::scalar(1), Array(), Array(), Array(),
                       Array::scalar(0), Array(), Array::text(name)});
  MilpResult r;
  r.xmin = numericColumn(output(out, 0), "xmin");
  const Array& flag = output(out, 3);
  // A host function returning fewer than four outputs ends here too, since output() then yields an
  // empty matrix.
  if (!flag.isNumeric() || flag.isEmpty())
    throw Error("The solver function miqp3_naf returned " + flag.describe() +
                " as its flag; a number was expected.");
  r.flag = flag.scalarValue();
  return r;
}

MilpResult Context::miqp3_naf(const Vector& f, const SparseRows& A, const Vector& b,
                              const std::vector<Index>& ivar, const std::string& name) {
  if (auto* native =
          dynamic_cast<Miqp3NafFunction*>(host_.native(std::string(entry::miqp3_naf.name))))
    return native->solveLinear(f, A, b, ivar, name);
  // The dense fallback costs memory: 200 variables give an H of 40000 zeros, besides the
  // filled-out A.
  return miqp3_naf(Matrix::Zero(f.size(), f.size()), f, Matrix(A), b, ivar, name);
}

std::string countMessage(const EntrySpec& spec, std::string_view kind) {
  const bool outputs = kind == "outputs";
  // The views need not end in a null, so each goes in as a length and a pointer for %.*s. The
  // quoted function is the path: for polycheby it reads "tessela/polycheby".
  return format("Run-time Error: File: %.*s Line: %d Column: %d The function \"%.*s\" was called "
                "with more than the declared number of %.*s (%d).",
                static_cast<int>(spec.path.size()), spec.path.data(), spec.line, spec.column,
                static_cast<int>(spec.path.size()), spec.path.data(),
                static_cast<int>(kind.size()), kind.data(),
                outputs ? spec.maxOutputs : spec.maxInputs);
}

// Only an excess is refused: lpsolve passes with 5 inputs and throws with 6, while too few inputs
// pass this test.
void checkCounts(const EntrySpec& spec, int nargout, int nargin) {
  if (nargout > spec.maxOutputs) throw Error(countMessage(spec, "outputs"));
  if (nargin > spec.maxInputs) throw Error(countMessage(spec, "inputs"));
}

}  // namespace tessela
