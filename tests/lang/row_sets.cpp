/*
 * Flattens the inequality rows of a compiled model into plain vectors and checks that two such
 * lists contain each other within a tolerance. rowsOf supplies a list, and compareRowSets names
 * the first row found on one side only, looking for missing rows before unexpected ones.
 */
#include "lang/row_sets.h"

#include <cmath>
#include <sstream>

namespace tessela::testing {

std::vector<Row> rowsOf(const MldSystem& S) {
  std::vector<Row> rows;
  for (int i = 0; i < S.ne; ++i) {
    Row r;
    for (const Matrix* M : {&S.E1, &S.E2, &S.E3, &S.E4})
      for (Index j = 0; j < M->cols(); ++j) r.push_back((*M)(i, j));
    r.push_back(S.E5(i));
    rows.push_back(r);
  }
  return rows;
}

namespace {

bool same(const Row& a, const Row& b, double tol) {
  // Rows of different length do not match, so a model with other column counts shows up as a
  // difference, not as a read past the end.
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::abs(a[k] - b[k]) > tol) return false;
  return true;
}

bool contains(const std::vector<Row>& set, const Row& r, double tol) {
  for (const Row& s : set)
    if (same(s, r, tol)) return true;
  return false;
}

std::string text(const Row& r) {
  std::ostringstream s;
  s << "[";
  for (std::size_t k = 0; k < r.size(); ++k) s << (k ? " " : "") << r[k];
  s << "]";
  return s.str();
}

}  // namespace

std::string compareRowSets(const std::vector<Row>& actual, const std::vector<Row>& expected, double tol) {
  for (const Row& r : expected)
    if (!contains(actual, r, tol)) return "missing row " + text(r);
  for (const Row& r : actual)
    if (!contains(expected, r, tol)) return "unexpected row " + text(r);
  return "";
}

}  // namespace tessela::testing
