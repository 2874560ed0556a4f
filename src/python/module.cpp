// The extension module tessela._tessela: the conversion, the files, the sampling check and
// the slices of the plot, over the library's typed API. The package tessela (beside this file)
// wraps it in the functions and classes users call.
#include <exception>
#include <optional>

#include <pybind11/eigen.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "io/model_files.h"
#include "cli/region_slice.h"
#include "gateway/gateway.h"
#include "hostapi/error.h"
#include "python/python_host.h"
#include "python/values.h"
#include "verify/sampling_check.h"

namespace py = pybind11;

namespace tessela::python {

namespace {

double counter(const EmbeddedHost& host, const char* name) {
  return host.hasGlobal(name) ? host.global(name).scalarValue() : 0.0;
}

// P = tessela(S, xmax, umax, options) on the embedded host, without the GIL. The text and the
// warnings reach Python as they arrive (at region boundaries) and at the end, also when the
// call fails.
py::dict convert(const py::dict& S, const py::object& xmax, const py::object& umax,
                 const py::dict& options, const py::object& out, const py::object& warn) {
  const std::vector<Array> args = {toArray(S, "S"), toArray(xmax, "xmax"), toArray(umax, "umax"),
                                   toArray(options, "options")};
  PythonHost host(out, warn);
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
  py::dict d;
  d["P"] = pwaToDict(pwaFromArray(result.at(0)));
  d["MILPiter"] = counter(host, "MILPiter");
  d["LPiter"] = counter(host, "LPiter");
  d["REGiter"] = counter(host, "REGiter");
  return d;
}

void writeFile(const std::string& path, const py::dict& P, const py::object& counters,
           const std::string& matVersion) {
  io::ConversionResult result;
  result.P = pwaToArray(pwaFromDict(P));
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

py::dict check(const py::dict& S, const py::dict& P, const Vector& xmax, const Vector& umax,
               int samples, unsigned long seed, const std::string& solver) {
  const MldSystem mld = mldFromArray(toArray(S, "S"));
  const PwaSystem pwa = pwaFromDict(P);
  SamplingOptions options;
  options.samples = samples;
  options.seed = seed;
  options.solver = solver;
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
  d["spurious"] = r.spurious, d["overlaps"] = r.overlaps;
  d["modes_without_region"] = r.modesWithoutRegion;
  d["failures"] = r.failures;
  d["passed"] = r.passed();
  d["summary"] = r.summary();
  return d;
}

py::object boxOf(const py::dict& P, const std::optional<Vector>& xmax,
                 const std::optional<Vector>& umax) {
  const PwaSystem pwa = pwaFromDict(P);
  if (!pwa.dims) return py::none();
  std::optional<cli::Box> box;
  if (xmax || umax) {
    const Vector fallback = Vector::Constant(1, 10000);
    box = cli::boxFromBounds(*pwa.dims, xmax ? *xmax : fallback, umax ? *umax : fallback);
  } else {
    box = cli::boxFromBoundRows(pwa);
  }
  if (!box) return py::none();
  return py::make_tuple(box->lo, box->hi);
}

Matrix sliceRegion(const py::dict& region, int axisP, int axisQ, const Vector& at,
                   const std::array<double, 4>& rect) {
  py::dict one;
  py::list regions;
  regions.append(region);
  one["regions"] = regions;
  one["dims"] = py::none();
  const PwaSystem P = pwaFromDict(one);
  cli::SliceSpec spec;
  spec.axisP = axisP, spec.axisQ = axisQ, spec.at = at;
  spec.pLo = rect[0], spec.pHi = rect[1], spec.qLo = rect[2], spec.qHi = rect[3];
  const cli::Polygon poly = cli::sliceRegion(P.regions.front(), spec);
  Matrix m(static_cast<Index>(poly.size()), 2);
  for (std::size_t k = 0; k < poly.size(); ++k)
    m(static_cast<Index>(k), 0) = poly[k][0], m(static_cast<Index>(k), 1) = poly[k][1];
  return m;
}

}  // namespace

}  // namespace tessela::python

PYBIND11_MODULE(_tessela, m) {
  using namespace tessela;
  using namespace tessela::python;
  m.doc() = "The compiled part of tessela; use the package tessela instead.";
  py::register_exception<Error>(m, "Error", PyExc_ValueError);
  m.def("convert", &convert, py::arg("S"), py::arg("xmax"), py::arg("umax"), py::arg("options"),
        py::arg("out"), py::arg("warn"));
  m.def("read_model", [](const std::string& path, const std::string& var) {
    return mldToDict(io::readModel(path, var));
  });
  m.def("read_pwa", [](const std::string& path, const std::string& var) {
    return pwaToDict(io::readPwa(path, var));
  });
  m.def("write", &writeFile);
  m.def("check", &check);
  m.def("box", &boxOf);
  m.def("slice_region", &sliceRegion);
  m.def("dynamics_classes", [](const py::dict& P) { return cli::dynamicsClasses(pwaFromDict(P)); });
}
