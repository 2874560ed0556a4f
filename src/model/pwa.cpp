/*
 * Converts a PWA system between the record, where each matrix field is a cell array with one entry
 * per region, and the typed form, where each region holds its own matrices. One table pairs field
 * names with members and drives both directions. The converters are templates on constness: a
 * const source is left as it was, any other is emptied along the way. Reading tests only structure
 * (names, entry counts, numeric type); agreement with the dimensions and finite values are the
 * task of checkPwa, which the readers do not call.
 */
#include "model/pwa.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "hostapi/constants.h"
#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela {

namespace {

// The ten per-region fields, in record order, with their member.
struct CellField {
  const char* name;
  // Tells which of the two member pointers below is set. The other is null and must not be applied
  // to a region.
  bool isVector;
  Matrix PwaRegion::*matrix;
  Vector PwaRegion::*vector;
};

// The order here is also the order in which recordOf writes the fields and systemOf reads them, so
// it decides which bad field is reported first.
const CellField cellFields[] = {
    {"A", false, &PwaRegion::A, nullptr},       {"B", false, &PwaRegion::B, nullptr},
    {"f", true, nullptr, &PwaRegion::f},        {"Hx", false, &PwaRegion::Hx, nullptr},
    {"Hu", false, &PwaRegion::Hu, nullptr},     {"K", true, nullptr, &PwaRegion::K},
    {"AL", false, &PwaRegion::AL, nullptr},     {"BL", false, &PwaRegion::BL, nullptr},
    {"fL", true, nullptr, &PwaRegion::fL},      {"logic", false, &PwaRegion::logic, nullptr},
};

// Unset dimensions become an empty array, which systemOf reads back as unset.
Array dimension(const std::optional<PwaDimensions>& d, int PwaDimensions::*member) {
  return d ? Array::scalar((*d).*member) : Array();
}

// A count field (n or a dimension): a single whole number from 0 up to the largest int.
int readCount(const Array& r, const char* name) {
  const Array& v = r.field(name);
  if (!v.isNumeric() || v.numel() != 1)
    throw Error(std::string("P.") + name + " must be a non-negative whole number, not " +
                v.describe() + ".");
  const double x = v.scalarValue();
  // Stated as what must hold, so that NaN, which fails every comparison, is refused. Infinity
  // fails the upper bound, and what passes fits the cast.
  if (!(x >= 0 && x <= std::numeric_limits<int>::max() && x == std::floor(x)))
    throw Error(std::string("P.") + name + " must be a non-negative whole number, not " +
                numberText(x) + ".");
  return static_cast<int>(x);
}

std::string sizeText(Index r, Index c) { return std::to_string(r) + "-by-" + std::to_string(c); }

// Serves both Matrix and Vector members. `i` is 0-based and the message 1-based, so i = 0 on K
// names P.K{1}.
template <typename M>
void requireShape(const M& value, const char* name, std::size_t i, Index rows, Index cols,
                  const std::string& shape) {
  const std::string field = std::string("P.") + name + "{" + std::to_string(i + 1) + "}";
  const Index r = value.rows(), c = value.cols();
  // An empty column may be stored as 0-by-0.
  const bool emptyColumn = cols == 1 && rows == 0 && r == 0;
  // A 0-by-0 value passes where 0-by-1 is expected, but not where 0-by-3 is: an empty matrix must
  // still have the right width.
  if ((r != rows || c != cols) && !emptyColumn)
    throw Error(field + " must be " + sizeText(rows, cols) + " (" + shape + "), but is " +
                sizeText(r, c) + ".");
  if (!value.allFinite()) throw Error(field + " contains NaN or Inf entries.");
}

void requirePwaSum(const char* total, int t, const char* a, int x, const char* b, int y) {
  if (t != x + y)
    throw Error(std::string("P.") + total + " must equal P." + a + " + P." + b + " (got " + total +
                " = " + std::to_string(t) + ", " + a + " = " + std::to_string(x) + ", " + b +
                " = " + std::to_string(y) + ").");
}

}  // namespace

// Without regions the dimensions are not looked at, not even their sums; the overload below tests
// the sums in any case.
void checkPwa(const PwaSystem& P) {
  if (P.regions.empty()) return;
  if (!P.dims)
    throw Error("P.nx, P.nxr, P.nxb, P.nu, P.nur and P.nub must be set when P.n is not 0.");
  checkPwa(P, *P.dims);
}

// Measures against `d` alone and does not read P.dims.
void checkPwa(const PwaSystem& P, const PwaDimensions& d) {
  requirePwaSum("nx", d.nx, "nxr", d.nxr, "nxb", d.nxb);
  requirePwaSum("nu", d.nu, "nur", d.nur, "nub", d.nub);
  for (std::size_t i = 0; i < P.regions.size(); ++i) {
    const PwaRegion& r = P.regions[i];
    // The height of Hx sets the number of constraints for the region, and Hu and K must follow it.
    // The test of Hx below therefore decides only its width and finite values.
    const Index m = r.Hx.rows();
    const std::string rowsOfHx = "rows of P.Hx{" + std::to_string(i + 1) + "}";
    // The updates act on real states only, while the constraints span all states. With nxr = 2 and
    // nxb = 1, A is 2-by-2, AL is 1-by-2 and Hx has 3 columns.
    requireShape(r.A, "A", i, d.nxr, d.nxr, "nxr-by-nxr");
    requireShape(r.B, "B", i, d.nxr, d.nur, "nxr-by-nur");
    requireShape(r.f, "f", i, d.nxr, 1, "a column of nxr rows");
    requireShape(r.Hx, "Hx", i, m, d.nx, "any rows, nx columns");
    requireShape(r.Hu, "Hu", i, m, d.nu, rowsOfHx + "-by-nu");
    requireShape(r.K, "K", i, m, 1, "a column of the " + rowsOfHx);
    requireShape(r.AL, "AL", i, d.nxb, d.nxr, "nxb-by-nxr");
    requireShape(r.BL, "BL", i, d.nxb, d.nur, "nxb-by-nur");
    requireShape(r.fL, "fL", i, d.nxb, 1, "a column of nxb rows");
  }
}

namespace {

// The record of P; a System that is not const gives up each region's matrices as soon as they
// are copied, so that the system and its record are never both held whole.
template <class System>
Array recordOf(System& P) {
  Array r = Array::record();
  r.setField("n", Array::scalar(P.n()));
  for (const CellField& cf : cellFields) {
    // The names are written even without regions, because systemOf requires the names to be
    // present before it looks at n.
    if (P.regions.empty()) {
      r.setField(cf.name, Array());
      continue;
    }
    std::vector<Array> cells;
    cells.reserve(P.regions.size());
    for (auto& region : P.regions) {
      cells.push_back(cf.isVector ? Array::column(region.*(cf.vector))
                                  : Array::matrix(region.*(cf.matrix)));
      // Must be a compile-time branch: with a const System the regions are const too, and these
      // assignments would not compile.
      if constexpr (!std::is_const_v<System>) {
        if (cf.isVector)
          region.*(cf.vector) = Vector();
        else
          region.*(cf.matrix) = Matrix();
      }
    }
    r.setField(cf.name, Array::cellRow(std::move(cells)));
  }
  r.setField("nx", dimension(P.dims, &PwaDimensions::nx));
  r.setField("nxr", dimension(P.dims, &PwaDimensions::nxr));
  r.setField("nxb", dimension(P.dims, &PwaDimensions::nxb));
  r.setField("nu", dimension(P.dims, &PwaDimensions::nu));
  r.setField("nur", dimension(P.dims, &PwaDimensions::nur));
  r.setField("nub", dimension(P.dims, &PwaDimensions::nub));
  return r;
}

}  // namespace

Array pwaToArray(const PwaSystem& P) { return recordOf(P); }

// Inside the function P is an lvalue of non-const type, which selects the emptying form of
// recordOf. The regions are then left with empty matrices, so they are dropped; P.dims stays. If
// recordOf throws, the caller's system may be partly emptied.
Array pwaToArray(PwaSystem&& P) {
  Array r = recordOf(P);
  P.regions.clear();
  return r;
}

namespace {

// The typed system of the record r; a record that is not const gives up each matrix once it is
// read, so that the record and its typed form are never both held whole.
template <class Record>
PwaSystem systemOf(Record& r) {
  if (!r.isStruct() || r.numel() != 1)
    throw Error("The PWA system must be a record (a 1-by-1 structure), not " + r.describe() + ".");
  // All names are tested before a field is taken out, so a record that lacks one is refused while
  // still whole.
  for (std::string_view name : text::pwaFields)
    if (!r.hasField(name))
      throw Error("The PWA system record has no field '" + std::string(name) + "'.");
  const auto n = static_cast<std::size_t>(readCount(r, "n"));
  PwaSystem P;
  for (const CellField& cf : cellFields) {
    // With n = 0 the matrix fields are neither taken nor tested, whatever they hold.
    if (n == 0) continue;
    Array taken;
    if constexpr (!std::is_const_v<Record>) taken = r.takeField(cf.name);
    // For a const record `taken` stays empty and the cells come from the record itself.
    const Array& cells = std::is_const_v<Record> ? r.field(cf.name) : taken;
    if (!cells.isCell() || cells.numel() != n)
      throw Error(std::string("P.") + cf.name + " must be a cell array of " + std::to_string(n) +
                  " entries (one per region), not " + cells.describe() + ".");
    // Only the first field changes the size; for later ones it already is n, so what was read
    // before is kept.
    P.regions.resize(n);  // only once a cell field has n entries: a wrong n allocates nothing
    for (std::size_t i = 0; i < n; ++i) {
      const Array& v = cells.cellAt(i);
      if (!v.isNumeric())
        throw Error(std::string("P.") + cf.name + "{" + std::to_string(i + 1) +
                    "} must be a numeric matrix, not " + v.describe() + ".");
      if (cf.isVector) {
        // A value without rows passes at any width, so an empty column may be 0-by-0; a 1-by-3 row
        // is refused.
        if (v.rows() > 0 && v.cols() != 1)
          throw Error(std::string("P.") + cf.name + "{" + std::to_string(i + 1) +
                      "} must be a column, not " + v.describe() + ".");
        P.regions[i].*(cf.vector) = v.toColumn();
      } else {
        P.regions[i].*(cf.matrix) = v.toMatrix();
      }
      // Comes last in the loop because `v` may refer to the cell that is replaced here.
      if constexpr (!std::is_const_v<Record>) taken.setCell(i, Array());
    }
  }
  const char* dimNames[] = {"nx", "nxr", "nxb", "nu", "nur", "nub"};
  // Runs parallel to dimNames: entry k of both must mean the same dimension.
  int PwaDimensions::*members[] = {&PwaDimensions::nx, &PwaDimensions::nxr, &PwaDimensions::nxb,
                                   &PwaDimensions::nu, &PwaDimensions::nur, &PwaDimensions::nub};
  // nx decides for all six. If it is empty, the dimensions stay unset and the other five are not
  // read; if not, each must be a valid count, and an empty one is an Error.
  if (!r.field("nx").isEmpty()) {
    PwaDimensions d;
    for (int k = 0; k < 6; ++k) d.*members[k] = readCount(r, dimNames[k]);
    P.dims = d;
  }
  return P;
}

}  // namespace

PwaSystem pwaFromArray(const Array& r) { return systemOf(r); }

// The named parameter is a non-const lvalue, so systemOf takes the fields out of the record. An
// Error partway leaves it without those already taken.
PwaSystem pwaFromArray(Array&& r) { return systemOf(r); }

}  // namespace tessela
