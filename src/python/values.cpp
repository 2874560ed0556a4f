/*
 * Converts between Python objects and host values. toArray walks a value recursively, turning
 * dicts into records and passing numpy arrays to arrayFromNumpy, and its TypeError carries the
 * path to the refused entry. Systems go out as dicts of numpy arrays, the PWA ones through one
 * template that copies or moves the matrices; pwaFromDict and regionFromDict read that PWA layout
 * back. All of it works on Python objects, so the caller must hold the GIL.
 */
#include "python/values.h"

#include <type_traits>

#include <pybind11/eigen.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace py = pybind11;

namespace tessela::python {

namespace {

Array arrayFromNumpy(const py::array& a, const std::string& place) {
  if (a.ndim() > 2)
    throw py::type_error(place + ": an array of more than two dimensions has no record form");
  // A 1-D array becomes a column: shape (5,) gives 5-by-1, and a 0-D array gives 1-by-1.
  const std::size_t rows = a.ndim() >= 1 ? static_cast<std::size_t>(a.shape(0)) : 1;
  const std::size_t cols = a.ndim() == 2 ? static_cast<std::size_t>(a.shape(1)) : 1;
  if (py::isinstance<py::array_t<bool>>(a)) {
    // Forces column-major storage, because the buffer is read straight through: [[1, 0], [1, 1]]
    // must arrive as 1, 1, 0, 1.
    const auto b = py::array_t<bool, py::array::f_style | py::array::forcecast>::ensure(a);
    std::vector<double> values(b.data(), b.data() + b.size());
    return Array::logicalMatrix(rows, cols, std::move(values));
  }
  // An integer or float32 array is refused here, so the conversion below changes only the memory
  // layout, not the element type.
  if (!py::isinstance<py::array_t<double>>(a))
    throw py::type_error(place + ": expected a float64 or bool array");
  const auto d = py::array_t<double, py::array::f_style | py::array::forcecast>::ensure(a);
  Matrix m = Eigen::Map<const Matrix>(d.data(), static_cast<Index>(rows), static_cast<Index>(cols));
  return Array::matrix(m);
}

}  // namespace

Array toArray(py::handle value, const std::string& place) {
  if (value.is_none()) return Array();
  // Must come before the int test: Python's bool is a subclass of int, so True would otherwise
  // become the scalar 1.
  if (py::isinstance<py::bool_>(value)) return Array::logical(value.cast<bool>());
  if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value))
    return Array::scalar(value.cast<double>());
  if (py::isinstance<py::str>(value)) return Array::text(value.cast<std::string>());
  if (py::isinstance<py::dict>(value)) {
    Array record = Array::record();
    for (auto item : value.cast<py::dict>()) {
      const std::string name = py::str(item.first);
      // The key extends the path for nested errors: a bad entry "A" under place "model" is
      // reported as "model.A".
      record.setField(name, toArray(item.second, place + "." + name));
    }
    return record;
  }
  if (py::isinstance<py::array>(value)) return arrayFromNumpy(value.cast<py::array>(), place);
  throw py::type_error(place + ": a " + std::string(py::str(value.get_type().attr("__name__"))) +
                       " has no record form");
}

py::dict mldToDict(const MldSystem& S) {
  py::dict d;
  d["nx"] = S.nx, d["nxr"] = S.nxr, d["nxb"] = S.nxb;
  d["nu"] = S.nu, d["nur"] = S.nur, d["nub"] = S.nub;
  d["nd"] = S.nd, d["nz"] = S.nz, d["ne"] = S.ne;
  d["A"] = S.A, d["B1"] = S.B1, d["B2"] = S.B2, d["B3"] = S.B3;
  d["E1"] = S.E1, d["E2"] = S.E2, d["E3"] = S.E3, d["E4"] = S.E4, d["E5"] = S.E5;
  return d;
}

namespace {

// A system that is not const hands each matrix to numpy as it stands (no copy), a const one
// is copied.
template <class System>
py::dict dictOf(System& P) {
  py::list regions;
  for (auto& r : P.regions) {
    py::dict d;
    auto give = [](auto& m) {
      if constexpr (std::is_const_v<System>)
        return py::cast(m);
      else
        return py::cast(std::move(m));
    };
    d["A"] = give(r.A), d["B"] = give(r.B), d["f"] = give(r.f);
    d["Hx"] = give(r.Hx), d["Hu"] = give(r.Hu), d["K"] = give(r.K);
    d["AL"] = give(r.AL), d["BL"] = give(r.BL), d["fL"] = give(r.fL);
    d["logic"] = give(r.logic);
    regions.append(d);
  }
  py::dict out;
  out["regions"] = regions;
  if (P.dims)
    out["dims"] = py::make_tuple(P.dims->nx, P.dims->nxr, P.dims->nxb, P.dims->nu, P.dims->nur,
                                 P.dims->nub);
  else
    out["dims"] = py::none();
  return out;
}

}  // namespace

py::dict pwaToDict(const PwaSystem& P) { return dictOf(P); }

py::dict pwaToDict(PwaSystem&& P) {
  // Inside the function P is a non-const lvalue, so the moving form of dictOf is chosen. The
  // regions are then cleared so that no moved-from matrices stay reachable; dims is left as it
  // was.
  py::dict out = dictOf(P);
  P.regions.clear();
  return out;
}

PwaRegion regionFromDict(const py::dict& d) {
  PwaRegion r;
  r.A = d["A"].cast<Matrix>(), r.B = d["B"].cast<Matrix>(), r.f = d["f"].cast<Vector>();
  r.Hx = d["Hx"].cast<Matrix>(), r.Hu = d["Hu"].cast<Matrix>(), r.K = d["K"].cast<Vector>();
  r.AL = d["AL"].cast<Matrix>(), r.BL = d["BL"].cast<Matrix>(), r.fL = d["fL"].cast<Vector>();
  r.logic = d["logic"].cast<Matrix>();
  return r;
}

PwaSystem pwaFromDict(const py::dict& P) {
  PwaSystem out;
  for (auto item : P["regions"].cast<py::list>())
    out.regions.push_back(regionFromDict(item.cast<py::dict>()));
  const py::object dims = P["dims"];
  if (!dims.is_none()) {
    // The cast fails unless dims holds exactly six integers, in the order dictOf writes them.
    const auto t = dims.cast<std::array<int, 6>>();
    out.dims = PwaDimensions{t[0], t[1], t[2], t[3], t[4], t[5]};
  }
  return out;
}

}  // namespace tessela::python
