// Every fault of a model text is reported with its place: a table of small models, each with
// one fault, the message (or its start) and the line and column it points at.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "lang/source.h"
#include "tessela/hysdel.h"

namespace tessela {
namespace {

// A model of a few lines in which a case replaces one piece; line 1 is "SYSTEM s {".
std::string model(const std::string& interface, const std::string& aux, const std::string& items) {
  return "SYSTEM s {\n"
         "INTERFACE { " + interface + " }\n"
         "IMPLEMENTATION { AUX { " + aux + " }\n" +
         items + "\n} }\n";
}

// The text is 79 characters long, and rows that append declarations count on it: the x in " INPUT
// { REAL x; }" is at column 12 + 79 + 15 = 106. The value of a matters too, since one row divides
// by a - 0.5.
const std::string stdInterface =
    "STATE { REAL x [-5, 5]; } INPUT { REAL u [-1, 1]; } PARAMETER { REAL a = 0.5; }";

// line and col count from 1 in the whole text that model() builds, not in the piece that a row
// supplies.
struct Case {
  const char* name;
  std::string text;
  const char* message;  // the message starts with this
  int line, col;
};

// What the column marks depends on the fault: "x = x * u" is reported at the operator, column 20,
// but "x = a / x" at the divisor, column 22. In the nesting row the parentheses start at column
// 18, so the 201st, the first beyond the limit, is at 18 + 200 = 218. stdInterface must stay
// defined above this table, because objects in one source file are initialised in order of
// definition.
const Case cases[] = {
    {"undeclared name", model(stdInterface, "REAL z;", "LINEAR { z = x + w; } CONTINUOUS { x = z; }"),
     "'w' is not declared", 4, 18},
    {"duplicate name", model(stdInterface + " INPUT { REAL x; }", "", "CONTINUOUS { x = u; }"),
     "'x' is declared twice (first at line 2)", 2, 106},
    {"aux defined twice",
     model(stdInterface, "REAL z;", "LINEAR { z = x; z = u; } CONTINUOUS { x = z; }"),
     "AUX 'z' is defined twice (first at line 4)", 4, 17},
    {"aux never defined", model(stdInterface, "REAL z;", "CONTINUOUS { x = u; }"),
     "AUX 'z' is never defined (give it a DA or LINEAR item)", 3, 29},
    {"state without update", model(stdInterface, "", "LINEAR { }"),
     "the state 'x' has no update (give it a CONTINUOUS item)", 2, 26},
    {"state updated twice", model(stdInterface, "", "CONTINUOUS { x = u; x = x; }"),
     "the state 'x' has a second update (first at line 4)", 4, 21},
    {"output never defined",
     model(stdInterface + " OUTPUT { REAL y; }", "", "CONTINUOUS { x = u; }"),
     "the output 'y' is never defined (give it an OUTPUT item)", 2, 107},
    {"output on a right side",
     model(stdInterface + " OUTPUT { REAL y; }", "", "CONTINUOUS { x = y; } OUTPUT { y = x; }"),
     "the output 'y' cannot be used in an expression", 4, 18},
    {"product of variables", model(stdInterface, "", "CONTINUOUS { x = x * u; }"),
     "nonlinear term: a product of two expressions that both hold variables", 4, 20},
    {"division by a variable", model(stdInterface, "", "CONTINUOUS { x = a / x; }"),
     "nonlinear term: division by an expression that holds variables", 4, 22},
    {"division by zero", model(stdInterface, "", "CONTINUOUS { x = x / (a - 0.5); }"),
     "division by zero", 4, 25},
    {"boolean in arithmetic",
     model("STATE { REAL x [-5, 5]; } INPUT { BOOL b; }", "", "CONTINUOUS { x = x + 2 * b; }"),
     "BOOL 'b' in arithmetic", 4, 26},
    {"real in a formula",
     model("STATE { BOOL s; } INPUT { REAL u [-1, 1]; }", "", "AUTOMATA { s = s & u; }"),
     "REAL 'u' in a logic formula", 4, 20},
    {"unbounded variable in AD",
     model("STATE { REAL x [-5, 5]; } INPUT { REAL u; }", "BOOL d;", "AD { d = u <= 0; } CONTINUOUS { x = u; }"),
     "this AD item needs bounds on 'u' for its big-M constants, but it is declared without bounds", 4, 6},
    {"unbounded variable in DA",
     model("STATE { REAL x; } INPUT { BOOL b; }", "REAL z;",
           "DA { z = {IF b THEN x ELSE 0}; } CONTINUOUS { x = z; }"),
     "this DA item needs bounds on 'x' for its big-M constants", 4, 6},
    {"algebraic loop",
     model(stdInterface, "REAL z1, z2;", "LINEAR { z1 = z2 + u; z2 = 0.5 * z1; } CONTINUOUS { x = z1; }"),
     "algebraic loop among auxiliaries:", 4, 10},
    {"symbolic parameter",
     model("STATE { REAL x [-5, 5]; } PARAMETER { REAL T; }", "", "CONTINUOUS { x = T * x; }"),
     "the parameter 'T' has no value (declared at line 2): give one in the text ('REAL T = ...;') "
     "or from outside (-D T=...)", 4, 18},
    {"parameters in a loop",
     model("STATE { REAL x [-5, 5]; } PARAMETER { REAL a = b; REAL b = 2 * a; }", "",
           "CONTINUOUS { x = a * x; }"),
     "the parameter 'a' is defined in terms of itself", 2, 76},
    {"implied-by between reals",
     model(stdInterface, "BOOL d;", "AD { d = x<-1; } CONTINUOUS { x = u; }"),
     "'<-' (is implied by) between real operands; for a comparison with a negative number write "
     "'< -' with a space", 4, 11},
    {"AD defining a real",
     model(stdInterface, "REAL z;", "AD { z = x <= 0; } CONTINUOUS { x = z; }"),
     "an AD item defines a BOOL declared in AUX; 'z', a REAL of AUX is not one", 4, 6},
    {"AD without a comparison", model(stdInterface, "BOOL d;", "AD { d = x; } CONTINUOUS { x = u; }"),
     "an AD item is 'd = f <= c;'", 4, 10},
    {"IF outside DA", model(stdInterface, "", "CONTINUOUS { x = {IF TRUE THEN x}; }"),
     "an IF-THEN-ELSE stands only as the right side of a DA item", 4, 18},
    {"comparison inside a formula",
     model(stdInterface, "BOOL d;", "LOGIC { d = (x <= 0) & TRUE; } CONTINUOUS { x = u; }"),
     "a comparison stands only on the right of an AD item or as a MUST item", 4, 16},
    {"index out of range",
     model("STATE { REAL x(2) [-1, 1]; }", "", "CONTINUOUS { x(1) = x(3); x(2) = x(1); }"),
     "index 3 is out of range 1..2", 4, 23},
    {"sizes that differ",
     model("STATE { REAL x(2) [-1, 1]; } PARAMETER { REAL A = [1, 2, 3]; }", "",
           "CONTINUOUS { x = A * x; }"),
     "sizes do not match for a product: 1-by-3 times 2-by-1", 4, 20},
    {"right side too long",
     model("STATE { REAL x(2) [-1, 1]; } PARAMETER { REAL v = [1; 2; 3]; }", "",
           "CONTINUOUS { x = v; }"),
     "the left side has 2 elements but the right side 3", 4, 18},
    {"bounds upside down", model("STATE { REAL x [5, -5]; }", "", "CONTINUOUS { x = x; }"),
     "the lower bound of 'x' is above its upper bound (5 > -5)", 2, 28},
    {"loop index hides a name",
     model(stdInterface, "", "CONTINUOUS { FOR (a = 1:2) { x = x; } }"),
     "the loop index 'a' hides a name declared before", 4, 14},
    {"MODULE", model("MODULE { sub s1; }", "", ""),
     "MODULE (subsystems) is not supported: write the subsystems into one SYSTEM", 2, 13},
    {"missing semicolon", model(stdInterface, "", "CONTINUOUS { x = u }"),
     "expected ';', found '}'", 4, 20},
    {"comment never closed", model(stdInterface, "", "CONTINUOUS { x = u; } /* open"),
     "this comment is never closed ('*/' missing)", 4, 23},
    {"unexpected character", model(stdInterface, "", "CONTINUOUS { x = u $ 1; }"),
     "unexpected character '$'", 4, 20},
    {"nesting too deep", model(stdInterface, "", "CONTINUOUS { x = " + std::string(300, '(') + "u" + std::string(300, ')') + "; }"),
     "expressions nest deeper than 200 levels", 4, 218},
    {"operator chain too long", [] {
       // Each repetition adds four characters, so the k-th plus sign is at column 16 + 4k, and
       // column 8016 belongs to k = 2000. The sum has no parentheses, so it tests the length of a
       // chain apart from the nesting limit.
       std::string sum = "u";
       for (int k = 0; k < 2100; ++k) sum += " + u";
       return model(stdInterface, "", "CONTINUOUS { x = " + sum + "; }");
     }(), "this expression has more than 2000 operators in a row", 4, 8016},
    {"chained comparison", model(stdInterface, "", "MUST { -1 <= u <= 1; } CONTINUOUS { x = u; }"),
     "relations do not chain", 4, 16},
    {"matrix row over a line break",
     model("STATE { REAL x [-5, 5]; } PARAMETER { REAL v = [1 2\n3]; }", "", "CONTINUOUS { x = x; }"),
     "a matrix row goes on over a line break", 3, 1},
    {"spaced transpose in brackets",
     model("STATE { REAL x [-5, 5]; } PARAMETER { REAL v = [1 ']; }", "", "CONTINUOUS { x = x; }"),
     "a transpose ''' inside brackets follows its operand without a space", 2, 63},
};

class ModelError : public ::testing::TestWithParam<Case> {};

TEST_P(ModelError, NamesThePlace) {
  const Case& c = GetParam();
  // FAIL records the failure and returns, so the handler below does not see it. An exception that
  // is not a SourceError passes the handler and fails the row.
  try {
    compileHysdelText(c.text, {}, "m.hys");
    FAIL() << "compiled without an error";
  } catch (const lang::SourceError& e) {
    // message() is compared with no file or position in front, so the place is checked separately
    // through at().
    EXPECT_THAT(e.message(), ::testing::StartsWith(c.message));
    EXPECT_EQ(e.at().line, c.line) << e.what();
    EXPECT_EQ(e.at().col, c.col) << e.what();
  }
}

// GoogleTest takes letters, digits and underscores in these names, so "implied-by between reals"
// becomes implied_by_between_reals. Names must still differ after the replacement; two rows that
// differ in punctuation alone would clash.
INSTANTIATE_TEST_SUITE_P(Table, ModelError, ::testing::ValuesIn(cases), [](const auto& param) {
  std::string n = param.param.name;
  // isalnum is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast.
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// Every prefix of every example model either compiles or stops with a placed error: no crash,
// no other exception, whatever the text breaks off in.
TEST(ModelErrorText, EveryPrefixOfTheExamplesFailsCleanly) {
  for (const char* name : {"thermostat", "tank_overflow", "saturated_motor", "dcdc_boost", "car_gears",
                           "tank_chain"}) {
    std::ifstream in(std::string(TESSELA_EXAMPLES_DIR) + "/" + name + ".hys");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string full = text.str();
    // A file that cannot be opened gives an empty text, and the loop below would then not run at
    // all.
    ASSERT_FALSE(full.empty()) << name;
    // The cuts are at 0, 3, 6 and so on, which tries every third length. n stays below the size,
    // so the full text is compiled separately after the loop, where it must succeed.
    for (std::size_t n = 0; n < full.size(); n += 3) {
      try {
        compileHysdelText(full.substr(0, n));
      } catch (const lang::SourceError& e) {
        // Lines count from 1, so a value above 0 shows that the error was given a place, even for
        // the empty prefix.
        EXPECT_GT(e.at().line, 0) << name << " cut at " << n << ": " << e.what();
      }
    }
    EXPECT_NO_THROW(compileHysdelText(full)) << name;
  }
}

TEST(ModelErrorText, ShowsFileLineColumnAndACaret) {
  try {
    compileHysdelText("SYSTEM s {\nINTERFACE { STATE { REAL x [-1, 1]; } }\n"
                      "IMPLEMENTATION { CONTINUOUS {\n\tx = x * x; } } }\n",
                      {}, "tank.hys");
    FAIL();
  } catch (const Error& e) {
    // The tab counts as one column and "x = x " as six, so the operator is at column 8. The caret
    // line repeats the tab instead of replacing it with spaces, which keeps the caret under the
    // operator at any tab width.
    EXPECT_EQ(std::string(e.what()),
              "tank.hys:4:8: nonlinear term: a product of two expressions that both hold variables\n"
              "  \tx = x * x; } } }\n"
              "  \t      ^");
  }
}

TEST(ModelErrorText, ParametersFromOutsideAreChecked) {
  const std::string text = model(stdInterface, "", "CONTINUOUS { x = a * x + u; }");
  HysdelOptions o;
  o.parameters["b"] = Matrix::Constant(1, 1, 1);
  // The inner handler checks the text and rethrows, because EXPECT_THROW would otherwise see no
  // exception and fail. If nothing is thrown, the text check is skipped and EXPECT_THROW reports
  // that.
  EXPECT_THROW(
      {
        try {
          compileHysdelText(text, o, "m.hys");
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), "m.hys: the model has no parameter 'b' to set (its parameters: a)");
          throw;
        }
      },
      Error);
  // Assigning the whole map also drops "b", so the NaN given to the known parameter a is the
  // single fault.
  o.parameters = {{"a", Matrix::Constant(1, 1, std::nan(""))}};
  EXPECT_THROW(compileHysdelText(text, o), Error);
  o.eps = -1;
  // The NaN has to go, or it could cause the throw instead of the negative eps. The text still
  // sets a = 0.5, so no value from outside is needed.
  o.parameters.clear();
  EXPECT_THROW(compileHysdelText(text, o), Error);
}

}  // namespace
}  // namespace tessela
