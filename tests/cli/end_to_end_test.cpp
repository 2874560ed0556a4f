/*
 * Runs whole command lines of the built tool, mostly convert and plot, and judges them by exit
 * status, by the two output streams and by the files left behind. Results are read back through
 * the io library, which also writes the MAT-files and the broken models that serve as input.
 * Within a test the runs build on each other: a later command often reads a file that an earlier
 * one wrote, so their order matters. The tests hold the tool to one scheme: 0 for success, 1 when
 * the data, the conversion or the writing fails, and 2 when the command line is at fault. Warnings
 * belong on standard error and reports on standard output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "cli_runner.h"
#include "io/json_text.h"
#include "io/json_value.h"
#include "io/mat_file.h"
#include "io/model_files.h"

namespace tessela::cli {

using namespace tessela::io;
namespace {

using testing::CliTest;
using testing::contains;
using testing::RunResult;

// bounds is pasted into the command line as it stands, so it holds complete options.
struct ExampleCase {
  const char* file;
  const char* bounds;
  int regions;  // known from the model's construction; -1 when not pinned
};

// Two modes split by x1 >= 0; two friction modes split by the sign of the velocity; the tank
// mixes binary states and inputs with a switching level (its count is the algorithm's).
const ExampleCase examples[] = {
    {"two_mode_rotation.json", "--xmax 10 --umax 1", 2},
    {"coulomb_friction.json", "--xmax 10 --umax 1", 2},
    {"tank_valve.json", "--xmax 10,1 --umax 1,1", -1},
};

// The library's text of a convert run: without the timing and the tool's "Wrote" lines.
std::string withoutTiming(const std::string& s) {
  // The inner call drops the elapsed time, which changes from run to run; the outer one drops
  // whole "Wrote" lines, since they name the output file, as in out.json against again.json.
  return std::regex_replace(std::regex_replace(s, std::regex("Elapsed time to compute TESSELA: *[0-9.]+ s"), ""),
                            std::regex("Wrote [^\n]*\n"), "");
}

// The record P from the JSON output is the reference: each MAT version, and each conversion of the
// model given as a MAT-file, must reproduce it exactly.
TEST_F(CliTest, EveryExampleConvertsToTheSameRecordInEveryFormat) {
  for (const ExampleCase& c : examples) {
    SCOPED_TRACE(c.file);
    const std::string model = example(c.file);
    const RunResult json = run("convert '" + model + "' " + c.bounds + " -o out.json");
    ASSERT_EQ(json.status, 0) << json.err;
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the report.
    EXPECT_EQ(json.out.rfind("\n\nTESSELA - ", 0), 0u) << json.out;
    EXPECT_EQ(json.err, "");
    const Array P = readPwaRecord(path("out.json"));
    const int n = static_cast<int>(P.field("n").scalarValue());
    // The text stops at "region" so that it fits both "1 region" and "2 regions". The two newlines
    // before it pin the blank line between the report and the tool's own line.
    EXPECT_TRUE(contains(json.out, "\n\nWrote out.json: " + std::to_string(n) + " region"));
    if (c.regions >= 0) {
      EXPECT_TRUE(contains(json.out, "Total number of regions: " + std::to_string(c.regions) + "\n\n"));
      EXPECT_EQ(P.field("n").scalarValue(), c.regions);
    }
    for (const char* version : {"5", "7", "7.3"}) {
      SCOPED_TRACE(version);
      const RunResult mat = run("convert '" + model + "' " + c.bounds + " -o out.mat --mat-version " + version);
      ASSERT_EQ(mat.status, 0) << mat.err;
      // The comparison has no tolerance, so numbers must survive both the JSON text and the binary
      // format unchanged.
      EXPECT_TRUE(readPwaRecord(path("out.mat")) == P);
      EXPECT_TRUE(readMatVariable(path("out.mat"), "MILPiter") ==
                  readMatVariable(path("out.mat"), "REGiter"));
    }

    // The same model given as a MAT-file, written by matio in v5 and v7.3.
    const Array S = readModelRecord(model);
    writeMatFile(path("model5.mat"), {{"S", S}}, MatVersion::v5);
    // Here the model is stored as sys beside a scalar, so the tool has to find the struct without
    // relying on the name S.
    writeMatFile(path("model73.mat"), {{"other", Array::scalar(1)}, {"sys", S}}, MatVersion::v73);
    for (const char* m : {"model5.mat", "model73.mat"}) {
      SCOPED_TRACE(m);
      const RunResult fromMat = run(std::string("convert ") + m + " " + c.bounds + " -o again.json");
      ASSERT_EQ(fromMat.status, 0) << fromMat.err;
      EXPECT_EQ(withoutTiming(fromMat.out), withoutTiming(json.out));
      EXPECT_TRUE(readPwaRecord(path("again.json")) == P);
    }
  }
}

// The bound on u is reported before the one on x, and the exact comparison pins that order. The
// run is not quiet, so the report is there to be searched for stray warnings.
TEST_F(CliTest, MissingBoundsWarnOnStandardErrorInTheDriversOrder) {
  const RunResult r = run("convert '" + example("two_mode_rotation.json") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Warning: No bounds on u specified -- Assuming default\n"
            "Warning: No bounds on x specified -- Assuming default\n");
  EXPECT_FALSE(contains(r.out, "Warning"));
  const RunResult onlyU = run("convert '" + example("two_mode_rotation.json") + "' --xmax 5");
  EXPECT_EQ(onlyU.err, "Warning: No bounds on u specified -- Assuming default\n");
}

// A warning raised while a region is examined (here K3 of rank 1: z1 + z2 = x and z1 + z2 = 1)
// reaches standard error as a warning on every thread count, also when a worker thread
// examined the region, and never the command window.
TEST_F(CliTest, WarningsOfTheExplorationReachStandardErrorOnEveryThreadCount) {
  // Each equality is written as two opposite inequalities: rows 1 and 2 take 1 and -1 from E4 and
  // give z1 + z2 = x, rows 3 and 4 take 1 and -1 from E5 and give z1 + z2 = 1. Both rows of the
  // system in z are (1, 1), hence the rank of 1. Matrices without columns are given as size and
  // data, because nested lists could not tell that they have 4 rows.
  write("rank.json", R"({"nx": 1, "nxr": 1, "nxb": 0, "nu": 0, "nur": 0, "nub": 0,
    "nd": 0, "nz": 2, "ne": 4, "A": [[1]], "B3": [[1, 1]],
    "B1": {"size": [1, 0], "data": []}, "B2": {"size": [1, 0], "data": []},
    "E1": {"size": [4, 0], "data": []}, "E2": {"size": [4, 0], "data": []},
    "E3": [[1, 1], [-1, -1], [1, 1], [-1, -1]], "E4": [[1], [-1], [0], [0]],
    "E5": [[0], [0], [1], [-1]]})");
  // regex_match must cover the whole of standard error, so the warning has to appear exactly once
  // on each thread count, not once per worker.
  for (const char* threads : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string("--threads ") + threads);
    const RunResult r = run(std::string("convert rank.json --xmax 2 --threads ") + threads);
    ASSERT_EQ(r.status, 0) << r.err;
    // The model has no input, so no bound on u is missing.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("Warning: Rank deficient, rank = 1, tol = [0-9.e+-]+\\.\n")))
        << r.err;
    EXPECT_FALSE(contains(r.out, "Rank deficient")) << r.out;
  }
}

TEST_F(CliTest, OptionsReachTheOptionsRecord) {
  const std::string model = "'" + example("two_mode_rotation.json") + "' --xmax 10 --umax 1";
  ASSERT_EQ(run("convert " + model + " -o with.json").status, 0);
  ASSERT_EQ(run("convert " + model + " --no-bounds -o without.json").status, 0);
  const PwaSystem with = readPwa(path("with.json"));
  const PwaSystem without = readPwa(path("without.json"));
  // The counts must agree before the loop, which uses one index for the regions of both systems.
  ASSERT_EQ(with.n(), without.n());
  // The bound rows are an upper and a lower one for each of the 2 states and the 1 input, so a
  // region has 2 * (2 + 1) = 6 rows more than without them.
  for (int i = 0; i < with.n(); ++i)
    EXPECT_EQ(with.regions[i].K.size(), without.regions[i].K.size() + 2 * (2 + 1));
  // --verbose switches on the per-facet lines of the rest partition.
  const RunResult verbose = run("convert " + model + " --verbose");
  EXPECT_TRUE(contains(verbose.out, "Examining facet 1..."));
  EXPECT_FALSE(contains(run("convert " + model).out, "Examining facet"));
  const RunResult solver = run("convert " + model + " --solver nag");
  EXPECT_EQ(solver.status, 0) << solver.err;
  // The node and time limits are accepted together with none, and the 2 regions stay 2.
  const RunResult none = run("convert " + model + " --merge none --merge-nodes 10 --merge-time 1");
  EXPECT_TRUE(contains(none.out, "Merging (none): 2 regions before, 2 after\n")) << none.out;
  // An unknown merge method is refused by the conversion, which names the field of the options
  // record, so the status is 1 and not the 2 of a usage mistake.
  const RunResult unknown = run("convert " + model + " --merge best");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_TRUE(contains(unknown.err, "options.merge must be")) << unknown.err;
}

// A budget stops the exploration with a warning, and the result file keeps the pieces left
// (JSON: a row of records); budget values that mean nothing are refused by name.
TEST_F(CliTest, BudgetsStopTheExplorationAndTheFileKeepsWhatIsLeft) {
  const std::string model = "'" + example("tank_valve.json") + "' --xmax 10,1 --umax 1,1 -q";
  const RunResult r = run("convert " + model + " --max-regions 1 -o part.json");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "Warning: The exploration stopped at its budget (options.maxregions = 1) with ")) << r.err;
  const Array P = readPwaRecord(path("part.json"));
  // The budget of 1 is reached with one region found, and that region is kept as a valid result
  // with status 0. What was left unexplored follows as records with the fields A and b.
  EXPECT_EQ(P.field("n").scalarValue(), 1);
  ASSERT_TRUE(P.hasField("unexplored"));
  EXPECT_GT(P.field("unexplored").numel(), 0u);
  EXPECT_EQ(P.field("unexplored").fieldNames(), (std::vector<std::string>{"A", "b"}));
  ASSERT_EQ(run("convert " + model + " --max-regions 1 -o part.mat").status, 0);
  EXPECT_TRUE(readPwaRecord(path("part.mat")) == P);
  // These values pass the command line and are refused by the conversion, hence status 1 and
  // messages that speak of options.maxregions and options.timelimit instead of the flags.
  for (const auto& [flag, message] :
       {std::pair{"--max-regions 0", "options.maxregions must be a positive whole number or Inf, not 0."},
        std::pair{"--time-limit -1", "options.timelimit must be a positive number of seconds or Inf, not -1."}}) {
    const RunResult bad = run("convert " + model + " " + flag);
    EXPECT_EQ(bad.status, 1) << flag;
    EXPECT_TRUE(contains(bad.err, message)) << bad.err;
  }
}

// A thread count of any size is taken, capped at the machine's limit with a warning.
TEST_F(CliTest, HugeThreadCountsAreCappedNotFatal) {
  const std::string model = "'" + example("tank_valve.json") + "' --xmax 10,1 --umax 1,1 -q";
  ASSERT_EQ(run("convert " + model + " --threads 1 -o one.json").status, 0);
  // The second count is the largest 32-bit signed integer, and the third shows that an exponent is
  // accepted here, unlike in --check.
  for (const char* count : {"10000000", "2147483647", "1e9"}) {
    const RunResult r = run("convert " + model + " --threads " + count + " -o many.json");
    EXPECT_EQ(r.status, 0) << count << r.err;
    EXPECT_TRUE(contains(r.err, "Warning: options.threads is ")) << r.err;
    EXPECT_TRUE(contains(r.err, " are used.\n")) << r.err;
    // The files are compared byte for byte with the run on one thread, so neither the order of the
    // regions nor a digit may depend on the thread count.
    EXPECT_EQ(slurp(path("many.json")), slurp(path("one.json"))) << count;
  }
}

TEST_F(CliTest, ConversionErrorsExitOneAndLeaveTheOutputAlone) {
  // An existing output makes damage visible: a tool that opened out.json before the conversion
  // succeeded would leave it empty or changed.
  write("out.json", "previous");
  const RunResult r =
      run("convert '" + example("two_mode_rotation.json") + "' --xmax 1,2,3 --umax 1 -o out.json --plot p.svg");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "Error: ")) << r.err;
  EXPECT_TRUE(contains(r.err, "xmax")) << r.err;
  EXPECT_EQ(slurp(path("out.json")), "previous");
  EXPECT_EQ(files(), (std::vector<std::string>{"out.json"}));
}

// An output never replaces an input (whatever name or link leads to it), nor anything that is
// not a regular file; a replaced file keeps its permissions.
TEST_F(CliTest, OutputsReplaceOnlyRegularFilesThatAreNotInputs) {
  const std::string model = slurp(example("two_mode_rotation.json"));
  write("m.json", model);
  ASSERT_EQ(run("convert m.json -q --xmax 10 --umax 1 -o r.json").status, 0);
  // The hard link shares the file of m.json under another name, and r.svg is a symbolic link to
  // r.json, so comparing names alone would miss both.
  std::filesystem::create_hard_link(path("m.json"), path("link.json"));
  std::filesystem::create_symlink(path("r.json"), path("r.svg"));
  // Opening a FIFO for writing waits until something reads from it. Nothing does here, so a tool
  // that opened it before looking at the file type would hang the test.
  ASSERT_EQ(mkfifo(path("fifo.json").c_str(), 0644), 0);
  std::filesystem::create_directory(path("dir.json"));
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"convert m.json -o m.json", 2, "-o: m.json is the model file m.json; writing it would replace the input"},
      {"convert m.json -o ./link.json", 2, "-o: ./link.json is the model file m.json"},
      {"convert m.json -o r.json --plot r.svg", 2, "--plot: r.svg is the output file r.json"},
      {"plot r.json -o r.svg", 2, "-o: r.svg is the PWA file r.json"},
      {"convert m.json -o fifo.json", 1, "fifo.json: is a FIFO (named pipe), not a regular file"},
      {"convert m.json -o dir.json", 1, "dir.json: is a directory, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    // The runs are not quiet, so an empty standard output shows that the refusal came before any
    // report was printed.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(slurp(path("m.json")), model);
  EXPECT_TRUE(std::filesystem::is_fifo(path("fifo.json")));
  EXPECT_TRUE(std::filesystem::is_symlink(path("r.svg")));

  // With the common umask of 022 a newly created file would get mode 0644. Setting 0600 first
  // therefore tells a kept mode from the default of a new file.
  std::filesystem::permissions(path("r.json"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(run("convert m.json -q --xmax 10 --umax 1 -o r.json").status, 0);
  EXPECT_EQ(std::filesystem::status(path("r.json")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A report or help text that cannot be written is a failure with one line on stderr.
TEST_F(CliTest, AFullStandardOutputIsAnError) {
  write("m.json", slurp(example("two_mode_rotation.json")));
  ASSERT_EQ(run("convert m.json -q --xmax 10 --umax 1 -o r.json").status, 0);
  // Writing to /dev/full fails with "no space left on device", which stands in for a full disk.
  // The error may show up only when buffered text is flushed, so the tool has to check that too.
  for (const std::string args : {"--help", "convert m.json --xmax 10 --umax 1", "plot r.json -o p.svg",
                                 "check m.json r.json --samples 200"}) {
    SCOPED_TRACE(args);
    const RunResult r = run(args, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessela: writing to standard output failed\n");
  }
}

TEST_F(CliTest, BrokenModelFilesNameFileFieldAndProblem) {
  const std::string good = slurp(fixture("two_mode.json"));
  const Array S = readModelRecord(fixture("two_mode.json"));
  write("cut.json", good.substr(0, good.size() / 2));
  // Renaming the key makes E5 missing while the text stays valid JSON.
  write("noE5.json", std::regex_replace(good, std::regex("\"E5\""), "\"F5\""));
  Array textA = S;
  textA.setField("A", Array::text("eye"));
  write("textA.json", formatJson(arrayToJson(textA, "S")));
  // The replacement puts a new B3 in front and hands the old matrix to the key unused. The flat
  // list [1, 2] is read as a 2-by-1 column, which does not fit the 2-by-2 shape that the model's
  // sizes ask for.
  write("shapeB3.json", std::regex_replace(good, std::regex("\"B3\""), "\"B3\": [1, 2], \"unused\""));
  Array badShape = S;
  badShape.setField("E4", Array::zeros(10, 3));
  writeMatFile(path("shape.mat"), {{"S", badShape}}, MatVersion::v7);
  // E2 is left out by copying the other fields into a new record, so the file itself is sound and
  // only the model is incomplete.
  Array noField = Array::record();
  for (const std::string& f : S.fieldNames())
    if (f != "E2") noField.setField(f, S.field(f));
  writeMatFile(path("nofield.mat"), {{"S", noField}}, MatVersion::v73);
  writeMatFile(path("full.mat"), {{"S", S}}, MatVersion::v5);
  std::filesystem::copy_file(path("full.mat"), path("cut.mat"));
  // The cut removes the last 100 bytes, so the start of the file still looks like a MAT-file and
  // the damage appears only while the data is read.
  std::filesystem::resize_file(path("cut.mat"), std::filesystem::file_size(path("full.mat")) - 100);
  writeMatFile(path("nostruct.mat"), {{"x", Array::scalar(1)}}, MatVersion::v5);

  struct Case {
    const char* file;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"cut.json", {"cut.json: not valid JSON"}},
      {"noE5.json", {"noE5.json: ", "no field 'E5'"}},
      {"textA.json", {"textA.json: ", "S.A must be a real double matrix, not a text"}},
      {"shapeB3.json", {"shapeB3.json: ", "S.B3 must be 2-by-2 (nx-by-nz), but is 2-by-1"}},
      {"shape.mat", {"shape.mat: ", "S.E4 must be 10-by-2 (ne-by-nx), but is 10-by-3"}},
      {"nofield.mat", {"nofield.mat: ", "no field 'E2'"}},
      {"cut.mat", {"cut.mat: is truncated"}},
      {"nostruct.mat", {"nostruct.mat: no struct variable 'S'"}},
      {"absent.json", {"absent.json: cannot be opened"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write("out.mat", "previous result");
    // The list is taken after out.mat is written, so the later comparison fails if the refused run
    // adds a file, such as a temporary one, or removes one.
    const auto before = files();
    const RunResult r = run(std::string("convert ") + c.file + " --xmax 10 --umax 1 -o out.mat");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");  // refused before the conversion starts
    for (const std::string& part : c.parts) EXPECT_TRUE(contains(r.err, part)) << r.err;
    EXPECT_EQ(slurp(path("out.mat")), "previous result");
    EXPECT_EQ(files(), before);
  }
}

TEST_F(CliTest, UsageMistakesExitTwo) {
  const std::string model = "'" + fixture("two_mode.json") + "'";
  struct Case {
    std::string args, part;
  };
  // The empty text of the first case is found in any output, so that case checks the status alone.
  // 1 followed by 309 zeros is 1e309, above the largest double of about 1.8e308, and 1e-400 lies
  // below the smallest positive one. No p.json exists in this directory, so the cases naming it
  // show that options are checked before the file is opened.
  const Case cases[] = {
      {"", ""},
      {"convert", "MODEL"},
      {"convert " + model + " --xmax ten", "--xmax: 'ten' is not a number"},
      {"convert " + model + " --umax 1,,2", "--umax: '' is not a number"},
      {"convert " + model + " -o out.txt", "must end in .mat or .json"},
      {"convert " + model + " --plot out.png", "must end in .svg"},
      {"convert " + model + " --mat-version 6", "--mat-version"},
      {"convert " + model + " --frobnicate", "frobnicate"},
      {"convert " + model + " --check 0", "--check: '0' is too small (at least 1)"},
      {"convert " + model + " --check 1e3", "--check: '1e3' is not a whole number"},
      {"convert " + model + " --xmax 1 --xmax 2", "--xmax is given 2 times; give it once"},
      {"convert " + model + " --xmax 1e-400", "--xmax: '1e-400' is too small for a double"},
      {"convert " + model + " --tighteps 1" + std::string(309, '0'), "is too large for a double"},
      {"convert " + model + " --seed -1", "--seed: '-1' is too small (at least 0)"},
      {"convert " + model + " --check 5 --max-uncovered 2", "--max-uncovered: '2' is not a share from 0 to 1"},
      {"frobnicate", "unknown command 'frobnicate'"},
      {"plot", "PWA"},
      {"plot p.json -o g.png", "-o: the picture file must end in .svg"},
      {"check " + model, "PWA"},
      {"check " + model + " p.json --samples 0", "--samples: '0' is too small (at least 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    // Both streams are searched, so a case does not pin which of them carries the message.
    EXPECT_TRUE(contains(r.err + r.out, c.part)) << r.err;
  }
  EXPECT_EQ(run("--help").status, 0);
  const RunResult help = run("convert --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_FALSE(contains(help.out, "cplex"));  // refused by the conversion, so not offered
  const RunResult version = run("--version");
  EXPECT_EQ(version.status, 0);
  // Only the form of three numbers is pinned, so a new version needs no change here.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("tessela [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
}

TEST_F(CliTest, QuietConvertPrintsOnlyTheToolsOwnLines) {
  // --umax is left out on purpose: the missing bound raises a warning, which -q must not silence.
  const RunResult r = run("convert '" + example("two_mode_rotation.json") + "' --xmax 10 -q -o p.json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Wrote p.json: 2 regions\n");
  EXPECT_EQ(r.err, "Warning: No bounds on u specified -- Assuming default\n");  // warnings stay
}


TEST_F(CliTest, PlotReadsBothFormatsAndHonoursTheSlice) {
  const std::string model = "'" + example("tank_valve.json") + "' --xmax 10,1 --umax 1,1";
  ASSERT_EQ(run("convert " + model + " -o tank.json --plot direct.svg").status, 0);
  ASSERT_EQ(run("convert " + model + " -o tank.mat").status, 0);
  ASSERT_EQ(run("plot tank.json -o a.svg").status, 0);
  ASSERT_EQ(run("plot tank.mat -o b.svg").status, 0);
  const std::string svg = slurp(path("a.svg"));
  // The picture must not depend on the route: the JSON file, the MAT-file and the plot drawn
  // during the conversion give the same bytes.
  EXPECT_EQ(svg, slurp(path("b.svg")));
  EXPECT_EQ(svg, slurp(path("direct.svg")));  // the bound rows give the box convert used
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(contains(svg, "</svg>"));
  // By default the two real coordinates h = x1 and q = u1, binary ones at 0.
  EXPECT_TRUE(contains(svg, ">PWA regions over (x1, u1)</text>"));
  EXPECT_TRUE(contains(svg, ">at x2 = 0, u2 = 0</text>"));

  // --at lists values for the coordinates that are not on the axes, in their order: here x2 and
  // then u2.
  const RunResult sliced = run("plot tank.json -o c.svg --axes x1,u1 --at 1,1");
  ASSERT_EQ(sliced.status, 0) << sliced.err;
  EXPECT_TRUE(contains(sliced.out, "Wrote c.svg: "));
  EXPECT_TRUE(contains(slurp(path("c.svg")), "at x2 = 1, u2 = 1"));
  EXPECT_NE(slurp(path("c.svg")), svg);

  // Numbers count through the states and then the inputs: 1 is x1, 2 is x2, 3 is u1 and 4 is u2.
  // Axes 1 and 3 leave x2 and u2 for --at, so 0.5 goes to the binary x2. For the same reason axis
  // 9 does not exist, and a single value for --at is one too few.
  const RunResult binary = run("plot tank.json --axes 1,3 --at 0.5,1");
  EXPECT_EQ(binary.status, 2);
  EXPECT_TRUE(contains(binary.err, "x2 is binary and must be 0 or 1"));
  EXPECT_EQ(run("plot tank.json --axes 1,1").status, 2);
  EXPECT_EQ(run("plot tank.json --axes 1,9").status, 2);
  EXPECT_EQ(run("plot tank.json --at 1").status, 2);
}

// Three axes: slices of the third side by side on one page, each titled with its value.
TEST_F(CliTest, PlotOfThreeAxesDrawsSlicesOfTheThird) {
  ASSERT_EQ(run("convert '" + example("two_mode_rotation.json") + "' --xmax 10 --umax 1 -q -o p.json").status, 0);
  const RunResult three = run("plot p.json --axes x1,x2,u1 --slices 3 -o s.svg");
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(three.out, "Wrote s.svg: 2 of 2 regions drawn\n");
  const std::string svg = slurp(path("s.svg"));
  EXPECT_TRUE(contains(svg, ">PWA regions over (x1, x2, u1): 3 slices of u1</text>"));
  EXPECT_TRUE(contains(svg, ">2 of 2 regions in these slices</text>"));
  // The slices lie at the middles of equal parts of the range. From -1 to 1 three parts are 2/3
  // wide, so the first middle is -1 + 1/3 = -0.666667, and the others follow at 0 and 0.666667.
  for (const char* value : {">at u1 = -0.666667</text>", ">at u1 = 0</text>", ">at u1 = 0.666667</text>"})
    EXPECT_TRUE(contains(svg, value)) << value;
  std::size_t panels = 0;
  // The blank after "<svg" limits the count to opening tags, and starting again at at + 1 keeps
  // the search from finding the same tag twice.
  for (std::size_t at = svg.find("<svg "); at != std::string::npos; at = svg.find("<svg ", at + 1)) ++panels;
  EXPECT_EQ(panels, 4u);  // the page and its three slices

  // The model has three coordinates in all, so three axes leave none for --at, and even one value
  // is refused.
  const struct {
    const char* args;
    const char* message;
  } refused[] = {
      {"--slices 3", "--slices: give three coordinates with --axes"},
      {"--axes 1,2,3 --slices 0", "--slices"},
      {"--axes 1,2,2", "--axes: the coordinates must differ"},
      {"--axes 1,2,3 --at 1", "--at: 0 values are needed"},
  };
  for (const auto& r : refused) {
    const RunResult bad = run(std::string("plot p.json -o b.svg ") + r.args);
    EXPECT_EQ(bad.status, 2) << r.args;
    EXPECT_TRUE(contains(bad.err, r.message)) << r.args << ": " << bad.err;
  }
}

// A long list of regions outside the slice is given as its count and its first numbers.
TEST_F(CliTest, PlotCountsTheRegionsNotInTheSlice) {
  // Regions over (x1, x2) of width 1 in u1: region k holds k - 1 <= u1 <= k, so the slice at
  // u1 = 0.5 meets region 1 only.
  const auto system = [](int n) {
    PwaSystem P;
    P.dims = PwaDimensions{2, 2, 0, 1, 1, 0};
    for (int k = 1; k <= n; ++k) {
      PwaRegion R;
      R.A = Matrix::Identity(2, 2), R.B = Matrix::Zero(2, 1), R.f = Vector::Zero(2);
      // K starts as all ones, so the first four rows read |x1| <= 1 and |x2| <= 1. The last two
      // rows are overwritten with u1 <= k and -u1 <= 1 - k; for k = 3 they hold 2 <= u1 <= 3.
      R.Hx = Matrix::Zero(6, 2), R.Hu = Matrix::Zero(6, 1), R.K = Vector::Ones(6);
      R.Hx.topRows(2) = Matrix::Identity(2, 2), R.Hx.middleRows(2, 2) = -Matrix::Identity(2, 2);
      R.Hu(4, 0) = 1, R.K(4) = k, R.Hu(5, 0) = -1, R.K(5) = 1 - k;
      R.AL = Matrix::Zero(0, 2), R.BL = Matrix::Zero(0, 1), R.fL = Vector::Zero(0);
      R.logic = Matrix::Zero(0, 1);
      P.regions.push_back(R);
    }
    return pwaToArray(P);
  };
  writeVariables(path("few.json"), {{"P", system(11)}});
  writeVariables(path("many.json"), {{"P", system(4096)}});
  // The axes default to x1 and x2, so --at 0.5 sets u1. The box is given by hand, and 5000 is wide
  // enough to hold all 4096 regions.
  const RunResult few = run("plot few.json --at 0.5 --xmax 1 --umax 5000 -o few.svg");
  // With 11 regions ten lie outside the slice, and ten numbers are still listed in full. With 4096
  // the count 4095 comes first, and the list stops after the same ten.
  EXPECT_EQ(few.out, "Wrote few.svg: 1 of 11 regions drawn (not in the slice: 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)\n") << few.err;
  const RunResult many = run("plot many.json --at 0.5 --xmax 1 --umax 5000 -o many.svg");
  EXPECT_EQ(many.out, "Wrote many.svg: 1 of 4096 regions drawn (4095 not in the slice: 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ...)\n") << many.err;
}

// A JSON result names the box of its conversion; a MAT result without bound rows does not.
TEST_F(CliTest, PlotOfAResultWithoutBoundRowsTakesTheBoxOfItsFileOrAssumesOne) {
  for (const char* out : {"p.json", "p.mat"})
    ASSERT_EQ(run("convert '" + example("two_mode_rotation.json") + "' --xmax 10 --umax 1 --no-bounds -o " + out).status, 0);
  const RunResult known = run("plot p.json -o k.svg");
  EXPECT_EQ(known.status, 0);
  EXPECT_EQ(known.err, "");
  // The number between > and < is the text of an axis label, so it tells which box was drawn: -10
  // from the JSON file or the options, 10000 when the default is assumed.
  EXPECT_TRUE(contains(slurp(path("k.svg")), ">-10<"));
  const RunResult assumed = run("plot p.mat -o a.svg");
  EXPECT_EQ(assumed.status, 0);
  EXPECT_TRUE(contains(assumed.err, "no bound rows"));
  EXPECT_TRUE(contains(slurp(path("a.svg")), ">10000<"));
  const RunResult given = run("plot p.mat -o b.svg --xmax 10 --umax 1");
  EXPECT_EQ(given.status, 0);
  EXPECT_EQ(given.err, "");
  EXPECT_TRUE(contains(slurp(path("b.svg")), ">-10<"));
}

// The names of a compiled model label the plots of its result, and --axes takes them.
TEST_F(CliTest, PlotsOfACompiledModelAreLabelledWithItsNames) {
  // The names travel with the record: the plot made during the conversion shows them, and the
  // later plot of t.json finds them in the file.
  ASSERT_EQ(run("convert '" + example("tank_overflow.hys") + "' --box model -q -o t.json --plot t.svg").status, 0);
  EXPECT_TRUE(contains(slurp(path("t.svg")), "PWA regions over (h, Q)"));
  const RunResult named = run("plot t.json --axes h,valve -o v.svg");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(contains(slurp(path("v.svg")), "PWA regions over (h, valve)"));
  EXPECT_TRUE(contains(slurp(path("v.svg")), "at Q = 0"));
  // The generic names x1 and u2 stay valid beside the model's own, while a name that belongs to no
  // coordinate is a usage mistake.
  EXPECT_EQ(run("plot t.json --axes x1,u2 -o w.svg").status, 0);
  EXPECT_EQ(run("plot t.json --axes h,level -o w.svg").status, 2);
}

}  // namespace
}  // namespace tessela::cli
