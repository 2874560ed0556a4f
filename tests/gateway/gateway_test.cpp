/*
 * Drives the gateway as a host would, by argument lists, output counts and named globals, and
 * checks what comes back: the record, the printed text, the error message and the globals. The
 * fixture supplies the host and context; most tests run one tiny linear model through callTessela,
 * so expected counts can be worked out by hand. The rules pinned down are about order: counts are
 * tested before anything is printed, globals are imported before the inputs are converted, and
 * they are exported even when the call throws. A host that logs its imports and exports confirms
 * that last order name by name.
 */
#include "gateway/gateway.h"

#include <gtest/gtest.h>

#include "gateway/function_table.h"
#include "hostapi/error.h"
#include "model/mld.h"
#include "support/embedded_fixture.h"

namespace tessela {
namespace {

// x(k+1) = 0.5 x + u: one real state, one real input, no logic at all.
Array linearSystem() {
  // With no logic there are no inequality rows, yet the empty matrices keep their widths: E1 still
  // has one column for u and E4 one for x, while B2 and B3 keep one row for the state.
  MldSystem m;
  m.nx = m.nxr = 1;
  m.nu = m.nur = 1;
  m.A = Matrix::Constant(1, 1, 0.5);
  m.B1 = Matrix::Ones(1, 1);
  m.B2 = Matrix(1, 0);
  m.B3 = Matrix(1, 0);
  m.E1 = Matrix(0, 1);
  m.E2 = Matrix(0, 0);
  m.E3 = Matrix(0, 0);
  m.E4 = Matrix(0, 1);
  m.E5 = Vector(0);
  return mldToArray(m);
}

class GatewayTest : public testing::EmbeddedFixture {
 protected:
  // Turns a raised Error into its text so that tests can compare it; the marker returned otherwise
  // makes an unexpected success show up as a mismatch. Other exception types pass through and fail
  // the test.
  std::string errorOf(int nargout, const std::vector<Array>& args) {
    try {
      gateway::callTessela(host, nargout, args);
    } catch (const Error& e) {
      return e.what();
    }
    return "(no error)";
  }
};

TEST_F(GatewayTest, TooManyInputsIsRefusedBeforeAnythingIsPrinted) {
  const std::vector<Array> five(5, Array());
  EXPECT_EQ(errorOf(1, five), countMessage(entry::tessela, "inputs"));
  EXPECT_EQ(takeOutput(), "");
  // Outputs are tested first.
  EXPECT_EQ(errorOf(2, five), countMessage(entry::tessela, "outputs"));
}

TEST_F(GatewayTest, NoInputPrintsTheBannerThenFails) {
  EXPECT_EQ(errorOf(1, {}), "Not enought input arguments");
  EXPECT_EQ(takeOutput(), text::banner);
  // The globals were imported, so they now exist in the workspace.
  for (std::string_view name : globalNames) EXPECT_TRUE(host.hasGlobal(std::string(name)));
}

// A quiet call prints nothing, not even the banner; warnings stay; the record is the same.
TEST_F(GatewayTest, QuietCallsPrintOnlyWarnings) {
  // Bounds left out here and passed as empty arrays below must mean the same, since the two
  // records are compared for equality.
  const Array plain = gateway::callTessela(host, 1, {linearSystem()}).front();
  EXPECT_NE(takeOutput().find("Total number of regions: 1"), std::string::npos);
  Array quiet = Array::record();
  quiet.setField("quiet", Array::logical(true));
  EXPECT_TRUE(gateway::callTessela(host, 1, {linearSystem(), Array(), Array(), quiet}).front() ==
              plain);
  EXPECT_EQ(takeOutput(),
            "Warning: No bounds on u specified -- Assuming default\n"
            "Warning: No bounds on x specified -- Assuming default\n");
  // A numeric 0 switches quiet off again, so the flag need not be logical.
  quiet.setField("quiet", Array::scalar(0));
  gateway::callTessela(host, 1, {linearSystem(), Array::scalar(1), Array::scalar(1), quiet});
  EXPECT_EQ(takeOutput().substr(0, text::banner.size()), text::banner);
}

// Inputs that the host adapter refuses are converted after the import: every global exists
// afterwards.
TEST_F(GatewayTest, EveryGlobalExistsAfterARefusedInputOrGlobal) {
  // The inputs come as a callable, so the gateway decides when they are converted; throwing from
  // it stands for an adapter that refuses an argument.
  auto refused = []() -> std::vector<Array> { throw Error("the argument S is refused"); };
  EXPECT_THROW(gateway::callTessela(host, 1, refused), Error);
  for (std::string_view name : globalNames) EXPECT_TRUE(host.hasGlobal(std::string(name)));
}

TEST_F(GatewayTest, ZeroOutputsStillYieldTheRecord) {
  auto result = gateway::callTessela(host, 0, {linearSystem(), Array::scalar(1), Array::scalar(1)});
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].field("n").scalarValue(), 1);
}

TEST_F(GatewayTest, GlobalsAreExportedAfterANormalCall) {
  // Set beforehand to show that a value the host already holds survives the import and export.
  host.setGlobal("DEBUG_ON", Array::logical(false));
  gateway::callTessela(host, 1, {linearSystem(), Array::scalar(2), Array::scalar(3)});
  EXPECT_FALSE(host.global("init").truth());
  EXPECT_EQ(host.global("REGiter").scalarValue(), 1);
  EXPECT_EQ(host.global("MILPiter").scalarValue(), 1);
  // The box is [I; -I][x; u] <= [xmax; umax; xmax; umax], so bounds 2 and 3 give 2, 3, 2, 3.
  EXPECT_EQ(host.global("CRBi").toColumn(), (Vector(4) << 2, 3, 2, 3).finished());
  EXPECT_FALSE(host.global("DEBUG_ON").truth());
}

TEST_F(GatewayTest, GlobalsSetBeforeAFailureReachTheHost) {
  // A stale 42 tells a reset counter from an untouched one: after the failure it must read 1, not
  // 42 or 43.
  host.setGlobal("MILPiter", Array::scalar(42));
  host.registerFunction("miqp3_naf", [](int, const std::vector<Array>&) -> std::vector<Array> {
    throw Error("solver exploded");
  });
  EXPECT_EQ(errorOf(1, {linearSystem(), Array::scalar(1), Array::scalar(1)}), "solver exploded");
  EXPECT_TRUE(host.global("init").isLogical());
  EXPECT_FALSE(host.global("init").truth());
  EXPECT_EQ(host.global("MILPiter").scalarValue(), 1);  // reset, then raised before the search
  EXPECT_EQ(host.global("CRAi").rows(), 4u);
}

TEST_F(GatewayTest, ABadRecordGivesAClearErrorAndKeepsTheUserGlobals) {
  host.setGlobal("MILPiter", Array::scalar(42));
  EXPECT_EQ(errorOf(1, {Array::text("S"), Array::scalar(1)}),
            "The MLD system S must be a record (a 1-by-1 structure), not a text.");
  // Unlike a solver failure, a refused record comes before the counters are reset, so 42 is still
  // there.
  EXPECT_EQ(host.global("MILPiter").scalarValue(), 42);
}

TEST_F(GatewayTest, LocalEntriesCheckTheirCountsBeforeTheBody) {
  struct Case {
    const EntrySpec& spec;
    int nargout;
    int nargin;
    const char* kind;
  };
  // The polynormalize case passes nine inputs as well, and the message must still be the one about
  // outputs.
  const Case cases[] = {
      {entry::polyunion, 3, 0, "outputs"},   {entry::polyunion, 2, 9, "inputs"},
      {entry::polynormalize, 3, 9, "outputs"}, {entry::region_reduce, 1, 3, "inputs"},
      {entry::mipmain, 2, 0, "outputs"},
  };
  for (const Case& c : cases) {
    try {
      // The arguments are empty arrays; the count message must come before a body could look at
      // them.
      gateway::callEntry(ctx, c.spec.name, c.nargout, std::vector<Array>(c.nargin));
      FAIL() << c.spec.name;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), countMessage(c.spec, c.kind));
    }
  }
}

TEST_F(GatewayTest, HostCallEntriesReachTheHostByName) {
  EXPECT_TRUE(gateway::callEntry(ctx, "isstruct", 1, {Array::record()}).at(0).truth());
  try {
    gateway::callEntry(ctx, "etime", 1, std::vector<Array>(3));
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), countMessage(entry::etime, "inputs"));
  }
}

// An embedded host that notes each import and export of a global, in order.
class RecordingHost : public EmbeddedHost {
 public:
  using EmbeddedHost::EmbeddedHost;
  std::vector<std::string> log;
  Array importGlobal(const std::string& name) override {
    // Logged before delegating, so the attempt is noted even if the base call throws.
    log.push_back("import " + name);
    return EmbeddedHost::importGlobal(name);
  }
  void exportGlobal(const std::string& name, const Array& value) override {
    log.push_back("export " + name);
    EmbeddedHost::exportGlobal(name, value);
  }
};

TEST(GatewayGlobals, AreImportedThenExportedInTableOrderAlsoOnError) {
  // The whole import pass comes first, then the whole export pass, both in the order of
  // globalNames.
  std::vector<std::string> expected;
  for (const char* step : {"import ", "export "})
    for (std::string_view name : globalNames) expected.push_back(step + std::string(name));
  // The second call has no inputs and so ends in an error; its log must match that of the
  // successful one.
  const std::vector<Array> calls[] = {{linearSystem(), Array::scalar(1), Array::scalar(1)}, {}};
  for (const std::vector<Array>& args : calls) {
    std::ostringstream text;
    RecordingHost recording(text);
    try {
      gateway::callTessela(recording, 1, args);
    } catch (const Error&) {
    }
    EXPECT_EQ(recording.log, expected) << args.size() << " inputs";
  }
}

TEST(LibraryRecord, DescribesTheTables) {
  const auto& lib = gateway::libraryRecord();
  // These counts are written out by hand, so a change to the gateway's tables has to be matched
  // here.
  EXPECT_EQ(lib.version, 1);
  EXPECT_EQ(lib.exportedCount, 6);
  EXPECT_EQ(lib.globalCount, 7);
  EXPECT_EQ(lib.importedCount, 0);
  EXPECT_EQ(lib.initTerminateCount, 2);
  EXPECT_EQ(lib.exported->front().spec.name, "tessela");
  EXPECT_EQ(lib.exported->front().local->size(), 9u);
}

}  // namespace
}  // namespace tessela
