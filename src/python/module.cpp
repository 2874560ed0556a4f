// The extension module tessela._tessela: the conversion, the files, the sampling check and
// the slices of the plot, over the library's typed API. The package tessela (beside this file)
// wraps it in the functions and classes users call.
#include <array>
#include <exception>
#include <optional>
#include <sstream>

#include <pybind11/eigen.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "cli/plot_colours.h"
#include "plot/region_slice.h"
#include "plot/region_solid.h"
#include "plot/slice_choice.h"
#include "cli/summary.h"
#include "gateway/gateway.h"
#include "hostapi/constants.h"
#include "hostapi/error.h"
#include "io/model_files.h"
#include "python/python_host.h"
#include "python/values.h"
#include "simulate/step_text.h"
#include "tessela/hysdel.h"
#include "tessela/version.h"
#include "verify/sampling_check.h"

namespace py = pybind11;

namespace tessela::python {

namespace {

// The pieces a budget left unexamined, [(A, b), ...], from the record's field "unexplored"
// (a record array with fields A and b; the text "empty" or an empty array when there are none).
py::list unexploredToPython(const Array& pieces) {
  py::list out;
  if (!pieces.isStruct()) return out;
  for (std::size_t k = 0; k < pieces.numel(); ++k)
    out.append(py::make_tuple(pieces.field("A", k).toMatrix(), pieces.field("b", k).toColumn()));
  return out;
}

// The field "unexplored" of pieces [(A, b), ...] over [x; u] (`columns` of them); refused
// unless each A has that many columns, b one entry per row of A, and every entry is finite.
Array unexploredFromPython(const py::object& pieces, Index columns) {
  const auto list = pieces.cast<std::vector<std::pair<Matrix, Vector>>>();
  Array out = Array::recordArray(1, list.size(), {"A", "b"});
  for (std::size_t k = 0; k < list.size(); ++k) {
    const auto& [A, b] = list[k];
    if (A.cols() != columns || A.rows() != b.size() || !A.allFinite() || !b.allFinite())
      throw Error(format("P.unexplored[%d] must be a pair (A, b) of finite values, A with "
                         "P.nx + P.nu = %d columns and b one entry per row of A, not a "
                         "%d-by-%d A and %d entries of b.",
                         static_cast<int>(k), static_cast<int>(columns), static_cast<int>(A.rows()),
                         static_cast<int>(A.cols()), static_cast<int>(b.size())));
    out.setField("A", Array::matrix(A), k);
    out.setField("b", Array::column(b), k);
  }
  return out;
}

double counter(const EmbeddedHost& host, const char* name) {
  return host.hasGlobal(name) ? host.global(name).scalarValue() : 0.0;
}

// P = tessela(S, xmax, umax, options) on the embedded host, without the GIL. The text and the
// warnings reach Python as they arrive (at region boundaries) and at the end, also when the
// call fails.
py::dict convert(const py::dict& S, const py::object& xmax, const py::object& umax,
                 const py::dict& options, const py::object& out, const py::object& warn,
                 const py::object& progress) {
  const std::vector<Array> args = {toArray(S, "S"), toArray(xmax, "xmax"), toArray(umax, "umax"),
                                   toArray(options, "options")};
  PythonHost host(out, warn, progress);
  std::vector<Array> result;
  std::exception_ptr failure;
  {
    py::gil_scoped_release release;
    try {
      result = gateway::callTessela(host, 1, args);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  host.flush();
  if (failure) std::rethrow_exception(failure);
  Array& P = result.at(0);
  const py::object unexplored = P.hasField(text::unexploredField)
                                    ? py::object(unexploredToPython(P.field(text::unexploredField)))
                                    : py::object(py::list());
  py::dict d;
  // The record gives up each matrix to the typed system, which hands it on to numpy without a
  // copy: no two of the three are held whole.
  d["P"] = pwaToDict(pwaFromArray(std::move(P)));
  d["unexplored"] = unexplored;
  d["MILPiter"] = counter(host, "MILPiter");
  d["LPiter"] = counter(host, "LPiter");
  d["REGiter"] = counter(host, "REGiter");
  return d;
}

// The names of x and u as Python holds them, {"x": [...], "u": [...]}, and back.
py::object namesToPython(const std::optional<io::VariableNames>& names) {
  if (!names) return py::none();
  py::dict d;
  d["x"] = names->x, d["u"] = names->u;
  return d;
}

std::optional<io::VariableNames> namesFromPython(const py::object& names) {
  if (names.is_none()) return std::nullopt;
  const py::dict d = names.cast<py::dict>();
  return io::VariableNames{d["x"].cast<std::vector<std::string>>(), d["u"].cast<std::vector<std::string>>()};
}

// The result file of the tool: P and, for a converted system, its counters; box (lo, hi) and
// names when they are known.
void writeFile(const std::string& path, const py::dict& P, const py::object& counters,
               const std::string& matVersion, const py::object& box, const py::object& names,
               const py::object& unexplored) {
  PwaSystem typed = pwaFromDict(P);
  io::checkPwaOfFile(typed, path);
  io::ConversionResult result;
  const Index columns = typed.dims ? typed.dims->nx + typed.dims->nu : 0;
  result.P = pwaToArray(std::move(typed));
  if (!unexplored.is_none() && py::len(unexplored) > 0)
    result.P.setField(text::unexploredField, unexploredFromPython(unexplored, columns));
  if (!box.is_none()) {
    const auto b = box.cast<std::pair<Vector, Vector>>();
    result.about.box = io::ResultBox{b.first, b.second};
  }
  result.about.names = namesFromPython(names);
  if (!counters.is_none()) {
    const auto c = counters.cast<std::array<double, 3>>();
    result.MILPiter = Array::scalar(c[0]);
    result.LPiter = Array::scalar(c[1]);
    result.REGiter = Array::scalar(c[2]);
  }
  io::MatVersion version = io::MatVersion::v7;
  if (matVersion == "5") version = io::MatVersion::v5;
  else if (matVersion == "7.3") version = io::MatVersion::v73;
  else if (matVersion != "7")
    throw Error("mat_version must be \"5\", \"7\" or \"7.3\", not \"" + matVersion + "\".");
  io::writeResult(path, result, version);
}

// The sampling check without the GIL; the report as a dict of CheckReport's fields. xmin and
// umin are the lower ends of a box that has its own, else empty (the box is [-xmax, xmax] ...).
py::dict check(const py::dict& S, const py::dict& P, const Vector& xmax, const Vector& umax,
               const Vector& xmin, const Vector& umin, int samples, unsigned long seed,
               const std::string& solver, int minJudged, double gapWidth) {
  const MldSystem mld = mldFromArray(toArray(S, "S"));
  const PwaSystem pwa = pwaFromDict(P);
  SamplingOptions options;
  options.samples = samples;
  options.seed = seed;
  options.solver = solver;
  options.minJudged = minJudged;
  options.gapWidth = gapWidth;
  options.xmin = xmin;
  options.umin = umin;
  std::ostringstream unused;
  SamplingReport r;
  {
    py::gil_scoped_release release;
    EmbeddedHost host(unused);
    Context ctx(host);
    r = checkSampling(ctx, mld, pwa, xmax, umax, options);
  }
  py::dict d;
  d["drawn"] = r.drawn, d["near_boundary"] = r.nearBoundary, d["checked"] = r.checked;
  d["mld_infeasible"] = r.mldInfeasible, d["coverage_gaps"] = r.coverageGaps;
  d["wrong_dynamics"] = r.wrongDynamics, d["ambiguous"] = r.ambiguous;
  d["spurious"] = r.spurious, d["covered_in_gap"] = r.coveredInGap, d["overlaps"] = r.overlaps;
  d["overlaps_same_dynamics"] = r.overlapsSameDynamics;
  d["judged"] = r.judged(), d["min_judged"] = r.minJudged, d["too_few_judged"] = r.tooFewJudged();
  d["modes_without_region"] = r.modesWithoutRegion;
  d["failures"] = r.failures, d["notes"] = r.notes;
  d["passed"] = r.passed();
  d["summary"] = r.summary();
  return d;
}

// f(ctx) on an embedded host of its own, without the GIL.
template <class F>
auto withoutGil(F&& f) {
  std::ostringstream unused;
  py::gil_scoped_release release;
  EmbeddedHost host(unused);
  Context ctx(host);
  return f(ctx);
}

// One MLD step: next, delta, z, other (a second next state), status and problem.
py::dict mldStepOf(const py::dict& S, const Vector& x, const Vector& u) {
  const MldSystem mld = mldFromArray(toArray(S, "S"));
  const MldStep step = withoutGil([&](Context& ctx) { return mldStep(ctx, mld, x, u); });
  py::dict d;
  d["next"] = step.next, d["delta"] = step.delta, d["z"] = step.z, d["other"] = step.otherNext;
  d["status"] = statusText(step.status);
  d["problem"] = stepProblem(step, x, u);
  return d;
}

// The trajectory from x0 under U (nu-by-N); the problem of the step that stopped it, if any.
py::dict mldSimulateOf(const py::dict& S, const Vector& x0, const Matrix& U) {
  const MldSystem mld = mldFromArray(toArray(S, "S"));
  const MldTrajectory t = withoutGil([&](Context& ctx) { return mldSimulate(ctx, mld, x0, U); });
  py::dict d;
  d["X"] = t.X, d["D"] = t.D, d["Z"] = t.Z, d["steps"] = t.steps;
  d["status"] = statusText(t.failed.status);
  d["problem"] = trajectoryProblem(t, U);
  return d;
}

// lo and hi of z = [x; u]: the box of the bounds (10000 for one not given), or without bounds
// that of the bound rows; None when the regions do not all end with bound rows.
py::object boxOf(const py::dict& P, const std::optional<Vector>& xmax,
                 const std::optional<Vector>& umax) {
  const PwaSystem pwa = pwaFromDict(P);
  if (!pwa.dims) return py::none();
  std::optional<plot::Box> box;
  if (xmax || umax) {
    const Vector fallback = Vector::Constant(1, defaultBound);
    box = plot::boxFromBounds(*pwa.dims, xmax ? *xmax : fallback, umax ? *umax : fallback);
  } else {
    box = plot::boxFromBoundRows(pwa);
  }
  if (!box) return py::none();
  return py::make_tuple(box->lo, box->hi);
}

// The polygon (one vertex per row) that the region cuts out of the rectangle rect = (p lo,
// p hi, q lo, q hi) of the plane through `at` spanned by the 0-based coordinates p and q.
Matrix sliceRegion(const py::dict& region, int axisP, int axisQ, const Vector& at,
                   const std::array<double, 4>& rect) {
  plot::SliceSpec spec;
  spec.axisP = axisP, spec.axisQ = axisQ, spec.at = at;
  spec.pLo = rect[0], spec.pHi = rect[1], spec.qLo = rect[2], spec.qHi = rect[3];
  const plot::Polygon poly = plot::sliceRegion(regionFromDict(region), spec);
  Matrix m(static_cast<Index>(poly.size()), 2);
  for (std::size_t k = 0; k < poly.size(); ++k)
    m(static_cast<Index>(k), 0) = poly[k][0], m(static_cast<Index>(k), 1) = poly[k][1];
  return m;
}

// The slice a plot draws when none is given (plot::defaultSlice), for the coordinates `axes`.
Vector defaultSlice(const py::dict& P, const std::vector<int>& axes, const Vector& lo, const Vector& hi) {
  const PwaSystem pwa = pwaFromDict(P);
  const int N = pwa.dims->nx + pwa.dims->nu;
  if (lo.size() != N || hi.size() != N) throw Error("the box must have " + std::to_string(N) + " entries");
  for (int k : axes)
    if (k < 0 || k >= N) throw Error("an axis is not a coordinate of z");
  std::ostringstream unused;
  EmbeddedHost host(unused);
  Context ctx(host);
  return plot::defaultSlice(ctx, pwa, axes, {lo, hi});
}

// The region's solid in the slice of three coordinates: (vertices k-by-3, faces as index lists).
py::tuple sliceSolid(const py::dict& region, const std::array<int, 3>& axes, const Vector& at,
                     const Vector& lo, const Vector& hi) {
  const PwaRegion R = regionFromDict(region);
  const Index N = R.Hx.cols() + R.Hu.cols();
  if (at.size() != N || lo.size() != N || hi.size() != N)
    throw Error("the point and the box must have " + std::to_string(N) + " entries");
  for (int k : axes)
    if (k < 0 || k >= N) throw Error("an axis is not a coordinate of z");
  const plot::Solid s = plot::sliceRegionSolid(R, axes, at, lo, hi);
  Matrix v(static_cast<Index>(s.vertices.size()), 3);
  for (std::size_t k = 0; k < s.vertices.size(); ++k)
    for (std::size_t i = 0; i < 3; ++i) v(static_cast<Index>(k), static_cast<Index>(i)) = s.vertices[k][i];
  return py::make_tuple(v, s.faces);
}

plot::Polygon polygonOf(const Matrix& m) {
  plot::Polygon poly;
  for (Index k = 0; k < m.rows(); ++k) poly.push_back({m(k, 0), m(k, 1)});
  return poly;
}

// The compiled model as a dict: the MLD record's fields (mldToDict), then the outputs, the
// declared and computed bounds (+-inf where none), the names, name and eps.
py::dict compileHysdelDict(const std::string& source, bool isText,
                           const std::map<std::string, Matrix>& parameters, double eps) {
  HysdelOptions options;
  options.parameters = parameters;
  options.eps = eps;
  const HysdelModel m = isText ? compileHysdelText(source, options) : compileHysdel(source, options);
  py::dict d = mldToDict(m.S);
  d["ny"] = m.ny, d["nyr"] = m.nyr, d["nyb"] = m.nyb;
  d["C"] = m.C, d["D1"] = m.D1, d["D2"] = m.D2, d["D3"] = m.D3, d["D5"] = m.D5;
  d["xl"] = m.xl, d["xu"] = m.xu, d["ul"] = m.ul, d["uu"] = m.uu, d["yl"] = m.yl, d["yu"] = m.yu;
  d["dl"] = m.dl, d["du"] = m.du, d["zl"] = m.zl, d["zu"] = m.zu;
  py::dict names;
  names["x"] = m.names.x, names["u"] = m.names.u, names["y"] = m.names.y;
  names["d"] = m.names.d, names["z"] = m.names.z;
  d["names"] = names;
  d["name"] = m.name;
  d["eps"] = m.eps;
  return d;
}

}  // namespace

}  // namespace tessela::python

PYBIND11_MODULE(_tessela, m) {
  using namespace tessela;
  using namespace tessela::python;
  m.doc() = "The compiled part of tessela; use the package tessela instead.";
  py::register_exception<Error>(m, "Error", PyExc_ValueError);
  m.def("convert", &tessela::python::convert, py::arg("S"), py::arg("xmax"), py::arg("umax"), py::arg("options"),
        py::arg("out"), py::arg("warn"), py::arg("progress"));
  // The checked MLD fields, and the declared bounds xl, xu, ul, uu the file's record holds
  // (numbers only; the conversion checks them when the box "model" asks for them).
  m.def("read_model", [](const std::string& path, const std::string& var) {
    const Array S = io::readModelRecord(path, var);
    py::dict d = mldToDict(io::checkModel(S, path));
    for (const char* name : {"xl", "xu", "ul", "uu"})
      if (S.hasField(name) && S.field(name).isDouble()) d[name] = S.field(name).toColumn();
    return d;
  });
  m.def("read_pwa", [](const std::string& path, const std::string& var) {
    io::PwaFile file = io::readPwaFile(path, var);
    py::dict d = pwaToDict(std::move(file.P));
    d["file_box"] = file.about.box ? py::object(py::make_tuple(file.about.box->lo, file.about.box->hi))
                                   : py::object(py::none());
    d["names"] = namesToPython(file.about.names);
    try {
      d["unexplored"] = unexploredToPython(file.unexplored);
    } catch (const Error& e) {
      throw Error(path + ": the field unexplored must be a record array with fields A and b: " +
                  e.what());
    }
    return d;
  });
  m.def("model_names", [](const std::string& path, const std::string& var) {
    const Array S = io::readModelRecord(path, var);
    const MldSystem typed = io::checkModel(S, path);
    return namesToPython(io::modelNames(S, typed.nx, typed.nu));
  });
  m.def("write", &writeFile);
  m.def("compile_hysdel", &compileHysdelDict);
  m.def("check", &check);
  m.def("box", &boxOf);
  m.def("mld_step", &mldStepOf);
  m.def("mld_simulate", &mldSimulateOf);
  m.def("slice_region", &sliceRegion);
  m.def("slice_solid", &sliceSolid);
  m.def("default_slice", &defaultSlice);
  m.def("pwa_summary", [](const py::dict& P, const std::vector<std::string>& names, const py::object& box) {
    const PwaSystem pwa = pwaFromDict(P);
    std::optional<plot::Box> conversionBox;
    if (!box.is_none()) {
      const auto b = box.cast<std::pair<Vector, Vector>>();
      conversionBox = plot::Box{b.first, b.second};
    }
    std::ostringstream unused;
    EmbeddedHost host(unused);
    Context ctx(host);
    return cli::pwaSummary(ctx, pwa, names, conversionBox);
  });
  m.def("mld_summary", [](const py::dict& S) { return cli::mldSummary(mldFromArray(toArray(S, "S"))); });
  m.def("version", [] { return std::string(TESSELA_VERSION); });
  m.def("plot_palette", &cli::plotPalette);
  m.def("palette_colour", &cli::paletteColour);
  // Palette index of every dynamics class; pieces: a list (per region) of lists of k-by-2 arrays.
  m.def("colour_classes", [](const std::vector<int>& cls, const std::vector<std::vector<Matrix>>& pieces,
                             double scaleP, double scaleQ) {
    std::vector<std::vector<plot::Polygon>> polys(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
      for (const Matrix& piece : pieces[i]) polys[i].push_back(polygonOf(piece));
    return cli::colourClasses(cls, polys, scaleP, scaleQ);
  });
  m.def("label_fits", [](const Matrix& poly, double cp, double cq, double halfW, double halfH) {
    return cli::labelFits(polygonOf(poly), {cp, cq}, halfW, halfH);
  });
  m.def("dynamics_classes", [](const py::dict& P) { return plot::dynamicsClasses(pwaFromDict(P)); });
}
