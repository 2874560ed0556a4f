#include "gateway/package_entries.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

#include "plot/region_solid.h"
#include "plot/slice_choice.h"
#include "hostapi/error.h"
#include "io/atomic_file.h"
#include "io/input_file.h"
#include "io/json_text.h"
#include "io/json_value.h"
#include "io/json_writer.h"
#include "io/result_json.h"
#include "hostapi/constants.h"
#include "lang/record.h"
#include "tessela/hysdel.h"
#include "model/mld.h"
#include "model/pwa.h"
#include "simulate/step_text.h"
#include "verify/check_report.h"

namespace tessela::gateway {

namespace {

// A numeric input as a column (x, u) or a matrix (U); `name` in the message.
Matrix numericArg(const std::vector<Array>& args, std::size_t k, const char* name) {
  if (k >= args.size()) throw Error(std::string("Not enough input arguments: ") + name + " is missing.");
  if (!args[k].isNumeric()) throw Error(std::string(name) + " must be a real numeric matrix.");
  return args[k].toMatrix();
}

Vector columnArg(const std::vector<Array>& args, std::size_t k, const char* name) {
  const Matrix m = numericArg(args, k, name);
  return Eigen::Map<const Vector>(m.data(), m.size());
}

MldSystem modelArg(const std::vector<Array>& args) {
  if (args.empty()) throw Error("Not enough input arguments: S is missing.");
  return mldFromArray(args[0]);
}

// S, x, u -> record with status, next, delta, z, other (a second next state) and message.
std::vector<Array> mldStepEntry(Context& ctx, int, const std::vector<Array>& args) {
  const MldSystem S = modelArg(args);
  const Vector x = columnArg(args, 1, "x");
  const Vector u = args.size() > 2 ? columnArg(args, 2, "u") : Vector();
  const MldStep step = mldStep(ctx, S, x, u);
  Array r = Array::record();
  r.setField("status", Array::text(statusText(step.status)));
  r.setField("next", Array::column(step.next));
  r.setField("delta", Array::column(step.delta));
  r.setField("z", Array::column(step.z));
  r.setField("other", Array::column(step.otherNext));
  r.setField("message", Array::text(stepProblem(step, x, u)));
  return {r};
}

// S, x0, U -> record with X, D, Z, steps, status (of the step that stopped it, else "ok")
// and message.
std::vector<Array> mldSimulateEntry(Context& ctx, int, const std::vector<Array>& args) {
  const MldSystem S = modelArg(args);
  const Vector x0 = columnArg(args, 1, "x0");
  const Matrix U = args.size() > 2 ? numericArg(args, 2, "U") : Matrix(S.nu, 0);
  const MldTrajectory t = mldSimulate(ctx, S, x0, U);
  Array r = Array::record();
  r.setField("X", Array::matrix(t.X));
  r.setField("D", Array::matrix(t.D));
  r.setField("Z", Array::matrix(t.Z));
  r.setField("steps", Array::scalar(t.steps));
  r.setField("status", Array::text(statusText(t.failed.status)));
  r.setField("message", Array::text(trajectoryProblem(t, U)));
  return {r};
}

// A number of the settings record, or its default when the field is absent or empty.
double setting(const Array& settings, const char* name, double fallback) {
  if (!settings.isStruct() || !settings.hasField(name) || settings.field(name).isEmpty()) return fallback;
  const Array& v = settings.field(name);
  if (!v.isNumeric() || !v.isScalar() || !v.allFinite())
    throw Error(std::string(name) + " must be one finite number.");
  return v.scalarValue();
}

Vector settingVector(const Array& settings, const char* name) {
  if (!settings.isStruct() || !settings.hasField(name) || settings.field(name).isEmpty()) return Vector();
  if (!settings.field(name).isNumeric()) throw Error(std::string(name) + " must be numeric.");
  return settings.field(name).toColumn();
}

// S, P, settings (samples, seed, maxuncovered, minjudged, gapwidth, xmax, umax and, for a box
// with lower ends of its own, xmin, umin) -> record with text, verdict and status: the tool's
// check of P against S.
std::vector<Array> checkEntry(Context& ctx, int, const std::vector<Array>& args) {
  const MldSystem S = modelArg(args);
  if (args.size() < 2) throw Error("Not enough input arguments: P is missing.");
  const PwaSystem P = pwaFromArray(args[1]);
  const Array settings = args.size() > 2 ? args[2] : Array::record();
  SamplingOptions options;
  options.samples = static_cast<int>(setting(settings, "samples", 500));
  options.seed = static_cast<unsigned long>(setting(settings, "seed", 1));
  options.minJudged = static_cast<int>(setting(settings, "minjudged", options.minJudged));
  options.gapWidth = setting(settings, "gapwidth", 0);
  options.xmin = settingVector(settings, "xmin");
  options.umin = settingVector(settings, "umin");
  if (options.samples < 1) throw Error("samples must be at least 1.");
  const Vector xmax = settingVector(settings, "xmax"), umax = settingVector(settings, "umax");
  const SamplingReport r = checkSampling(ctx, S, P, xmax, umax, options);
  CheckTerms terms;
  terms.seed = options.seed;
  terms.maxUncovered = setting(settings, "maxuncovered", 0);
  terms.gapWidth = options.gapWidth;
  terms.boxSettings = "'xmax', 'umax'";
  terms.samplesSetting = "'samples'";
  terms.uncoveredSetting = "'maxuncovered'";
  const CheckOutcome outcome = checkOutcome(r, terms);
  Array out = Array::record();
  out.setField("passed", Array::logical(outcome.status == 0 && r.passed()));
  out.setField("status", Array::scalar(outcome.status));
  out.setField("verdict", Array::text(outcome.verdict));
  out.setField("text", Array::text(outcome.text));
  return {out};
}

// file (or text), parameters, eps, isText -> the compiled model's record (lang::hysdelRecord).
std::vector<Array> hysdelEntry(Context&, int, const std::vector<Array>& args) {
  if (args.empty() || !args[0].isText()) throw Error("The model must be a file name or the model text.");
  HysdelOptions options;
  if (args.size() > 1 && !args[1].isEmpty()) {
    if (!args[1].isStruct() || args[1].numel() != 1)
      throw Error("The parameters must be a struct with one field per parameter, not " +
                  args[1].describe() + ".");
    for (const std::string& name : args[1].fieldNames()) {
      const Array& v = args[1].field(name);
      if (!v.isNumeric()) throw Error("The parameter " + name + " must be numeric or logical, not " + v.describe() + ".");
      options.parameters[name] = v.toMatrix();
    }
  }
  if (args.size() > 2 && !args[2].isEmpty()) {
    if (!args[2].isNumeric() || !args[2].isScalar()) throw Error("eps must be one number.");
    options.eps = args[2].scalarValue();
  }
  const bool isText = args.size() > 3 && args[3].truth();
  const std::string& source = args[0].textValue();
  return {lang::hysdelRecord(isText ? compileHysdelText(source, options) : compileHysdel(source, options))};
}

// A message that names `path` first, as the tool's readers and writers give it.
Error naming(const std::string& path, const Error& e) {
  const std::string msg = e.what();
  return Error(msg.rfind(path + ":", 0) == 0 ? msg : path + ": " + msg);
}

std::string pathArg(const std::vector<Array>& args) {
  if (args.empty() || !args[0].isText() || args[0].textValue().empty())
    throw Error("The file must be given by a name (a text of one row).");
  return args[0].textValue();
}

// `a` with every empty cell made 1-by-0: {"cell": []} is a cell row with no element, as the
// host's cell(1, 0) is written.
Array emptyCellsAsRows(const Array& a) {
  if (a.isCell()) {
    if (a.numel() == 0) return Array::cell(1, 0);
    Array c = Array::cell(a.rows(), a.cols());
    for (std::size_t k = 0; k < a.numel(); ++k) c.setCell(k, emptyCellsAsRows(a.cellAt(k)));
    return c;
  }
  if (!a.isStruct()) return a;
  Array r = a;
  for (std::size_t k = 0; k < a.numel(); ++k)
    for (const std::string& name : a.fieldNames())
      if (a.field(name, k).isStruct() || a.field(name, k).isCell())
        r.setField(name, emptyCellsAsRows(a.field(name, k)), k);
  return r;
}

// file -> the record of the JSON object the file holds, every top-level field read as the
// value of that name (S.E5, P.Hx{2} in errors). The tool's reader: only a regular file of at
// most 1 GiB, no key twice, no NUL byte, no number a double cannot hold.
std::vector<Array> readJsonEntry(Context&, int, const std::vector<Array>& args) {
  const std::string path = pathArg(args);
  try {
    const nlohmann::ordered_json j = io::parseJson(io::readInputFile(path), path);
    if (!j.is_object()) throw Error(path + ": the file must hold one JSON object");
    io::requireResultFormat(j, path);
    Array r = Array::record();
    for (const auto& [key, value] : j.items()) r.setField(key, emptyCellsAsRows(io::arrayFromJson(value, key)));
    return {r};
  } catch (const Error& e) {
    throw naming(path, e);
  }
}

bool isPwaRecord(const Array& a) {
  if (!a.isStruct() || a.numel() != 1) return false;
  for (std::string_view f : text::pwaFields)
    if (!a.hasField(f)) return false;
  return true;
}

// The fields of R as a result file writes them: a PWA record R, or one in R.P beside the counters,
// becomes the field P after the head that describes it (format, version, writer, the box of its
// bound rows, the names P.names holds, which leave P). Any other R, one whose P is no valid PWA
// system or one that names a format itself, is written as it is, with no head. The fields refer
// to R's own values; a P that loses its names is built in `withoutNames`.
io::NamedValues resultFields(const Array& R, nlohmann::ordered_json& head, const std::string& path,
                             Array& withoutNames) {
  io::NamedValues fields;
  const bool bare = isPwaRecord(R);
  const bool result = bare || (R.hasField("P") && isPwaRecord(R.field("P")));
  std::optional<PwaSystem> typed;
  if (result && !R.hasField("format")) {
    try {
      typed = pwaFromArray(bare ? R : R.field("P"));
      checkPwa(*typed);
    } catch (const Error&) {
      typed.reset();
    }
  }
  if (!typed || !typed->dims) {
    for (const std::string& name : R.fieldNames()) fields.emplace_back(name, R.field(name));
    return fields;
  }
  const Array* P = bare ? &R : &R.field("P");
  io::ResultDescription about;
  about.box = io::boundRowsBox(*typed);
  about.names = io::modelNames(*P, typed->dims->nx, typed->dims->nu);
  typed.reset();  // only the box and the names were wanted of it
  if (about.names) {
    withoutNames = Array::record();
    for (const std::string& name : P->fieldNames())
      if (name != "names") withoutNames.setField(name, P->field(name));
    P = &withoutNames;
  }
  head = io::resultHead(*P, about, path);
  if (bare) return {{"P", *P}};
  for (const std::string& name : R.fieldNames()) fields.emplace_back(name, name == "P" ? *P : R.field(name));
  return fields;
}

// file, R -> true: R's fields written as the fields of one JSON object, laid out as the tool
// writes its files (a PWA system as a result file, see resultFields); a complete file replaces
// the old one (whose permissions it keeps), and a path that is a FIFO, a device or a folder is
// refused. A value with no JSON form is refused by its place in R (R.a{2}) before anything is
// written; a file's problem names the file.
std::vector<Array> writeJsonEntry(Context&, int, const std::vector<Array>& args) {
  const std::string path = pathArg(args);
  if (args.size() < 2 || !args[1].isStruct() || args[1].numel() != 1)
    throw Error("R must be one structure.");
  const Array& R = args[1];
  for (const std::string& name : R.fieldNames()) io::requireJsonForm(R.field(name), "R." + name);
  nlohmann::ordered_json head = nlohmann::ordered_json::object();
  io::NamedValues fields;
  Array withoutNames;
  try {
    fields = resultFields(R, head, path, withoutNames);
  } catch (const Error& e) {
    throw naming(path, e);
  }
  try {
    io::replaceFile(path, [&](const std::string& tmp) {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      io::writeJsonVariables(f, head, fields);
      f.close();
      if (!f) throw Error(path + ": writing failed");
    });
  } catch (const Error& e) {
    throw naming(path, e);
  }
  return {Array::logical(true)};
}

// The 1-based coordinates of a plot as 0-based ones; `count` of them when count > 0.
std::vector<int> plotAxesArg(const std::vector<Array>& args, std::size_t k, int N, int count) {
  const Vector v = columnArg(args, k, "axes");
  if (count > 0 && v.size() != count) throw Error("axes must hold " + std::to_string(count) + " coordinates.");
  std::vector<int> axes;
  for (Index i = 0; i < v.size(); ++i) {
    if (!(v(i) >= 1 && v(i) <= N && v(i) == std::floor(v(i))))
      throw Error("axes must be whole numbers from 1 to " + std::to_string(N) + ".");
    axes.push_back(static_cast<int>(v(i)) - 1);
  }
  return axes;
}

plot::Box plotBoxArg(const std::vector<Array>& args, std::size_t k, int N) {
  plot::Box box{columnArg(args, k, "lo"), columnArg(args, k + 1, "hi")};
  if (box.lo.size() != N || box.hi.size() != N)
    throw Error("lo and hi must hold " + std::to_string(N) + " numbers.");
  return box;
}

PwaSystem plotPwaArg(const std::vector<Array>& args) {
  if (args.empty()) throw Error("Not enough input arguments: P is missing.");
  PwaSystem P = pwaFromArray(args[0]);
  if (!P.dims) throw Error("P has no dimensions.");
  return P;
}

// P, axes (1-based), lo, hi -> the point (a row) whose other coordinates fix the plot's
// default slice (plot::defaultSlice).
std::vector<Array> plotSliceEntry(Context& ctx, int, const std::vector<Array>& args) {
  const PwaSystem P = plotPwaArg(args);
  const int N = P.dims->nx + P.dims->nu;
  const std::vector<int> axes = plotAxesArg(args, 1, N, 0);
  const plot::Box box = plotBoxArg(args, 2, N);
  return {Array::row(plot::defaultSlice(ctx, P, axes, box).transpose())};
}

// P, axes (three, 1-based), at, lo, hi -> record with region (a row of the 1-based regions
// that meet the slice in a solid), vertices and faces (cell rows, one entry per such region:
// k-by-3 vertices, and the faces as rows of 1-based vertex indices padded with NaN).
std::vector<Array> plotSolidsEntry(Context&, int, const std::vector<Array>& args) {
  const PwaSystem P = plotPwaArg(args);
  const int N = P.dims->nx + P.dims->nu;
  const std::vector<int> axes = plotAxesArg(args, 1, N, 3);
  const Vector at = columnArg(args, 2, "at");
  if (at.size() != N) throw Error("at must hold " + std::to_string(N) + " numbers.");
  const plot::Box box = plotBoxArg(args, 3, N);
  std::vector<double> regions;
  std::vector<Array> vertices, faces;
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    const plot::Solid s = plot::sliceRegionSolid(P.regions[i], {axes[0], axes[1], axes[2]}, at, box.lo, box.hi);
    if (s.empty()) continue;
    regions.push_back(static_cast<double>(i + 1));
    Matrix V(static_cast<Index>(s.vertices.size()), 3);
    for (std::size_t k = 0; k < s.vertices.size(); ++k)
      V.row(static_cast<Index>(k)) << s.vertices[k][0], s.vertices[k][1], s.vertices[k][2];
    std::size_t widest = 0;
    for (const std::vector<int>& f : s.faces) widest = std::max(widest, f.size());
    Matrix F = Matrix::Constant(static_cast<Index>(s.faces.size()), static_cast<Index>(widest),
                                std::numeric_limits<double>::quiet_NaN());
    for (std::size_t f = 0; f < s.faces.size(); ++f)
      for (std::size_t k = 0; k < s.faces[f].size(); ++k)
        F(static_cast<Index>(f), static_cast<Index>(k)) = s.faces[f][k] + 1;
    vertices.push_back(Array::matrix(V));
    faces.push_back(Array::matrix(F));
  }
  Array out = Array::record();
  out.setField("region", Array::row(Eigen::Map<const RowVector>(regions.data(), static_cast<Index>(regions.size()))));
  out.setField("vertices", Array::cellRow(std::move(vertices)));
  out.setField("faces", Array::cellRow(std::move(faces)));
  return {out};
}

}  // namespace

const std::vector<LocalEntry>& packageTable() {
  static const std::vector<LocalEntry> table = {
      {entry::mldStep, &mldStepEntry},
      {entry::mldSimulate, &mldSimulateEntry},
      {entry::check, &checkEntry},
      {entry::hysdel, &hysdelEntry},
      {entry::readJson, &readJsonEntry, {"file"}},
      {entry::writeJson, &writeJsonEntry, {"file", "R"}},
      {entry::plotSlice, &plotSliceEntry},
      {entry::plotSolids, &plotSolidsEntry},
  };
  return table;
}

const LocalEntry* packageEntry(std::string_view name) {
  for (const LocalEntry& e : packageTable())
    if (e.spec.name == name) return &e;
  return nullptr;
}

std::vector<Array> callPackageEntry(Host& host, const LocalEntry& e, int nargout,
                                    const std::vector<Array>& args) {
  Context ctx(host);
  checkCounts(e.spec, nargout, static_cast<int>(args.size()));
  return e.body(ctx, nargout, args);
}

}  // namespace tessela::gateway
