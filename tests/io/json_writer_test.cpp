/*
 * Holds the streaming writer to the result of building the whole JSON tree first. wholeText makes
 * the reference text with arrayToJson and formatJson, streamed makes the text under test, and the
 * two must match character for character. Values without a JSON form must be refused by both, and
 * requireJsonForm must give the same message as arrayToJson. A change to the layout in formatJson
 * therefore needs the same change in writeJsonVariables.
 */
#include "io/json_writer.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "hostapi/error.h"
#include "io/json_text.h"
#include "io/json_value.h"

namespace tessela::io {
namespace {

using Vars = std::vector<std::pair<std::string, Array>>;

// The text of the whole JSON form, as the writer produced it before it streamed.
std::string wholeText(const Vars& vars) {
  // Starts as an object because a default-constructed value is null, which would be the reference
  // for an empty variable list.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [name, value] : vars) j[name] = arrayToJson(value, name);
  return formatJson(j);
}

std::string streamed(const Vars& vars) {
  std::ostringstream out;
  writeJsonVariables(out, NamedValues(vars.begin(), vars.end()));
  return out.str();
}

Array cellOf(std::vector<Array> items) { return Array::cellRow(std::move(items)); }

Array recordOf(std::vector<std::pair<std::string, Array>> fields) {
  Array r = Array::record();
  for (auto& [name, value] : fields) r.setField(name, std::move(value));
  return r;
}

TEST(JsonWriter, WritesTheTextOfTheWholeJsonForm) {
  Matrix m(2, 3);
  // The comma form fills row by row: 1, 2.5, -3, then 0.1, 1e300, -0.0.
  m << 1, 2.5, -3, 0.1, 1e300, -0.0;
  // One item apart, these two lists test that the streaming writer breaks a long cell onto several
  // lines at the same length as formatJson.
  const std::vector<Array> fifteenEmpties(15, Array());
  const std::vector<Array> sixteenEmpties(16, Array());
  const struct {
    const char* what;
    Vars vars;
  } cases[] = {
      {"no variables", {}},
      {"scalars and text", {{"a", Array::scalar(3)}, {"b", Array::text("x\"y")}}},
      {"a matrix, a column, a row, a logical", {{"m", Array::matrix(m)},
                                                {"c", Array::column(Vector::Ones(3))},
                                                {"r", Array::row(RowVector::Ones(2))},
                                                {"l", Array::logical(true)}}},
      {"empty shapes", {{"e", Array()}, {"z", Array::zeros(2, 0)}, {"c", cellOf({})}}},
      {"a cell of scalars (one line)", {{"c", cellOf({Array::scalar(1), Array::text("t")})}}},
      {"a cell of empties short enough for one line", {{"c", cellOf(fifteenEmpties)}}},
      {"a cell of empties too long for one line", {{"c", cellOf(sixteenEmpties)}}},
      {"a scalar cell after an empty one", {{"c", cellOf({Array(), Array::scalar(2)})}}},
      {"a cell of matrices", {{"c", cellOf({Array::matrix(m), Array::scalar(1), Array()})}}},
      {"nested cells and records",
       {{"P", recordOf({{"n", Array::scalar(2)},
                        {"A", cellOf({Array::matrix(m), cellOf({Array::scalar(1)})})},
                        {"none", Array::record()},
                        {"inner", recordOf({{"c", cellOf({recordOf({{"x", Array()}})})}})}})},
        {"k", Array::scalar(7)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(streamed(c.vars), wholeText(c.vars)) << c.what;
}

TEST(JsonWriter, RefusesWhatHasNoJsonFormAsTheJsonFormDoes) {
  Matrix bad = Matrix::Zero(2, 2);
  bad(1, 0) = std::nan("");
  const Vars cases[] = {
      {{"P", recordOf({{"ok", Array::scalar(1)}, {"A", cellOf({Array(), Array::matrix(bad)})}})}},
      {{"c", Array::cell(2, 1)}},
      {{"r", Array::recordArray(2, 1, {"x"})}},
  };
  for (const Vars& vars : cases) {
    // Stays empty if wholeText accepts the value, and the assertion below then ends the test
    // instead of comparing against nothing.
    std::string expected;
    try {
      wholeText(vars);
    } catch (const Error& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      // Only the first variable is checked, so each case must hold exactly one.
      requireJsonForm(vars.front().second, vars.front().first);
      ADD_FAILURE() << "no error for " << expected;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), expected);
    }
    EXPECT_THROW(streamed(vars), Error) << expected;
  }
}

}  // namespace
}  // namespace tessela::io
