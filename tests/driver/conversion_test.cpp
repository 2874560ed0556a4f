/*
 * Drives whole conversions of small models through runConversion and checks the returned record,
 * the printed text and the counters in the context's globals. The fixture's convert does the
 * preparatory steps; a test then reads the record back with pwaFromArray and compares it with
 * known dynamics, with a second conversion under other options, or with the model itself by
 * sampling. The merge loop is also run alone on hand-made regions. Context, output and globals are
 * shared by the conversions of one test, so tests that compare texts take the output after each
 * run and cut out the elapsed time first.
 */
#include "driver/conversion.h"

#include <random>
#include <regex>

#include <gmock/gmock.h>

#include "driver/tessela.h"
#include "explore/schedule.h"
#include "hostapi/warning_ids.h"
#include "hostapi/error.h"
#include "model/pwa.h"
#include "support/embedded_fixture.h"
#include "support/interval_region.h"
#include "support/json_model.h"
#include "support/models.h"
#include "support/vectors.h"
#include "verify/sampling_check.h"

namespace tessela {
namespace {

using ::testing::HasSubstr;
using testing::exampleModel;
using testing::vec;

struct Example {
  const char* name;
  Vector xmax, umax;
  // Each examination that finds a mode reduces the examined region and the mode's polyhedron
  // together: one feasibility LP and one LP per row. coulomb_friction: twice 1 + 6 + 2.
  double lpiter;
};


const Example examples[] = {
    {"two_mode_rotation", vec({10, 10}), vec({1}), 22},
    {"tank_valve", vec({10, 1}), vec({1, 1}), 120},
    {"coulomb_friction", vec({10, 10}), vec({1}), 18},
};

class ConversionTest : public testing::EmbeddedFixture {
 protected:
  // setField adds or replaces a single field, so a test that needs a clean start between settings
  // assigns defaultOptions() again.
  Array options = defaultOptions();

  // With bounds at 1 the rows of a region end with those of the operating box. Options such as
  // merge, threads and the budgets are left out, which lets the tests compare an absent field with
  // an explicit one.
  static Array defaultOptions() {
    Array o = Array::record();
    o.setField("solver", Array::text("matlab"));
    o.setField("verbose", Array::scalar(0));
    o.setField("bounds", Array::scalar(1));
    o.setField("tighteps", Array::scalar(1e-6));
    return o;
  }

  // The first half of the body as the driver leaves it: globals set, box built.
  Array convert(const MldSystem& S, const Vector& xmax, const Vector& umax) {
    const Array tstart = host.clock();
    ctx.globals()[Global::init] = Array::logical(true);
    const OperatingBox box = operatingBox(xmax, umax);
    // Set back to 0 on each call because the globals outlive a conversion: the test over the
    // examples calls convert once per model and compares this counter with the progress lines of
    // the latest run alone.
    ctx.globals().setCounter(Global::REGiter, 0);
    return runConversion(ctx, S, box.crA, box.crb, options, xmax, umax, tstart);
  }
  double counter(Global g) { return ctx.globals().counter(g); }
};

// The search goes on one character after the start of the last hit, not after its end, so
// overlapping hits count: "aa" occurs twice in "aaa". A text without a hit gives 0.
int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(ConversionTest, EveryExampleRunsEndToEndAndReproducesItsMld) {
  for (const Example& ex : examples) {
    SCOPED_TRACE(ex.name);
    const MldSystem S = exampleModel(ex.name);
    const Array result = convert(S, ex.xmax, ex.umax);
    // Taking the output in every round also empties it, so the counts below see this example's
    // text alone.
    const std::string text = takeOutput();

    // The record, fields in order.
    const std::vector<std::string> fields(text::pwaFields.begin(), text::pwaFields.end());
    EXPECT_EQ(result.fieldNames(), fields);
    EXPECT_EQ(result.field("nxb"), Array::scalar(S.nxb));
    const PwaSystem P = pwaFromArray(result);

    // One progress line and one MILP per examined region.
    const double examined = counter(Global::REGiter);
    EXPECT_EQ(counter(Global::MILPiter), examined);
    EXPECT_EQ(countOf(text, "---------- Examining region "), examined);
    EXPECT_EQ(counter(Global::LPiter), ex.lpiter);

    // The report closes the text: time, MILPs, regions, an empty line.
    const std::regex report(
        "Elapsed time to compute TESSELA: ( *[0-9]+\\.[0-9]{4}) s\n"
        "Number of regions tested and MILP solved: ([0-9]+)\n"
        "Total number of regions: ([0-9]+)\n\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, report)) << text;
    // The group takes in the padding: 0.0123 is printed as " 0.0123", seven characters, while
    // times from 100 s on are longer, hence at least 7 and not exactly 7.
    EXPECT_GE(m[1].length(), 7u);  // %7.4f
    EXPECT_EQ(std::stod(m[2]), examined);
    EXPECT_EQ(std::stoi(m[3]), P.n());

    const SamplingReport check = checkSampling(ctx, S, P, ex.xmax, ex.umax, {.samples = 400});
    EXPECT_TRUE(check.passed()) << check.summary();
    // A sampling report could also pass because hardly a point was compared. Asking for more than
    // 300 checked points out of 400 samples rules that out.
    EXPECT_GT(check.checked, 300) << check.summary();
  }
}

// The published dynamics: 0.8 R(+pi/3) for x1 >= 0, 0.8 R(-pi/3) otherwise.
TEST_F(ConversionTest, TwoModeSystemGivesTheRotationOfEachHalfPlane) {
  const PwaSystem P = pwaFromArray(convert(exampleModel("two_mode_rotation"), vec({10, 10}),
                                           vec({1})));
  ASSERT_EQ(P.n(), 2);
  for (const PwaRegion& r : P.regions) {
    // The first binary tells the half planes apart: 1 turns by +60 degrees, another value by -60.
    // For +60 degrees the expected matrix is about [0.4, -0.693; 0.693, 0.4], for -60 its
    // transpose.
    const double a = (r.logic(0) == 1 ? 1 : -1) * M_PI / 3;
    const Matrix R = 0.8 * (Matrix(2, 2) << std::cos(a), -std::sin(a), std::sin(a), std::cos(a))
                               .finished();
    EXPECT_TRUE(r.A.isApprox(R, 1e-12)) << r.A;
    EXPECT_TRUE(r.B.isApprox(vec({0, 1}))) << r.B;
  }
}

// Eight modes hold in the box; the three that leave the tank alone (valve shut, d2 = 0) have
// the same dynamics and are joined where their union is convex.
TEST_F(ConversionTest, TankWithValveMergesModesOfEqualDynamics) {
  const MldSystem S = exampleModel("tank_valve");
  const PwaSystem P = pwaFromArray(convert(S, vec({10, 1}), vec({1, 1})));
  const std::string text = takeOutput();
  EXPECT_THAT(text, HasSubstr(": same affine dynamics\n"));
  EXPECT_THAT(text, HasSubstr(" joined\n"));
  int modes = 0;
  // Joined modes stay on record as columns of logic, so the sum over the regions must remain 8
  // whatever was merged. With fewer than 8 regions, at least one of them then holds two columns or
  // more.
  for (const PwaRegion& r : P.regions) modes += static_cast<int>(r.logic.cols());
  EXPECT_EQ(modes, 8);
  EXPECT_LT(P.n(), 8);
}

TEST_F(ConversionTest, BoundRowsFollowEachRegionWhenAskedFor) {
  const MldSystem S = exampleModel("tank_valve");
  const PwaSystem with = pwaFromArray(convert(S, vec({5, 1}), vec({2, 1})));
  // An empty bounds fails the truth test too: no bound rows.
  for (const Array& bounds : {Array::scalar(0), Array::logical(false), Array()}) {
    options.setField("bounds", bounds);
    const PwaSystem without = pwaFromArray(convert(S, vec({5, 1}), vec({2, 1})));
    ASSERT_EQ(without.n(), with.n());
    // Region i is compared with region i, which asks for more than equal counts: switching the
    // bound rows off must leave the order of the regions and their other rows' number unchanged.
    for (int i = 0; i < with.n(); ++i) {
      const PwaRegion& a = with.regions[static_cast<std::size_t>(i)];
      const PwaRegion& b = without.regions[static_cast<std::size_t>(i)];
      const Index m = b.K.size();
      ASSERT_EQ(a.K.size(), m + 8);
      // Four variables with an upper and a lower row each make 8 rows. The real x1 and u1 get the
      // box, 5 and 2 either way; the binary x2 and u2 get the range from -0.1 to 1.1, seen here as
      // the right-hand sides 1.1 and 0.1.
      EXPECT_EQ(a.K.tail(8), vec({5, 1.1, 5, 0.1, 2, 1.1, 2, 0.1}));
      // The comma initializer places the blocks from left to right and then downwards, which gives
      // [I 0; -I 0; 0 I; 0 -I] over [x; u]: upper x, lower x, upper u, lower u. The left two
      // columns belong to Hx, the right two to Hu.
      Matrix H(8, 4);
      H << Matrix::Identity(2, 2), Matrix::Zero(2, 2), -Matrix::Identity(2, 2),
          Matrix::Zero(2, 2), Matrix::Zero(2, 2), Matrix::Identity(2, 2), Matrix::Zero(2, 2),
          -Matrix::Identity(2, 2);
      EXPECT_EQ(a.Hx.bottomRows(8), H.leftCols(2));
      EXPECT_EQ(a.Hu.bottomRows(8), H.rightCols(2));
    }
  }
}

TEST_F(ConversionTest, BoxWithoutFeasibleModeGivesNoRegion) {
  // x1 >= 0 and x1 <= -eps on the box |x1| <= 10: every region is infeasible once x1 is
  // forced positive by the extra row 1 <= ... <= -1 of the record.
  MldSystem S = exampleModel("coulomb_friction");
  // conservativeResize keeps the old rows but leaves the added one uninitialised, hence the
  // setZero that follows.
  S.E2.conservativeResize(S.ne + 1, Eigen::NoChange);
  S.E2.row(S.ne).setZero();
  S.E1.conservativeResize(S.ne + 1, Eigen::NoChange);
  S.E1.row(S.ne).setZero();
  S.E3.conservativeResize(S.ne + 1, Eigen::NoChange);
  S.E4.conservativeResize(S.ne + 1, Eigen::NoChange);
  S.E4.row(S.ne).setZero();
  S.E5.conservativeResize(S.ne + 1);
  S.E5(S.ne) = -1;  // 0 <= -1
  // Raised last, because until here S.ne is the old row count and therefore the index of the new
  // row.
  ++S.ne;
  const Array result = convert(S, vec({10, 10}), vec({1}));
  // A conversion without regions still returns a usable record: n is 0 and Hx is empty, but the
  // model's sizes, such as nx = 2, are filled in.
  EXPECT_EQ(result.field("n"), Array::scalar(0));
  EXPECT_EQ(result.field("Hx"), Array());
  EXPECT_EQ(result.field("nx"), Array::scalar(2));
  const std::string text = takeOutput();
  EXPECT_THAT(text, ::testing::StartsWith(
                        "---------- Examining region 1 (PWA regions so far: 0) ----------\n"
                        "MILP not succeeded -- Fathoming\n"));
  EXPECT_THAT(text, ::testing::EndsWith("Number of regions tested and MILP solved: 1\n"
                                        "Total number of regions: 0\n\n"));
}

TEST_F(ConversionTest, UnusableOptionsAreRefusedBeforeTheExploration) {
  const MldSystem S = exampleModel("coulomb_friction");
  struct Case {
    const char* field;
    Array value;
    const char* mentions;
  };
  // Rows with a short text only check that the message names the option or the value; the full
  // sentences also pin the wording and how the value is shown. Several values sit right at a
  // limit: gapwidth must refuse 1 itself, tighteps -1e-300 although its message allows zero, and
  // maxregions -Inf although its message allows Inf.
  const Case cases[] = {
      {"solver", Array::text("cplex"), "\"cplex\""},
      {"solver", Array::text("MATLAB"), "\"MATLAB\""},
      {"solver", Array::scalar(1), "options.solver"},
      {"verbose", Array::record(), "options.verbose"},
      {"tighteps", Array::text("small"), "options.tighteps"},
      {"tighteps", Array::zeros(1, 2), "options.tighteps"},
      {"merge", Array::text("fewest"), "\"fewest\""},
      {"merge", Array::scalar(1), "options.merge"},
      {"mergenodes", Array::scalar(0), "options.mergenodes"},
      {"mergetime", Array::text("long"), "options.mergetime"},
      {"verbose", Array::scalar(NAN),
       "options.verbose must be a single number or logical value, not NaN."},
      {"verbose", Array::zeros(1, 3),
       "options.verbose must be a single number or logical value, not a 1-by-3 double matrix."},
      {"bounds", Array::text("yes"),
       "options.bounds must be a single number or logical value, not a text."},
      {"quiet", Array::cellRow({Array::scalar(1)}),
       "options.quiet must be a single number or logical value, not a 1-by-1 cell array."},
      {"tighteps", Array::scalar(NAN), "options.tighteps must be a single number, not NaN."},
      {"tighteps", Array::scalar(-1e-300), "options.tighteps must be zero or positive, not -1e-300."},
      {"mergenodes", Array::scalar(0), "options.mergenodes must be a single positive number, not 0."},
      {"mergenodes", Array::scalar(-1), "options.mergenodes must be a single positive number, not -1."},
      {"mergetime", Array::scalar(NAN), "options.mergetime must be a single positive number, not NaN."},
      {"mergetime", Array::zeros(1, 2),
       "options.mergetime must be a single positive number, not a 1-by-2 double matrix."},
      {"threads", Array::scalar(0), "options.threads must be a positive whole number, not 0."},
      {"threads", Array::scalar(2.5), "options.threads must be a positive whole number, not 2.5."},
      {"threads", Array::scalar(NAN), "options.threads must be a positive whole number, not NaN."},
      {"threads", Array::scalar(INFINITY), "options.threads must be a positive whole number, not Inf."},
      {"threads", Array::text("4"), "options.threads must be a positive whole number, not a text."},
      {"threads", Array::zeros(1, 2),
       "options.threads must be a positive whole number, not a 1-by-2 double matrix."},
      {"maxregions", Array::scalar(0), "options.maxregions must be a positive whole number or Inf, not 0."},
      {"maxregions", Array::scalar(2.5), "options.maxregions must be a positive whole number or Inf, not 2.5."},
      {"maxregions", Array::scalar(NAN), "options.maxregions must be a positive whole number or Inf, not NaN."},
      {"maxregions", Array::scalar(-INFINITY), "options.maxregions must be a positive whole number or Inf, not -Inf."},
      {"maxregions", Array::text("10"), "options.maxregions must be a positive whole number or Inf, not a text."},
      {"timelimit", Array::scalar(0), "options.timelimit must be a positive number of seconds or Inf, not 0."},
      {"timelimit", Array::scalar(NAN), "options.timelimit must be a positive number of seconds or Inf, not NaN."},
      {"timelimit", Array::zeros(1, 2), "options.timelimit must be a positive number of seconds or Inf, not a 1-by-2 double matrix."},
      {"gaps", Array::text("fill"), "options.gaps must be \"keep\" or \"close\", not \"fill\"."},
      {"gaps", Array::scalar(1), "options.gaps must be \"keep\" or \"close\", not a 1-by-1 double"},
      {"gapwidth", Array::scalar(0), "options.gapwidth must be a single positive number below 1, not 0."},
      {"gapwidth", Array::scalar(1), "options.gapwidth must be a single positive number below 1, not 1."},
      {"gapwidth", Array::scalar(NAN), "options.gapwidth must be a single positive number below 1, not NaN."},
      {"gapwidth", Array::text("wide"), "options.gapwidth must be a single positive number below 1, not a text."},
  };
  for (const Case& c : cases) {
    // Starting from the defaults each time leaves one unusable field per case; otherwise the bad
    // field of an earlier case could raise the error in place of the one under test.
    options = defaultOptions();
    options.setField(c.field, c.value);
    try {
      convert(S, vec({10, 10}), vec({1}));
      ADD_FAILURE() << c.field;
    } catch (const Error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.mentions));
    }
    // Not even a progress line may have been printed: the refusal has to come before the first
    // region is examined.
    EXPECT_EQ(takeOutput(), "") << c.field;
  }
}

// Any whole count is taken; above the machine's limit the limit is used, with one warning, and
// the conversion is the one of a single thread (no arena of a billion slots is made).
TEST_F(ConversionTest, ThreadCountsAboveTheLimitAreCappedWithAWarning) {
  const MldSystem S = exampleModel("coulomb_friction");
  // Matches the one part that differs between otherwise equal runs, as in "TESSELA:  0.0123 s"; it
  // is removed from both texts before they are compared.
  const std::regex timing("TESSELA: +[0-9.]+ s");
  options.setField("threads", Array::scalar(1));
  const Array sequential = convert(S, vec({10, 10}), vec({1}));
  const std::string sequentialText = std::regex_replace(takeOutput(), timing, "");
  const int limit = threadLimit();
  EXPECT_EQ(limit, 4 * machineThreads());
  // The limit itself must pass silently, and limit + 1 is the smallest whole count that draws the
  // warning. 2147483647 is the largest 32-bit int and 1e300 fits no built-in integer type, so the
  // cap has to be applied before the number is turned into a count.
  for (double asked : {static_cast<double>(limit), limit + 1.0, 1e7, 2147483647.0, 1e9, 1e300}) {
    options.setField("threads", Array::scalar(asked));
    EXPECT_TRUE(convert(S, vec({10, 10}), vec({1})) == sequential) << asked;
    const std::string warning =
        asked > limit ? "Warning: options.threads is " + numberText(asked) + ", more than the " +
                            std::to_string(limit) + " threads allowed on this machine (4 per " +
                            "core); " + std::to_string(limit) + " are used.\n"
                      : "";
    EXPECT_EQ(std::regex_replace(takeOutput(), timing, ""), warning + sequentialText) << asked;
  }
  // The text is written out instead of built from limit, so the lookup is tested alike on every
  // machine; 8 would be the limit with 2 machine threads.
  EXPECT_EQ(warningId("options.threads is 1e+09, more than the 8 threads allowed on this "
                      "machine (4 per core); 8 are used."),
            "tessela:threads");
}

// True when z = [x; u] lies in one of the regions or in one of the pieces (A z <= b).
bool inRegionOrPiece(const PwaSystem& P, const Array& pieces, const Vector& z) {
  // P must carry its dims: nx splits z into the state, its first nx entries, and the input, the
  // rest. A row counts as met up to 1e-9, so that points on a face are not lost to rounding.
  const Index nx = P.dims->nx;
  for (const PwaRegion& r : P.regions)
    if (((r.Hx * z.head(nx) + r.Hu * z.tail(z.size() - nx) - r.K).array() <= 1e-9).all())
      return true;
  for (std::size_t p = 0; p < pieces.numel(); ++p)
    if (((pieces.field("A", p).toMatrix() * z - pieces.field("b", p).toColumn()).array() <= 1e-9).all())
      return true;
  return false;
}

// A budget stops the exploration cleanly: the regions found are merged and returned with a
// warning naming the budget and the pieces left, and the last field `unexplored` holds those
// pieces; every point the whole conversion covers is in a region or in one of them. The same
// at every thread count; budgets not reached change nothing.
TEST_F(ConversionTest, BudgetsStopTheExplorationAndListWhatIsLeft) {
  const testing::TestModel chain = testing::chain(6);  // 64 regions, none merged
  const std::regex timing("TESSELA: +[0-9.]+ s");
  const Array whole = convert(chain.S, chain.xmax, chain.umax);
  const std::string wholeText = std::regex_replace(takeOutput(), timing, "");
  // Both budgets are far out of reach for 64 regions, so neither a warning nor an extra field may
  // appear compared with the run that had neither option.
  options.setField("maxregions", Array::scalar(1e9));
  options.setField("timelimit", Array::scalar(1e6));
  EXPECT_TRUE(convert(chain.S, chain.xmax, chain.umax) == whole);
  EXPECT_EQ(std::regex_replace(takeOutput(), timing, ""), wholeText);

  options = defaultOptions();
  options.setField("maxregions", Array::scalar(10));
  options.setField("threads", Array::scalar(1));
  const Array P = convert(chain.S, chain.xmax, chain.umax);
  const std::string text = std::regex_replace(takeOutput(), timing, "");
  // Exactly 10 and not fewer: the exploration stops at the tenth region, and no two regions of
  // this chain merge afterwards.
  EXPECT_EQ(P.field("n").scalarValue(), 10);
  ASSERT_EQ(P.fieldNames().back(), "unexplored");
  const Array& pieces = P.field("unexplored");
  EXPECT_EQ(pieces.fieldNames(), (std::vector<std::string>{"A", "b"}));
  EXPECT_THAT(text, HasSubstr("Warning: The exploration stopped at its budget (options.maxregions "
                              "= 10) with " + std::to_string(pieces.numel()) + " pieces of the "
                              "box unexamined;"));
  // Here the message names the other budget and its end is cut off, so the identifier must follow
  // from the opening words alone.
  EXPECT_EQ(warningId("The exploration stopped at its budget (options.timelimit = 1 s) with 3 "
                      "pieces of the box unexamined; ..."),
            "tessela:incomplete");
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  const PwaSystem all = pwaFromArray(whole), found = pwaFromArray(P);
  Vector hi(chain.S.nx + chain.S.nu);
  hi << chain.xmax, chain.umax;
  int checked = 0;
  for (int k = 0; k < 4000; ++k) {
    // Scaling each bound by a number from -1 to 1 spreads z over the symmetric box. The states
    // after the first are then snapped: a value of 0.7 becomes 1, while 0.3 and -0.9 become 0.
    Vector z = hi;
    for (Index i = 0; i < z.size(); ++i) z(i) *= unit(gen);
    // Binary states between 0 and 1 are in no region; snap them so that most points count.
    for (Index i = 1; i < chain.S.nx; ++i) z(i) = z(i) > 0.5 ? 1 : 0;
    if (!inRegionOrPiece(all, Array::text("empty"), z)) continue;
    ++checked;
    EXPECT_TRUE(inRegionOrPiece(found, pieces, z)) << z.transpose();
  }
  // Points outside the regions of the whole conversion are skipped, so without this count a loop
  // that skipped nearly everything would still pass.
  EXPECT_GT(checked, 1000);
  options.setField("threads", Array::scalar(4));
  // Four threads must stop with the same ten regions and the same pieces, in the same order, as
  // one thread did; which worker finishes first must not show in the record or in the text.
  const Array P4 = convert(chain.S, chain.xmax, chain.umax);
  EXPECT_TRUE(P4 == P);
  EXPECT_EQ(std::regex_replace(takeOutput(), timing, ""), text);

  // A time limit spent at once leaves the whole box unexamined and no region.
  options = defaultOptions();
  options.setField("timelimit", Array::scalar(1e-9));
  const Array none = convert(chain.S, chain.xmax, chain.umax);
  EXPECT_EQ(none.field("n").scalarValue(), 0);
  ASSERT_EQ(none.field("unexplored").numel(), 1u);
  const OperatingBox box = operatingBox(chain.xmax, chain.umax);
  // The single piece left is the box as operatingBox builds it, row for row, since nothing has
  // been cut from it yet.
  EXPECT_EQ(none.field("unexplored").field("A").toMatrix(), box.crA);
  EXPECT_THAT(takeOutput(), HasSubstr("(options.timelimit = 1e-09 s) with 1 pieces"));
}

TEST_F(ConversionTest, DebugOnThatIsNoNumberIsRefused) {
  // convert sets other globals but leaves this one alone, so the text put here reaches the driver,
  // which must refuse it instead of taking it for true.
  ctx.globals()[Global::DEBUG_ON] = Array::text("yes");
  try {
    convert(exampleModel("coulomb_friction"), vec({10, 10}), vec({1}));
    ADD_FAILURE() << "DEBUG_ON as text was accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The global DEBUG_ON must be a number or a logical value, not a text.");
  }
}

// Each field that is not an option draws one warning naming the options; the conversion and
// its text are otherwise those of the options without it.
TEST_F(ConversionTest, FieldsThatAreNoOptionAreWarnedAboutAndChangeNothing) {
  const MldSystem S = exampleModel("coulomb_friction");
  const std::regex timing("TESSELA: +[0-9.]+ s");
  const Array plain = convert(S, vec({10, 10}), vec({1}));
  const std::string plainText = std::regex_replace(takeOutput(), timing, "");
  options.setField("verbos", Array::scalar(1));
  options.setField("mine", Array::text("kept"));
  EXPECT_TRUE(convert(S, vec({10, 10}), vec({1})) == plain);
  const std::string warning =
      " is not an option of tessela and is ignored; the options are solver, verbose, bounds, "
      "tighteps, quiet, merge, mergenodes, mergetime, threads, gaps, gapwidth, box, maxregions "
      "and timelimit.\n";
  // The order matters too: the warnings follow the order in which the fields were set, and both
  // stand ahead of the conversion's own text.
  EXPECT_EQ(std::regex_replace(takeOutput(), timing, ""),
            "Warning: The field options.verbos" + warning + "Warning: The field options.mine" +
                warning + plainText);
}

// Regions lo <= x <= hi of x+ = 0.5 x, all with the same dynamics: each pass prints the line
// for the pair (1, 2) once, so its count is the number of passes.
TEST_F(ConversionTest, MergeLoopStopsAtTwoRegionsOrWhenAPassJoinsNothing) {
  auto region = [](double lo, double hi) { return testing::interval(lo, hi, 0.5, lo); };
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> intervals;
    int passes, left;
  };
  // A pass runs only while more than two regions are left, so two that could be joined stay two.
  // With five, the first pass joins [0, 1] and [1, 2], the second finds nothing to join and ends
  // the loop: 2 passes, 4 left. With three, the first pass already reaches two, so no second one
  // follows.
  const Case cases[] = {
      {"none", {}, 0, 0},
      {"one", {{0, 1}}, 0, 1},
      {"two that could be joined", {{0, 1}, {1, 2}}, 0, 2},
      {"three, the first pass leaves two", {{0, 1}, {1, 2}, {3, 4}}, 1, 2},
      {"five, then four, then four", {{0, 1}, {1, 2}, {3, 4}, {5, 6}, {7, 8}}, 2, 4},
  };
  for (const Case& c : cases) {
    PwaSystem P;
    for (const auto& [lo, hi] : c.intervals) P.regions.push_back(region(lo, hi));
    P.dims = PwaDimensions{1, 1, 0, 0, 0, 0};
    const PwaSystem merged = mergeLoop(ctx, P, ConversionOptions{});
    EXPECT_EQ(countOf(takeOutput(), "#1 and #2: same affine dynamics\n"), c.passes) << c.name;
    EXPECT_EQ(merged.n(), c.left) << c.name;
  }
}

// "greedy" is the default, text and record alike; "none" and "optimal" name themselves and the
// counts in one line before the report; a search cut short warns and keeps the greedy count.
TEST_F(ConversionTest, MergeMethodsAndTheirReportLine) {
  const MldSystem S = exampleModel("tank_valve");
  // A null method and a node count of 0 leave their fields out of the options altogether, so
  // run(nullptr, 0) tests the real defaults and not a value that happens to equal them.
  auto run = [&](const char* method, double nodes) {
    options = defaultOptions();
    if (method != nullptr) options.setField("merge", Array::text(method));
    if (nodes > 0) options.setField("mergenodes", Array::scalar(nodes));
    const Array P = convert(S, vec({10, 1}), vec({1, 1}));
    const std::string text = takeOutput();
    // The elapsed time differs from run to run.
    return std::pair{P, std::regex_replace(text, std::regex("[0-9]+\\.[0-9]{4} s"), "T s")};
  };
  const auto [byDefault, defaultText] = run(nullptr, 0);
  const auto [greedy, greedyText] = run("greedy", 0);
  EXPECT_EQ(greedy, byDefault);
  EXPECT_EQ(greedyText, defaultText);
  EXPECT_THAT(defaultText, ::testing::Not(HasSubstr("Merging (")));
  const int greedyCount = static_cast<int>(byDefault.field("n").scalarValue());

  const auto [none, noneText] = run("none", 0);
  // Without merging each mode keeps a region of its own; this is the 8 that the report lines give
  // as the count before merging.
  EXPECT_EQ(none.field("n").scalarValue(), 8);
  EXPECT_THAT(noneText, HasSubstr("Merging (none): 8 regions before, 8 after\n"
                                  "Elapsed time to compute TESSELA: "));
  EXPECT_THAT(noneText, ::testing::Not(HasSubstr("same affine dynamics")));

  const auto [optimal, optimalText] = run("optimal", 0);
  const int optimalCount = static_cast<int>(optimal.field("n").scalarValue());
  // The two methods may differ in which regions they join, so only the counts are compared: the
  // optimal merge may never end with more regions than the greedy one.
  EXPECT_LE(optimalCount, greedyCount);
  EXPECT_THAT(optimalText, HasSubstr(format("Merging (optimal): 8 regions before, %d after\n",
                                            optimalCount)));
  EXPECT_THAT(optimalText, ::testing::Not(HasSubstr("same affine dynamics")));
  // No warning means that the search ended within its default budget. This has to be asked before
  // the run with one node below, which leaves a warning behind.
  EXPECT_TRUE(host.lastWarning().empty());
  const SamplingReport check =
      checkSampling(ctx, S, pwaFromArray(optimal), vec({10, 1}), vec({1, 1}), {.samples = 400});
  EXPECT_TRUE(check.passed()) << check.summary();

  // A budget of one node: the second finds it spent.
  const auto [cut, cutText] = run("optimal", 1);
  // The count in the message includes the node that found the budget spent, so a budget of 1 is
  // reported as 2 nodes.
  EXPECT_THAT(host.lastWarning(), HasSubstr("The optimal merge stopped at its budget after 2 nodes and "));
  // A search that is cut short may miss the optimum but must not do worse than the greedy merge.
  EXPECT_LE(cut.field("n").scalarValue(), greedyCount);
}

TEST_F(ConversionTest, NagSolverNameGivesTheSameRegions) {
  const MldSystem S = exampleModel("two_mode_rotation");
  const Array viaMatlab = convert(S, vec({10, 10}), vec({1}));
  options.setField("solver", Array::text("nag"));
  const Array viaNag = convert(S, vec({10, 10}), vec({1}));
  // Only the number of regions is compared, not their rows or their order.
  EXPECT_EQ(viaNag.field("n"), viaMatlab.field("n"));
}

}  // namespace
}  // namespace tessela
