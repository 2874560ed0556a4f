/*
 * Converts the MLD record to the typed MldSystem and back. Reading goes in a fixed order: first
 * the counts, then the two sum rules, then the matrices, whose expected sizes come from those
 * counts, and last the value range of the inequality matrices. The first test that fails throws an
 * Error naming the field or the record, so a caller gets a fully checked system or none. Writing
 * tests nothing.
 */
#include "model/mld.h"

#include <cmath>
#include <string>

#include "hostapi/context.h"
#include "hostapi/error.h"

namespace tessela {

namespace {

// The largest count (nx, ne, ...) the record may declare.
constexpr double maxCount = 1e6;
// The largest magnitude of an inequality coefficient that the LP solver is given.
constexpr double maxSolverCoefficient = 1e150;

std::string sizeText(Index r, Index c) { return std::to_string(r) + "-by-" + std::to_string(c); }

const Array& requireField(const Array& S, const char* name) {
  if (!S.hasField(name))
    throw Error(std::string("The MLD system record S has no field '") + name + "'.");
  return S.field(name);
}

// The limit is tested before the cast, so the value fits an int. For example 3 passes, 2.5 fails
// because its floor is 2, and 1e7 is whole but above maxCount.
int readCount(const Array& S, const char* name) {
  const Array& v = requireField(S, name);
  if (!v.isNumeric() || v.numel() != 1)
    throw Error(std::string("S.") + name + " must be a non-negative whole number, not " +
                v.describe() + ".");
  const double x = v.scalarValue();
  // Infinity equals its own floor, so without the isfinite test it would be reported as too large
  // instead of as not a whole number.
  if (!std::isfinite(x) || x < 0 || x != std::floor(x))
    throw Error(std::string("S.") + name + " must be a non-negative whole number, not " +
                numberText(x) + ".");
  if (x > maxCount)
    throw Error(std::string("S.") + name + " is " + numberText(x) + ", which is too large: a count " +
                "is at most " + numberText(maxCount) + ".");
  return static_cast<int>(x);
}

// The LP solver scales its rows by powers of two: a subnormal coefficient or one above 1e150
// has no scale factor it can use, so such an entry of a solver row is refused by position.
void requireSolverRange(const Matrix& M, const char* name) {
  // Goes down each column in turn, so of several bad entries the first in column order is the one
  // reported.
  for (Index c = 0; c < M.cols(); ++c)
    for (Index r = 0; r < M.rows(); ++r) {
      const double v = M(r, c);
      const bool denormal = std::fpclassify(v) == FP_SUBNORMAL;
      // Zero is not subnormal and passes, as does 1e150 itself; 1e-310 and 2e150 are refused. NaN
      // does not reach this test, because readMatrix has already thrown on it.
      if (!denormal && std::abs(v) <= maxSolverCoefficient) continue;
      // The position is 1-based, as the host counts: M(0, 2) of E1 is reported as S.E1(1,3).
      throw Error(format("S.%s(%d,%d) is ", name, static_cast<int>(r + 1),
                         static_cast<int>(c + 1)) +
                  numberText(v) +
                  (denormal ? ", a denormal number that the solver cannot represent."
                            : ", too large for the solver (above 1e150 in magnitude)."));
    }
}

// `shape` only words the message; `rows` and `cols` decide.
Matrix readMatrix(const Array& S, const char* name, int rows, int cols, const char* shape) {
  const Array& v = requireField(S, name);
  if (!v.isNumeric())
    throw Error(std::string("S.") + name + " must be a real double matrix, not " + v.describe() +
                ".");
  // The match is exact even for empty matrices: with ne = 0 and nu = 3, E1 must be 0-by-3, and a
  // 0-by-0 value is refused.
  if (static_cast<int>(v.rows()) != rows || static_cast<int>(v.cols()) != cols)
    throw Error(std::string("S.") + name + " must be " + sizeText(rows, cols) + " (" + shape +
                "), but is " + sizeText(static_cast<Index>(v.rows()), static_cast<Index>(v.cols())) +
                ".");
  if (!v.allFinite())
    throw Error(std::string("S.") + name + " contains NaN or Inf entries.");
  return v.toMatrix();
}

// Each part is at most maxCount, so the int sum cannot overflow. With nxr = 3 and nxb = 2, only nx
// = 5 passes.
void requireSum(const char* total, int t, const char* a, int x, const char* b, int y) {
  if (t != x + y)
    throw Error(std::string("S.") + total + " must equal S." + a + " + S." + b + " (got " + total +
                " = " + std::to_string(t) + ", " + a + " = " + std::to_string(x) + ", " + b +
                " = " + std::to_string(y) + ").");
}

}  // namespace

MldSystem mldFromArray(const Array& S) {
  if (!S.isStruct() || S.numel() != 1)
    throw Error("The MLD system S must be a record (a 1-by-1 structure), not " + S.describe() +
                ".");
  MldSystem m;
  m.nx = readCount(S, "nx");
  m.nxr = readCount(S, "nxr");
  m.nxb = readCount(S, "nxb");
  m.nu = readCount(S, "nu");
  m.nur = readCount(S, "nur");
  m.nub = readCount(S, "nub");
  m.nd = readCount(S, "nd");
  m.nz = readCount(S, "nz");
  m.ne = readCount(S, "ne");
  requireSum("nx", m.nx, "nxr", m.nxr, "nxb", m.nxb);
  requireSum("nu", m.nu, "nur", m.nur, "nub", m.nub);
  m.A = readMatrix(S, "A", m.nx, m.nx, "nx-by-nx");
  m.B1 = readMatrix(S, "B1", m.nx, m.nu, "nx-by-nu");
  m.B2 = readMatrix(S, "B2", m.nx, m.nd, "nx-by-nd");
  m.B3 = readMatrix(S, "B3", m.nx, m.nz, "nx-by-nz");
  m.E1 = readMatrix(S, "E1", m.ne, m.nu, "ne-by-nu");
  m.E2 = readMatrix(S, "E2", m.ne, m.nd, "ne-by-nd");
  m.E3 = readMatrix(S, "E3", m.ne, m.nz, "ne-by-nz");
  m.E4 = readMatrix(S, "E4", m.ne, m.nx, "ne-by-nx");
  m.E5 = readMatrix(S, "E5", m.ne, 1, "a column of ne rows");
  // These tests come after every matrix is read, so a wrong size anywhere is reported before a
  // value out of range. A and B1 to B3 get only the finite test of readMatrix.
  requireSolverRange(m.E1, "E1");
  requireSolverRange(m.E2, "E2");
  requireSolverRange(m.E3, "E3");
  requireSolverRange(m.E4, "E4");
  requireSolverRange(m.E5, "E5");
  return m;
}

// The counts are taken from the members, not from the matrix sizes. Code that resizes a matrix
// must update its count too, or mldFromArray will refuse the record.
Array mldToArray(const MldSystem& m) {
  Array S = Array::record();
  S.setField("nx", Array::scalar(m.nx));
  S.setField("nxr", Array::scalar(m.nxr));
  S.setField("nxb", Array::scalar(m.nxb));
  S.setField("nu", Array::scalar(m.nu));
  S.setField("nur", Array::scalar(m.nur));
  S.setField("nub", Array::scalar(m.nub));
  S.setField("nd", Array::scalar(m.nd));
  S.setField("nz", Array::scalar(m.nz));
  S.setField("ne", Array::scalar(m.ne));
  S.setField("A", Array::matrix(m.A));
  S.setField("B1", Array::matrix(m.B1));
  S.setField("B2", Array::matrix(m.B2));
  S.setField("B3", Array::matrix(m.B3));
  S.setField("E1", Array::matrix(m.E1));
  S.setField("E2", Array::matrix(m.E2));
  S.setField("E3", Array::matrix(m.E3));
  S.setField("E4", Array::matrix(m.E4));
  S.setField("E5", Array::column(m.E5));
  return S;
}

}  // namespace tessela
