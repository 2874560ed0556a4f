// The tool on HYSDEL text: compile writes the record that convert reads, convert and check
// take .hys models directly, -D sets parameters, and faults point into the text.
#include "cli/cli_runner.h"
#include "io/model_files.h"

namespace tessela::cli::testing {
namespace {

// Both compiled files must lead to the same regions as the direct conversion of the text, so a
// field lost or rounded on the way through S.json or S.mat shows up as a different record.
TEST_F(CliTest, CompiledRecordsConvertLikeTheTextItself) {
  const std::string model = example("tank_overflow.hys");
  const RunResult compiled = run("compile '" + model + "' -o S.json");
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.out,
            "Wrote S.json: tank_overflow: 1 state (0 binary), 2 inputs (1 binary), 1 binary auxiliary, "
            "2 real auxiliaries, 10 rows\n");
  ASSERT_EQ(run("compile '" + model + "' -o S.mat").status, 0);
  // A JSON model is read for its MLD fields and declared bounds; a MAT-file keeps every field.
  const Array S = io::readModelRecord(path("S.json"));
  const Array fromMat = io::readModelRecord(path("S.mat"));
  // The loop takes its names from the JSON record, so fields that only the MAT-file holds are not
  // compared here; the names field is read from the MAT-file separately below.
  for (const std::string& f : S.fieldNames()) EXPECT_TRUE(fromMat.field(f) == S.field(f)) << f;
  EXPECT_EQ(S.field("xu").scalarValue(), 2);
  EXPECT_EQ(fromMat.field("names").field("u").cellAt(1).textValue(), "valve");

  const RunResult direct = run("convert '" + model + "' --box model -q -o direct.json");
  ASSERT_EQ(direct.status, 0) << direct.err;
  for (const char* file : {"S.json", "S.mat"}) {
    // via.json is written anew for each source and compared exactly, without a tolerance. No
    // --xmax or --umax is given, so the compiled files must carry the declared bounds that --box
    // model asks for.
    const RunResult viaFile = run(std::string("convert ") + file + " --box model -q -o via.json");
    ASSERT_EQ(viaFile.status, 0) << viaFile.err;
    EXPECT_TRUE(io::readPwaRecord(path("via.json")) == io::readPwaRecord(path("direct.json")));
  }
}

TEST_F(CliTest, EveryHysdelExampleConvertsOverItsDeclaredBoxAndPassesTheCheck) {
  for (const char* name : {"thermostat", "tank_overflow", "saturated_motor", "dcdc_boost", "car_gears",
                           "tank_chain"}) {
    SCOPED_TRACE(name);
    // Status 0 needs more than the absence of faults, because a check that judges too few points
    // exits with 3. The empty standard error shows that the declared box left no bound to a
    // default.
    const RunResult r = run("convert '" + example(std::string(name) + ".hys") + "' --box model -q --check 300");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Result: passed")) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// The car's slice through 0 engages no gear, where the model has no solution: the default
// slice goes through a region instead, and the title says which.
TEST_F(CliTest, TheDefaultSliceShowsARegionWhereTheSliceThroughZeroShowsNone) {
  const std::string model = example("car_gears.hys");
  const RunResult zero = run("convert '" + model + "' --box model -q -o P.json");
  ASSERT_EQ(zero.status, 0) << zero.err;
  // The three values fix the coordinates that are not on the axes, here g1, g2 and g3, all at 0.
  const RunResult atZero = run("plot P.json --at 0,0,0 -o zero.svg");
  EXPECT_EQ(atZero.out, "Wrote zero.svg: 0 of 3 regions drawn (not in the slice: 1, 2, 3)\n");
  const RunResult found = run("plot P.json -o found.svg");
  EXPECT_EQ(found.out, "Wrote found.svg: 1 of 3 regions drawn (not in the slice: 2, 3)\n");
  EXPECT_TRUE(contains(slurp(path("found.svg")), "at g1 = 1, g2 = 0, g3 = 0"));  // the model's names
}

TEST_F(CliTest, ParametersFromTheCommandLine) {
  // The quotes keep the shell from treating the star as a file pattern. The value of k is an
  // expression, not a plain number.
  const RunResult r = run("compile '" + example("tank_chain.hys") + "' -D N=20 -D 'k=2*0.1'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "20 states")) << r.out;
  write("m.hys",
        "SYSTEM m { INTERFACE { STATE { REAL x [-1, 1]; } PARAMETER { REAL a; } }\n"
        "IMPLEMENTATION { CONTINUOUS { x = a * x; } } }\n");
  EXPECT_EQ(run("compile m.hys -D a=0.5 -o S.json").status, 0);
  EXPECT_EQ(io::readModelRecord(path("S.json")).field("A").scalarValue(), 0.5);
  const RunResult symbolic = run("compile m.hys");
  EXPECT_EQ(symbolic.status, 1);
  EXPECT_TRUE(contains(symbolic.err, "Error: m.hys:2:35: the parameter 'a' has no value")) << symbolic.err;
}

TEST_F(CliTest, FaultsInTheTextAndOnTheCommandLine) {
  write("bad.hys",
        "SYSTEM m { INTERFACE { STATE { REAL x [-1, 1]; } }\n"
        "IMPLEMENTATION { CONTINUOUS { x = x * x; } } }\n");
  // The fault is reported at the operator: in the second line the star stands in column 37. The
  // echoed line is indented by two blanks, and the caret is shifted with it.
  const RunResult r = run("convert bad.hys -o P.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Error: bad.hys:2:37: nonlinear term: a product of two expressions that both hold variables\n"
            "  IMPLEMENTATION { CONTINUOUS { x = x * x; } } }\n"
            "                                      ^\n");
  // The failed conversion must leave neither P.json nor a temporary file. The runner has already
  // removed its own two output files, so they do not show up in the list.
  EXPECT_EQ(files(), std::vector<std::string>{"bad.hys"});
  struct Usage {
    std::string args, message;
  };
  // These mistakes give status 2, while a fault in the text gives 1. Since bad.hys is itself
  // faulty, the cases that name it also show that the options are refused before the text is
  // reported on.
  const Usage usage[] = {
      {"compile '" + example("tank_valve.json") + "'", "compile reads HYSDEL text (.hys)"},
      {"convert '" + example("tank_valve.json") + "' -D a=1", "-D and --eps apply to model text (.hys)"},
      {"compile bad.hys -D 1a=2", "give a parameter as NAME=VALUE"},
      {"compile bad.hys --eps -1", "--eps: give a number of at least 0"},
      {"compile bad.hys -o S.txt", "-o: the output file must end in .mat or .json"},
      {"convert bad.hys --box all", "--box: the only box is 'model'"},
  };
  for (const Usage& u : usage) {
    SCOPED_TRACE(u.args);
    const RunResult bad = run(u.args);
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(contains(bad.err, u.message)) << bad.err;
  }
}

}  // namespace
}  // namespace tessela::cli::testing
