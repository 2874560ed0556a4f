// The choices the compiler makes where the language leaves room, and the 3.0 forms (vectors,
// matrix parameters, indexing, FOR loops).
#include <gmock/gmock.h>

#include <sstream>

#include "lang/parameter_setting.h"
#include "lang/row_sets.h"
#include "tessela/hysdel.h"
#include "tessela/tessela.h"

namespace tessela {
namespace {

using testing::compareRowSets;
using testing::rowsOf;

std::string oneState(const std::string& params, const std::string& aux, const std::string& items,
                     const std::string& inputs = "REAL u [-1, 1]; BOOL b;") {
  return "SYSTEM s { INTERFACE { STATE { REAL x [-5, 5]; } INPUT { " + inputs + " } PARAMETER { " +
         params + " } }\n IMPLEMENTATION { AUX { " + aux + " } " + items + " } }";
}

TEST(Choices, NegatedDaConditionSwapsTheBranchesWithoutANewBinary) {
  const HysdelModel neg = compileHysdelText(
      oneState("", "REAL z;", "DA { z = {IF ~b THEN x ELSE u}; } CONTINUOUS { x = z; }"));
  const HysdelModel swapped = compileHysdelText(
      oneState("", "REAL z;", "DA { z = {IF b THEN u ELSE x}; } CONTINUOUS { x = z; }"));
  // Taking 1 - b for ~b needs no column of its own, and the input b already serves as the
  // condition, so neither form adds a binary.
  EXPECT_EQ(neg.S.nd, 0);
  EXPECT_EQ(compareRowSets(rowsOf(neg.S), rowsOf(swapped.S)), "");
}

TEST(Choices, CompoundConditionsShareOneMadeBinary) {
  const HysdelModel m = compileHysdelText(oneState(
      "", "REAL z1, z2; BOOL d;",
      "AD { d = x <= 0; } DA { z1 = {IF d & b THEN x}; z2 = {IF d & b THEN u}; } "
      "CONTINUOUS { x = z1 + z2; }"));
  // One binary is the declared d; the other stands for d & b and serves both z1 and z2. The made
  // one comes after the declared one, hence index 1.
  EXPECT_EQ(m.S.nd, 2);
  EXPECT_EQ(m.names.d[1], "d:DA@2");
}

// "d = f < c" is exact on the false side: d = 1 needs f <= c - eps, d = 0 needs f >= c; "<="
// is exact on the true side. So "<" is "<=" moved by eps.
TEST(Choices, StrictComparisonsPutTheSlabOnTheTrueSide) {
  // The amount moved in the text must equal o.eps below. For x < 1 with eps 0.001, d = 1 needs x
  // <= 0.999 and d = 0 needs x >= 1. The moved form asks for x + 0.001 <= 1 at d = 1 and x + 0.001
  // >= 1.001 at d = 0, which are the same two limits.
  for (const auto& [strict, moved] : {std::pair{"d = x < 1;", "d = x + 0.001 <= 1;"},
                                      std::pair{"d = x > 1;", "d = x - 0.001 >= 1;"}}) {
    HysdelOptions o;
    o.eps = 0.001;
    const std::string items = " CONTINUOUS { x = u; }";
    const HysdelModel a = compileHysdelText(oneState("", "BOOL d;", std::string("AD { ") + strict + " }" + items), o);
    const HysdelModel b = compileHysdelText(oneState("", "BOOL d;", std::string("AD { ") + moved + " }" + items), o);
    EXPECT_EQ(compareRowSets(rowsOf(a.S), rowsOf(b.S)), "") << strict;
  }
}

TEST(Choices, ImpliedByIsAnOperatorAndASpaceMakesAComparison) {
  const HysdelModel m = compileHysdelText(oneState(
      "", "BOOL d, e;", "AD { d = x < -1; } LOGIC { e = b <- d; } CONTINUOUS { x = u; }"));
  EXPECT_EQ(m.S.nd, 2);
}

TEST(Choices, DefaultEpsIsOneMillionth) {
  const HysdelModel m = compileHysdelText(oneState("", "BOOL d;", "AD { d = x <= 0; } CONTINUOUS { x = u; }"));
  EXPECT_EQ(m.eps, 1e-6);
  // With g = x and m = -5, row 1 at d = 0 asks for x >= 1e-6, and at d = 1 just for x >= -5, which
  // the box already gives.
  EXPECT_DOUBLE_EQ(m.S.E5(1), -1e-6);  // -g + (m - eps) d <= -eps
}

TEST(Choices, FormulasOnTheRightOfAutomataAndOutputGetABinary) {
  const std::string text =
      "SYSTEM s { INTERFACE { STATE { BOOL p, q, r; } OUTPUT { BOOL y1, y2; } }\n"
      "IMPLEMENTATION { AUTOMATA { p = ~p; q = TRUE; r = p; } OUTPUT { y1 = ~q; y2 = FALSE; } } }";
  const HysdelModel m = compileHysdelText(text);
  // ~p, TRUE, ~q and FALSE are made binaries; r = p is a plain column.
  EXPECT_EQ(m.S.nd, 4);
  // Of the three updates, r = p alone reaches A, as row 3. The made binaries take their columns in
  // text order, so ~p and TRUE are columns 1 and 2 of B2, and ~q and FALSE are columns 3 and 4,
  // read by D2.
  EXPECT_EQ(m.S.A, (Matrix(3, 3) << 0, 0, 0, 0, 0, 0, 1, 0, 0).finished());
  EXPECT_EQ(m.S.B2, (Matrix(3, 4) << 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0).finished());
  EXPECT_EQ(m.D2, (Matrix(2, 4) << 0, 0, 1, 0, 0, 0, 0, 1).finished());
  // Rows: d1 <-> ~p (two clauses), d2 = 1, d3 <-> ~q (two), d4 = 0.
  EXPECT_EQ(m.S.ne, 6);
}

TEST(Choices, ParametersMayReferToLaterOnesAndBeSetFromOutside) {
  const std::string text = oneState("REAL a = 2 * c; REAL c = T / 4; REAL T;", "",
                                    "CONTINUOUS { x = a * x + u; }");
  HysdelOptions o;
  o.parameters["T"] = Matrix::Constant(1, 1, 0.8);
  // T has no value in the text, so it comes from the options. 0.8 gives c = 0.2 and a = 0.4,
  // though a is written before c.
  EXPECT_DOUBLE_EQ(compileHysdelText(text, o).S.A(0, 0), 0.4);
  o.parameters["c"] = Matrix::Constant(1, 1, 0.1);  // a value from outside replaces the text's
  EXPECT_DOUBLE_EQ(compileHysdelText(text, o).S.A(0, 0), 0.2);
}

TEST(Choices, BoolParameterPicksADaBranch) {
  const HysdelModel m = compileHysdelText(oneState(
      "BOOL fast = FALSE;", "REAL z;", "DA { z = {IF fast THEN 2 * x ELSE 0.5 * x}; } CONTINUOUS { x = z; }"));
  EXPECT_EQ(m.S.nd, 0);
  // The condition is known at compile time, so z keeps just the ELSE branch: 0.5 * 5 = 2.5. Had
  // the THEN branch counted, the bound would be 10.
  EXPECT_EQ(m.zu(0), 2.5);
}

// An affine term of an update is carried by a z held at 1, so the conversion keeps it.
TEST(Choices, AffineUpdateSurvivesTheConversion) {
  const HysdelModel m = compileHysdelText(oneState("", "", "CONTINUOUS { x = 0.5 * x + u + 1; }"));
  ASSERT_EQ(m.S.nz, 1);
  EXPECT_EQ(m.names.z[0], "z:1");
  EXPECT_EQ(m.S.B3(0, 0), 1);
  EXPECT_EQ(m.zl(0), 1);
  std::ostringstream text;
  ConvertOptions options;
  options.quiet = true;
  const ConvertResult r = convert(m.S, Vector::Constant(1, 5), Vector::Ones(2), options, text);
  ASSERT_GE(r.pwa.n(), 1);
  EXPECT_NEAR(r.pwa.regions[0].f(0), 1, 1e-9);
  EXPECT_NEAR(r.pwa.regions[0].A(0, 0), 0.5, 1e-9);
}

TEST(Choices, MustEqualityAndOutputsWithConstants) {
  const HysdelModel m = compileHysdelText(
      oneState("", "", "CONTINUOUS { x = u; } MUST { x + u == 1; } OUTPUT { y = 2 * x - 3; }",
               "REAL u [-1, 1]; } OUTPUT { REAL y;"));
  // An equality takes two rows, one inequality in each direction. The constant -3 of the output
  // goes into D5 itself, not through a z held at 1 as a constant in an update does.
  EXPECT_EQ(m.S.ne, 2);
  EXPECT_EQ(m.D5(0), -3);
  EXPECT_EQ(m.C(0, 0), 2);
}

TEST(Choices, RepeatedRowsAreDroppedOnce) {
  const HysdelModel m = compileHysdelText(oneState("", "", "CONTINUOUS { x = u; } MUST { x <= 4; x <= 4; 0 <= 1; }"));
  // The second x <= 4 repeats the first and 0 <= 1 holds at every point, so a single row is left.
  EXPECT_EQ(m.S.ne, 1);
}

// A model in the 3.0 style: three tanks, two valves, four vector DA items whose conditions are
// conjunctions of the valves (one made binary each, three clause rows each).
TEST(Version3, VectorsMatricesAndCompoundConditions) {
  const std::string text = R"(
SYSTEM tanks {
INTERFACE {
  STATE { REAL x(3) [0, 0.66; 0, 0.66; 0, 0.66]; }
  INPUT { REAL u(2) [0, 2e-5; 0, 2e-5]; BOOL valve(2); }
  OUTPUT { REAL y(3); }
  PARAMETER {
    REAL A1 = [0.97, 4.8e-4, 0; 0.03, 0.93, 0; 0, 0.04, 0.96];
    REAL A2 = [0.95, 0, 0; 0.05, 0.9, 0.01; 0, 0.1, 0.99];
    REAL B = [1e3, 0; 0, 0; 0, 1e3];
    REAL D1 = [0; 0; -1e-3];
  }
}
IMPLEMENTATION {
  AUX { REAL z1(3), z2(3), z3(3), z4(3); }
  DA {
    z1 = {IF valve(1) & valve(2) THEN A1*x + B*u + D1 ELSE [0; 0; 0]};
    z2 = {IF valve(1) & ~valve(2) THEN A2*x + B*u ELSE [0; 0; 0]};
    z3 = {IF ~valve(1) & valve(2) THEN A1*x ELSE [0; 0; 0]};
    z4 = {IF ~valve(1) & ~valve(2) THEN A2*x + D1 ELSE [0; 0; 0]};
  }
  CONTINUOUS { x = z1 + z2 + z3 + z4; }
  MUST { u >= 0; u <= 0.00002; }
  OUTPUT { y = x; }
}
})";
  const HysdelModel m = compileHysdelText(text);
  EXPECT_EQ(m.S.nx, 3);
  EXPECT_EQ(m.S.nu, 4);
  EXPECT_EQ(m.S.nub, 2);
  EXPECT_EQ(m.S.nz, 12);
  EXPECT_EQ(m.S.nd, 4);
  // Each of the 12 z elements takes four DA rows (48), the two MUST vectors give two rows each
  // (4), and each of the four made binaries takes three clause rows (12).
  EXPECT_EQ(m.S.ne, 48 + 4 + 12);
  EXPECT_EQ(m.S.A, Matrix::Zero(3, 3));
  Matrix B3(3, 12);
  B3 << Matrix::Identity(3, 3), Matrix::Identity(3, 3), Matrix::Identity(3, 3), Matrix::Identity(3, 3);
  EXPECT_EQ(m.S.B3, B3);
  EXPECT_EQ(m.C, Matrix::Identity(3, 3));
  EXPECT_EQ(m.names.z[4], "z2(2)");
  EXPECT_EQ(m.names.u, (std::vector<std::string>{"u(1)", "u(2)", "valve(1)", "valve(2)"}));
  // z1(3) = 0.04 x2 + 0.96 x3 + 1e3 u2 - 1e-3 over the box, or 0.
  EXPECT_NEAR(m.zl(2), -1e-3, 1e-15);
  EXPECT_NEAR(m.zu(2), 0.04 * 0.66 + 0.96 * 0.66 + 1e3 * 2e-5 - 1e-3, 1e-15);
}

TEST(Version3, ForLoopsWithIndexArithmetic) {
  const std::string text = R"(
SYSTEM chain {
INTERFACE {
  STATE { REAL x(4) [-10, 10]; }
  INPUT { REAL u [-1, 1]; }
  PARAMETER { REAL N = 4; REAL k = 0.5; }
}
IMPLEMENTATION {
  AUX { BOOL on(4); REAL q(4); }
  AD { FOR (i = 1:N) { on(i) = x(i) >= 0; } }
  DA { FOR (INDEX i = 1:N) { q(i) = {IF on(i) THEN k * x(i) ELSE -k * x(i)}; } }
  CONTINUOUS {
    x(1) = q(1) + u;
    FOR (i = 2:N) { x(i) = q(i) + 0.1 * x(i - 1); }
  }
}
})";
  const HysdelModel m = compileHysdelText(text);
  EXPECT_EQ(m.S.nd, 4);
  EXPECT_EQ(m.S.nz, 4);
  EXPECT_EQ(m.S.ne, 4 * 2 + 4 * 4);
  // Matrix indices count from 0 and the language's from 1: x(4) = q(4) + 0.1 * x(3) lands in row
  // 3, column 2. The first element is written outside the loop because i = 1 would ask for x(0).
  EXPECT_EQ(m.S.A(3, 2), 0.1);
  EXPECT_EQ(m.S.B3(2, 2), 1);
  EXPECT_EQ(m.zu(3), 5);
  // A loop over a list and one with a step.
  const HysdelModel n = compileHysdelText(
      oneState("", "REAL z(3);", "LINEAR { FOR (i = [1, 3]) { z(i) = i * u; } FOR (i = 2:-1:2) { z(i) = u; } } "
                                 "CONTINUOUS { x = z(1) + z(2) + z(3); }"));
  // The list gives z(1) = u and z(3) = 3 * u, so the bound is 3 for u up to 1. The range 2:-1:2
  // runs once, with i = 2, and fills the element that the list leaves open.
  EXPECT_EQ(n.zu(2), 3);
}

TEST(Version3, SlicesAndMatrixIndexing) {
  const HysdelModel m = compileHysdelText(R"(
SYSTEM s { INTERFACE { STATE { REAL x(3) [-1, 1]; } PARAMETER { REAL M = [1, 2, 3; 4, 5, 6; 7, 8, 9]; } }
IMPLEMENTATION { CONTINUOUS { x(1:2) = M(1:2, 2:3) * x(2:3); x(3) = M(3, 1) * x(1); } } })");
  EXPECT_EQ(m.S.A, (Matrix(3, 3) << 0, 2, 3, 0, 5, 6, 7, 0, 0).finished());
}

TEST(Version3, CommentsOfBothKinds) {
  const HysdelModel m = compileHysdelText(
      "/* head */ SYSTEM s { // line\n INTERFACE { STATE { REAL x [-1, 1]; /* in */ } }\n"
      "IMPLEMENTATION { CONTINUOUS { x = 0.5 * x; } // end\n } }");
  EXPECT_EQ(m.S.A(0, 0), 0.5);
}

// The value of a constant expression, as "-D P=..." reads it.
Matrix valueOf(const std::string& text) { return lang::parameterSetting("P=" + text).second; }

// Inside brackets a sign with space before and none after starts an entry; any other spacing
// of '+' and '-' is an operator.
TEST(Syntax, SpaceSeparatedMatrixEntries) {
  // The spacing rule applies directly inside brackets: in "(1 -2)" the parentheses turn the sign
  // back into an operator, giving -1. An entry runs on through a product, so "-2*3" is the single
  // entry -6, and a nested row joins the entries beside it.
  const std::pair<const char*, Matrix> cases[] = {
      {"[1 2; 3 4]", (Matrix(2, 2) << 1, 2, 3, 4).finished()},
      {"[1 -2]", (Matrix(1, 2) << 1, -2).finished()},
      {"[1 - 2]", Matrix::Constant(1, 1, -1)},
      {"[1-2]", Matrix::Constant(1, 1, -1)},
      {"[1 +2 -3]", (Matrix(1, 3) << 1, 2, -3).finished()},
      {"[-1 -2*3]", (Matrix(1, 2) << -1, -6).finished()},
      {"[(1 -2) 3]", (Matrix(1, 2) << -1, 3).finished()},
      {"[1, 2 3; 4 5, 6]", (Matrix(2, 3) << 1, 2, 3, 4, 5, 6).finished()},
      {"[[1 2] 3]", (Matrix(1, 3) << 1, 2, 3).finished()},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(valueOf(text), want) << text;
}

TEST(Syntax, SpaceSeparatedEntriesInNamesAndIndexLists) {
  const HysdelModel m = compileHysdelText(R"(
SYSTEM s { INTERFACE { STATE { REAL x(3) [-1, 1]; } PARAMETER { REAL a = 2; REAL b = 3; } }
IMPLEMENTATION { CONTINUOUS { x([1 3]) = [a -b; b a] * x([3 1]); x(2) = [a - b] * x(2); } } })");
  // With a = 2 and b = 3, x1 takes 2 * x3 - 3 * x1 and x3 takes 3 * x3 + 2 * x1, because the index
  // list [3 1] reverses the operands. "[a - b]" is one entry, -1.
  EXPECT_EQ(m.S.A, (Matrix(3, 3) << -3, 0, 2, 0, -1, 0, 2, 0, 3).finished());
}

TEST(Syntax, TransposeOfValues) {
  // The quote binds tighter than '*': the last case is a row times a column, 3 + 8 = 11, where the
  // plain product of two rows would not fit. After a bracket it also ends an entry, so "[1 2]' [3
  // 4]'" sets two columns side by side.
  const std::pair<const char*, Matrix> cases[] = {
      {"[1 2 3]'", (Matrix(3, 1) << 1, 2, 3).finished()},
      {"[1 2; 3 4]'", (Matrix(2, 2) << 1, 3, 2, 4).finished()},
      {"[1 2]''", (Matrix(1, 2) << 1, 2).finished()},
      {"-[1 2]'", (Matrix(2, 1) << -1, -2).finished()},
      {"[[1 2]' [3 4]']", (Matrix(2, 2) << 1, 3, 2, 4).finished()},
      {"[1 2] * [3 4]'", Matrix::Constant(1, 1, 11)},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(valueOf(text), want) << text;
}

TEST(Syntax, TransposeOfParametersAndVariables) {
  const HysdelModel m = compileHysdelText(R"(
SYSTEM s { INTERFACE { STATE { REAL x(2) [-1, 1]; } INPUT { REAL u [-1, 1]; }
PARAMETER { REAL M = [1 2; 3 4]; REAL B = [5 6]; } }
IMPLEMENTATION { CONTINUOUS { x = M' * x + B' * u; } } })");
  EXPECT_EQ(m.S.A, (Matrix(2, 2) << 1, 3, 2, 4).finished());
  EXPECT_EQ(m.S.B1, (Matrix(2, 1) << 5, 6).finished());
  const HysdelModel n = compileHysdelText(R"(
SYSTEM s { INTERFACE { STATE { REAL x(2) [-1, 1]; } } IMPLEMENTATION { AUX { REAL z; }
LINEAR { z = x' * [2 3]'; } CONTINUOUS { x = [z; z]; } } })");
  EXPECT_EQ(n.S.B3, (Matrix(2, 1) << 1, 1).finished());
  EXPECT_DOUBLE_EQ(n.zu(0), 5);
}

// The values z can take at (x, u, b1, b2) over every choice of the binaries, as [lo, hi]
// intervals of the rows; a sound translation leaves one point, the value the IF names.
std::vector<std::pair<double, double>> feasibleZ(const HysdelModel& m, double x, const Vector& u) {
  // Works for a model with one state and one z, since x is passed as a single value and column 0
  // of E3 is the only one read.
  std::vector<std::pair<double, double>> out;
  const MldSystem& S = m.S;
  for (int mask = 0; mask < (1 << S.nd); ++mask) {
    Vector d(S.nd);
    for (int k = 0; k < S.nd; ++k) d(k) = (mask >> k) & 1;
    // The model's rows read E2 d + E3 z <= E1 u + E4 x + E5; with d fixed, this is what remains
    // for E3 z.
    const Vector rhs = S.E1 * u + S.E4 * Vector::Constant(1, x) + S.E5 - S.E2 * d;
    double lo = -1e300, hi = 1e300;
    bool ok = true;
    for (int r = 0; r < S.ne; ++r) {
      const double a = S.E3(r, 0);
      // Dividing by a negative coefficient flips the inequality, so such a row bounds z from
      // below. A row without z just accepts or rejects this choice of binaries.
      if (a > 1e-12) hi = std::min(hi, rhs(r) / a);
      else if (a < -1e-12) lo = std::max(lo, rhs(r) / a);
      else ok = ok && rhs(r) >= -1e-9;
    }
    // A pinned z has lo equal to hi up to rounding, so a slightly crossed interval still counts.
    if (ok && lo <= hi + 1e-9) out.emplace_back(lo, hi);
  }
  return out;
}

TEST(NestedIf, EachBranchIsTheOnlyValueWhereItsPathHolds) {
  struct Case {
    const char* rhs;
    double (*want)(double x, double u, bool b1, bool b2);
  };
  // The second case lacks an ELSE in its inner IF and expects 0 there. In the third, b1 & b2
  // cannot hold under ~b1, so the 5 must not show up and x is expected.
  const Case cases[] = {
      {"{IF b1 THEN {IF b2 THEN x ELSE u} ELSE 2}",
       [](double x, double u, bool b1, bool b2) { return b1 ? (b2 ? x : u) : 2.0; }},
      {"{IF b1 THEN x ELSE {IF b2 THEN u}}",
       [](double x, double u, bool b1, bool b2) { return b1 ? x : (b2 ? u : 0.0); }},
      {"{IF ~b1 THEN {IF b1 & b2 THEN 5 ELSE x} ELSE {IF ~b2 THEN -u ELSE x + u}}",
       [](double x, double u, bool b1, bool b2) { return !b1 ? x : (!b2 ? -u : x + u); }},
  };
  for (const Case& c : cases) {
    const HysdelModel m = compileHysdelText(
        "SYSTEM s { INTERFACE { STATE { REAL x [-5, 5]; } INPUT { REAL u [-1, 1]; BOOL b1, b2; } }\n"
        "IMPLEMENTATION { AUX { REAL z; } DA { z = " + std::string(c.rhs) + "; } CONTINUOUS { x = z; } } }");
    ASSERT_EQ(m.S.nz, 1) << c.rhs;
    for (double x : {-2.0, 3.0})
      for (double u : {-1.0, 0.5})
        for (int b = 0; b < 4; ++b) {
          const bool b1 = b & 1, b2 = b & 2;
          const auto z = feasibleZ(m, x, (Vector(3) << u, b1, b2).finished());
          const double want = c.want(x, u, b1, b2);
          // Without this, a point where no choice of binaries fits would skip the loop below and
          // pass unchecked.
          ASSERT_FALSE(z.empty()) << c.rhs;
          for (const auto& [lo, hi] : z) {
            EXPECT_NEAR(lo, want, 1e-9) << c.rhs << " x=" << x << " u=" << u << " b=" << b;
            EXPECT_NEAR(hi, want, 1e-9) << c.rhs << " x=" << x << " u=" << u << " b=" << b;
          }
        }
  }
}

TEST(NestedIf, VectorItemsTakeBoundsElementByElementAndShareThePathBinaries) {
  const HysdelModel m = compileHysdelText(R"(
SYSTEM s { INTERFACE { STATE { REAL x(2) [-5, 5]; } INPUT { BOOL b, c; } }
IMPLEMENTATION { AUX { REAL z(2); } DA { z = {IF b THEN {IF c THEN x ELSE -x} ELSE [1; 7]}; }
CONTINUOUS { x = z; } } })");
  EXPECT_EQ(m.S.nd, 2);  // b & c and b & ~c; ~b is 1 - b
  EXPECT_EQ(m.zl, (Vector(2) << -5, -5).finished());
  EXPECT_EQ(m.zu, (Vector(2) << 5, 7).finished());
}

// A lone ':' takes every element of its dimension; v(:) is a column even for a row v.
TEST(Syntax, LoneColonIndex) {
  // Column 2 of M times x1 puts [2; 4] in the first column of A. In the second case the rows of M
  // arrive swapped. In the third, r(:) is the column [5; 6], and adding x puts 1 on the diagonal:
  // [6 0; 6 1].
  const std::pair<const char*, Matrix> cases[] = {
      {"x = M(:, 2) * x(1);", (Matrix(2, 2) << 2, 0, 4, 0).finished()},
      {"x(:) = [M(2, :) * x; M(1, :) * x];", (Matrix(2, 2) << 3, 4, 1, 2).finished()},
      {"x = r(:) * x(1) + x;", (Matrix(2, 2) << 6, 0, 6, 1).finished()},
      {"x = M(:, :) * x(:);", (Matrix(2, 2) << 1, 2, 3, 4).finished()},
  };
  for (const auto& [item, want] : cases) {
    const HysdelModel m = compileHysdelText(
        "SYSTEM s { INTERFACE { STATE { REAL x(2) [-1, 1]; } PARAMETER { REAL M = [1 2; 3 4]; "
        "REAL r = [5 6]; } } IMPLEMENTATION { CONTINUOUS { " + std::string(item) + " } } }");
    EXPECT_EQ(m.S.A, want) << item;
  }
}

}  // namespace
}  // namespace tessela
