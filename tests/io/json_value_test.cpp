/*
 * Checks the conversion between JSON text and Array values in both directions. Reading goes
 * through parseJson, which refuses bad text, and then arrayFromJson, which refuses bad values;
 * writing goes through arrayToJson, with formatJson where text is needed. The error tests compare
 * parts of the message, so rewording an error in the readers means changing the strings here.
 * Matrices are built column by column, while nested JSON arrays list rows.
 */
#include "io/json_value.h"

#include <gtest/gtest.h>

#include "hostapi/error.h"
#include "io/json_text.h"

namespace tessela::io {
namespace {

using Json = nlohmann::ordered_json;

// "t.json" is the name syntax errors start with; "S" is the root of the path that value errors
// give, as in S.E3.
Array read(const std::string& text) { return arrayFromJson(parseJson(text, "t.json"), "S"); }

// The list must hold rows * cols values, since the copy into m does not check its length. For
// 2-by-3, {1, 4, 2, 5, 3, 6} gives the rows 1 2 3 and 4 5 6.
Array numbers(std::size_t rows, std::size_t cols, std::vector<double> columnMajor) {
  Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
  std::copy(columnMajor.begin(), columnMajor.end(), m.data());
  return Array::matrix(m);
}

struct ReadCase {
  const char* text;
  Array expected;
};

TEST(JsonRead, EveryFormGivesTheExactShape) {
  Array record = Array::record();
  record.setField("b", Array::scalar(1));
  record.setField("a", Array::text("x"));
  // A flat list is a column, so [1, 2, 3] is 3-by-1 and a 1-by-3 row needs [[1, 2, 3]]. The "data"
  // of the size form runs down the columns: 1 to 6 with size [2, 3] gives the rows 1 3 5 and 2 4
  // 6. A 0-by-3 matrix needs that form, as it has no row to show its three columns.
  const ReadCase cases[] = {
      {"2.5", Array::scalar(2.5)},
      {"true", Array::logical(true)},
      {"\"text\"", Array::text("text")},
      {"[]", Array()},
      {"[1, 2, 3]", numbers(3, 1, {1, 2, 3})},
      {"[[1, 2, 3], [4, 5, 6]]", numbers(2, 3, {1, 4, 2, 5, 3, 6})},
      {"[[1, 2, 3]]", numbers(1, 3, {1, 2, 3})},
      {"[[], []]", numbers(2, 0, {})},
      {R"({"size": [2, 0], "data": []})", numbers(2, 0, {})},
      {R"({"size": [0, 3], "data": []})", numbers(0, 3, {})},
      {R"({"size": [2, 3], "data": [1, 2, 3, 4, 5, 6]})", numbers(2, 3, {1, 2, 3, 4, 5, 6})},
      {R"({"cell": [1, [1, 2]]})", Array::cellRow({Array::scalar(1), numbers(2, 1, {1, 2})})},
      {R"({"cell": []})", Array::cellRow({})},
      {R"({"b": 1, "a": "x"})", record},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Array got = read(c.text);
    // Rows and columns are compared separately so that a wrong shape shows up with its numbers.
    EXPECT_EQ(got.rows(), c.expected.rows());
    EXPECT_EQ(got.cols(), c.expected.cols());
    EXPECT_TRUE(got == c.expected) << got.describe();
  }
}

TEST(JsonRead, RecordKeepsTheFieldOrderOfTheFile) {
  const Array r = read(R"({"zeta": 1, "alpha": 2, "mid": 3})");
  // This depends on ordered_json: the default nlohmann::json sorts its keys and would give alpha,
  // mid, zeta.
  EXPECT_EQ(r.fieldNames(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

struct BadCase {
  const char* text;
  const char* message;
};

TEST(JsonRead, MalformedValuesNameTheFieldAndTheProblem) {
  // Messages count rows, entries and cell items from 1: in [1, null] the null is entry 2, and in a
  // cell it is c{2}. A size of [2, 2] needs 2 * 2 = 4 numbers, so one number is refused.
  const BadCase cases[] = {
      {R"({"E3": [[1, 2], [3]]})", "S.E3: row 2 has 1 entries but row 1 has 2"},
      {R"({"E5": [1, null]})", "S.E5: entry 2 must be a number, not null"},
      {R"({"A": [1, "a"]})", "S.A: entry 2 must be a number, not a string"},
      {R"({"A": [[1], 2]})", "S.A: row 2 must be an array of numbers, not a number"},
      {R"({"B3": {"size": [2, 2], "data": [1]}})", "S.B3: \"data\" holds 1 numbers but \"size\" [2, 2] needs 4"},
      {R"({"B3": {"size": [2, -1], "data": []}})", "S.B3: \"size\" must be [rows, columns]"},
      {R"({"c": {"cell": [1, null]}})", "S.c{2}: null is not a value"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(JsonRead, SyntaxErrorNamesTheFileAndThePlace) {
  try {
    parseJson("{\"nx\": 2,\n \"A\": [1, 2", "model.json");
    FAIL();
  } catch (const Error& e) {
    const std::string m = e.what();
    // rfind with position 0 matches at the start only, so the file name has to come first. The
    // library's own "[json.exception" tag must not reach the user.
    EXPECT_EQ(m.rfind("model.json: not valid JSON: ", 0), 0u) << m;
    EXPECT_NE(m.find("line 2"), std::string::npos) << m;
    EXPECT_EQ(m.find("[json.exception"), std::string::npos) << m;
  }
}

// Deep nesting would run the recursive readers out of stack, and a number beyond a double
// is not one: both are refused as errors naming the file. So is all that would otherwise be
// read silently as something else: a key given twice (the last value would win), text after
// a NUL byte (the parser would stop there), a nonzero number that reads as 0.
TEST(JsonRead, DeepNestingHugeNumbersAndAmbiguousTextAreRefused) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Objects count as arrays do, also mixed with them: {"a": [{"a": [...]}]}.
  const auto objects = [](int depth, bool mixed) {
    std::string open, close;
    // Each closer goes in front of the earlier ones, so they close in reverse order. Mixed at
    // depth 2, k = 0 opens an object and k = 1 an array, giving {"a": [1]}.
    for (int k = 0; k < depth; ++k) {
      const bool array = mixed && k % 2 == 1;
      open += array ? "[" : "{\"a\": ";
      close = (array ? "]" : "}") + close;
    }
    return open + "1" + close;
  };
  // The limit itself is still accepted; one level more is refused below. The expected messages
  // spell out 64, so they must change along with maxJsonNesting.
  EXPECT_NO_THROW(parseJson(nested(maxJsonNesting), "t.json"));
  // Depth is nesting, not a count of arrays or objects: 200 rows of a matrix, 200 records.
  std::string wide = "{\"E\": [";
  for (int k = 0; k < 200; ++k) wide += k ? ", [1, 2]" : "[1, 2]";
  wide += "], \"r\": [";
  for (int k = 0; k < 200; ++k) wide += k ? ", {\"a\": [1]}" : "{\"a\": [1]}";
  // Hundreds of brackets open here, but at most four at once: object, array "r", record, array
  // "a".
  EXPECT_NO_THROW(parseJson(wide + "]}", "t.json"));
  for (bool mixed : {false, true}) {
    EXPECT_NO_THROW(parseJson(objects(maxJsonNesting, mixed), "t.json")) << mixed;
    EXPECT_THROW(parseJson(objects(maxJsonNesting + 1, mixed), "t.json"), Error) << mixed;
  }
  struct Case {
    std::string text, message;
  };
  // Repeated keys count per object: the "nx" inside "A" is fine, the second one in the outer
  // object is not. Byte positions start at 1, so a NUL after the nine characters of {"nx": 1} is
  // at byte 10.
  const Case cases[] = {
      {nested(maxJsonNesting + 1), "t.json: arrays and objects nest deeper than 64 levels"},
      {nested(100000), "t.json: arrays and objects nest deeper than 64 levels"},
      {"{\"nx\": 1e999}", "t.json: not valid JSON: number overflow"},
      {"{\"nx\": 1, \"A\": {\"nx\": 1}, \"nx\": 2}",
       "t.json: not valid JSON: the key \"nx\" appears twice in one object"},
      {std::string("{\"nx\": 1}\0{\"nx\": 2}", 21), "t.json: not valid JSON: a NUL byte at byte 10"},
      {std::string("{\"s\": \"a\0b\"}", 13), "t.json: not valid JSON: a NUL byte at byte 9"},
      {"{\"nx\": 1} x", "t.json: not valid JSON: "},
      {"{\"E5\": [1, 1e-400]}", "t.json: the number 1e-400 is too small for a double (it would read as 0)"},
      {"{\"E5\": [-2.5E-999]}", "t.json: the number -2.5E-999 is too small for a double"},
  };
  for (const Case& c : cases) {
    try {
      parseJson(c.text, "t.json");
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Zeros and numbers a double holds as a subnormal read as they are.
  const auto j = parseJson("{\"a\": [0.0, 0e-400, -0.0e7, 1e-310], \"b\": {\"a\": 1}}", "t.json");
  // 1e-310 lies below the smallest normal double, about 2.2e-308, but above the smallest
  // subnormal, about 4.9e-324, so it is kept with reduced precision.
  EXPECT_EQ(j["a"][3].get<double>(), 1e-310);
}

TEST(JsonWrite, UsesTheDocumentedForms) {
  EXPECT_EQ(arrayToJson(Array::scalar(2), "v").dump(), "2");
  EXPECT_EQ(arrayToJson(Array::scalar(0.1), "v").dump(), "0.1");
  EXPECT_EQ(arrayToJson(Array(), "v").dump(), "[]");
  // Of the empty shapes only 0-by-0 is written as []; 2-by-0 and 0-by-1 carry their size, or they
  // would read back as another shape.
  EXPECT_EQ(arrayToJson(numbers(2, 0, {}), "v").dump(), R"({"size":[2,0],"data":[]})");
  EXPECT_EQ(arrayToJson(numbers(0, 1, {}), "v").dump(), R"({"size":[0,1],"data":[]})");
  // A column is written as one-entry rows, although the reader also takes the flat [1,2] as the
  // same column.
  EXPECT_EQ(arrayToJson(numbers(2, 1, {1, 2}), "v").dump(), "[[1],[2]]");
  EXPECT_EQ(arrayToJson(numbers(2, 2, {1, 3, 2, 4}), "v").dump(), "[[1,2],[3,4]]");
  EXPECT_EQ(arrayToJson(Array::logical(false), "v").dump(), "false");
  EXPECT_EQ(arrayToJson(Array::cellRow({Array::scalar(1)}), "v").dump(), R"({"cell":[1]})");
}

TEST(JsonWrite, ValuesWithoutJsonFormAreRefusedByName) {
  Array r = Array::record();
  r.setField("K", Array::cellRow({numbers(2, 1, {1, std::nan("")})}));
  try {
    arrayToJson(r, "P");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("P.K{1}: holds NaN or Inf"), std::string::npos) << e.what();
  }
  // Cells and record arrays have a JSON form as a single row; 2-by-2 records and a 2-by-1 cell are
  // refused.
  EXPECT_THROW(arrayToJson(Array::recordArray(2, 2, {"a"}), "P"), Error);
  EXPECT_THROW(arrayToJson(Array::cell(2, 1), "P"), Error);
}

// A row of records (the pieces a budget left unexamined) goes as {"records": [...]} and comes
// back the same; elements without the first one's fields are refused by position.
TEST(JsonWrite, ARowOfRecordsRoundTrips) {
  Array pieces = Array::recordArray(1, 2, {"A", "b"});
  // The last argument is the element's index from 0, while errors count from 1: index 1 is
  // reported as P.unexplored(2).
  pieces.setField("A", numbers(1, 2, {1, -1}), 0);
  pieces.setField("b", Array::scalar(2), 0);
  pieces.setField("A", numbers(1, 2, {0, 1}), 1);
  pieces.setField("b", Array::scalar(3), 1);
  const Json j = arrayToJson(pieces, "P.unexplored");
  ASSERT_TRUE(j.contains("records"));
  EXPECT_EQ(j.at("records").size(), 2u);
  EXPECT_TRUE(arrayFromJson(j, "P.unexplored") == pieces);
  const Json ragged = Json::parse(R"({"records": [{"A": 1, "b": 2}, {"A": 1}]})");
  try {
    arrayFromJson(ragged, "P.unexplored");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("P.unexplored(2)"), std::string::npos) << e.what();
  }
}

TEST(JsonWrite, RoundTripKeepsShapesAndValuesExactly) {
  Array r = Array::record();
  r.setField("zero", Array());
  r.setField("twoByZero", numbers(2, 0, {}));
  r.setField("zeroByThree", numbers(0, 3, {}));
  r.setField("row", numbers(1, 3, {1e-17, -2.5, 1.0 / 3}));
  r.setField("column", numbers(3, 1, {0.1, 1e300, -7}));
  r.setField("flag", Array::logical(true));
  r.setField("name", Array::text("two mode"));
  r.setField("regions", Array::cellRow({numbers(2, 2, {1, 2, 3, 4}), numbers(1, 0, {})}));
  Array inner = Array::record();
  inner.setField("n", Array::scalar(3));
  r.setField("inner", inner);
  // The value passes through text, so this also checks that numbers such as 1.0 / 3 are printed
  // with enough digits to read back as the same double.
  const Array back = arrayFromJson(parseJson(formatJson(arrayToJson(r, "r")), "t"), "r");
  EXPECT_TRUE(back == r);
}

}  // namespace
}  // namespace tessela::io
