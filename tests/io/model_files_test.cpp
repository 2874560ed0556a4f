/*
 * Checks how MLD model files and PWA result files are read and written, by writing small files to
 * a scratch directory and comparing what comes back, or the error text. The tests start from a
 * JSON model text or a result built in memory and change a piece of it, so that one rule is at
 * stake. Failing calls go through a helper that turns the library's error into a string to search.
 * The fixture makes the directory before each of its tests and deletes it afterwards, so files do
 * not pass from one test to the next.
 */
#include "io/model_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "hostapi/error.h"
#include "io/input_file.h"
#include "io/json_text.h"

namespace tessela::io {
namespace {

namespace fs = std::filesystem;

// x+ = x + u + z, z = 2 x delta: one real state, one input, one delta, one z.
const char* const smallModel = R"({
  "description": "test model",
  "nx": 1, "nxr": 1, "nxb": 0, "nu": 1, "nur": 1, "nub": 0, "nd": 1, "nz": 1, "ne": 2,
  "A": 1, "B1": 1, "B2": 0, "B3": 1,
  "E1": [0, 0], "E2": [-1, 1], "E3": [1, -1], "E4": [0, 0], "E5": [0, 1]
})";

// The process id in the directory name keeps test processes that run at the same time apart. Tests
// within one process reuse the path one after another.
class ModelFilesTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("tessela_files_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is returned. An existing file is truncated, so a test can reuse a name
  // such as m.json.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string p = (dir / name).string();
    std::ofstream(p) << text;
    return p;
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // Directory iteration has no defined order, so the names are sorted to allow comparison with a
  // fixed list.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Gives the text of an Error, or a marker that matches no expected message when f returns
// normally. An exception of another type is not caught and fails the test by itself.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(ModelFilesTest, JsonModelIsReadWithOtherFieldsIgnoredWhateverTheyHold) {
  std::string extra = smallModel;
  extra.replace(extra.find("\"nx\""), 0,
                R"("notes": null, "meta": {"by": [1, "a"]}, "C": [[1, 2], [3]], "ok": true, )");
  for (const std::string& text : {std::string(smallModel), extra}) {
    const MldSystem S = readModel(write("m.json", text));
    EXPECT_EQ(S.nx, 1);
    EXPECT_EQ(S.E2.rows(), 2);
    EXPECT_EQ(S.E5(1), 1);
  }
  // The extended text has 23 members, 19 from the sample and 4 inserted. The record keeps 18: nine
  // sizes, A, B1 to B3 and E1 to E5. "description" is dropped along with the inserted ones.
  EXPECT_EQ(readModelRecord(write("m.json", extra)).fieldNames().size(), 18u);
}

TEST_F(ModelFilesTest, JsonModelErrorsNameFileFieldAndProblem) {
  std::string noE5 = smallModel;
  // The 14 characters include the leading comma, so the rest is still valid JSON and the error
  // concerns the field, not the syntax. The edits depend on the sample's exact spacing: a failed
  // find gives npos, and replace then throws out_of_range.
  noE5.replace(noE5.find(", \"E5\": [0, 1]"), 14, "");
  std::string zeroByZero = smallModel;
  zeroByZero.replace(zeroByZero.find("\"nz\": 1"), 7, "\"nz\": 0");
  // With nz = 0, B3 must be 1-by-0, but a bare [] does not state that shape. E3 gives its size,
  // 2-by-0, explicitly, so the error is about B3.
  zeroByZero.replace(zeroByZero.find("\"B3\": 1"), 7, "\"B3\": []");
  zeroByZero.replace(zeroByZero.find("\"E3\": [1, -1]"), 13, "\"E3\": {\"size\": [2, 0], \"data\": []}");
  std::string textNx = smallModel;
  textNx.replace(textNx.find("\"nx\": 1"), 7, "\"nx\": \"one\"");
  const std::string cut = std::string(smallModel).substr(0, 120);

  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"noE5.json", noE5, {"noE5.json: ", "no field 'E5'"}},
      {"zero.json", zeroByZero, {"zero.json: ", "S.B3 must be 1-by-0", "{\"size\": [rows, columns]"}},
      {"text.json", textNx, {"text.json: ", "S.nx must be a non-negative whole number"}},
      {"cut.json", cut, {"cut.json: not valid JSON"}},
      {"array.json", "[1, 2]", {"array.json: the file must hold one JSON object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write(c.name, c.text);
    const std::string msg = errorOf([&] { readModel(file); });
    for (const std::string& part : c.parts) EXPECT_NE(msg.find(part), std::string::npos) << msg;
  }
  EXPECT_NE(errorOf([&] { readModel(path("absent.json")); }).find("absent.json: cannot be opened"),
            std::string::npos);
  EXPECT_EQ(errorOf([&] { readModel(dir.string()); }),
            dir.string() + ": is a directory; give a model or result file (.mat or .json)");
  EXPECT_NE(errorOf([&] { readPwa(dir.string()); }).find(": is a directory;"), std::string::npos);
}

// Devices, FIFOs and files beyond the limit are refused by name before a byte is read (a
// reader of /dev/zero or of a FIFO would otherwise wait or grow without end).
TEST_F(ModelFilesTest, OnlyRegularFilesWithinTheLimitAreRead) {
  // Nothing opens these FIFOs for writing, so a reader that opened one in the ordinary blocking
  // way would hang the test. Both endings are used to cover the JSON and the MAT side.
  ASSERT_EQ(mkfifo(path("fifo.json").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(path("fifo.mat").c_str(), 0600), 0);
  for (const char* name : {"big.json", "big.mat"}) {
    std::ofstream(path(name)) << "x";
    // One byte over the limit, 1073741824 + 1 = 1073741825, is the smallest size that must be
    // refused.
    fs::resize_file(path(name), maxInputBytes + 1);  // sparse: no disk space taken
  }
  const std::string fifo = ", not a regular file; the readers take model and result files only";
  const std::string big = ": has 1073741825 bytes, more than the limit of 1 GiB (1073741824 bytes)";
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "/dev/zero: is a character device" + fifo},
      {"/dev/null", "/dev/null: is a character device" + fifo},
      {path("fifo.json"), path("fifo.json") + ": is a FIFO (named pipe)" + fifo},
      {path("fifo.mat"), path("fifo.mat") + ": is a FIFO (named pipe)" + fifo},
      {path("big.json"), path("big.json") + big},
      {path("big.mat"), path("big.mat") + big},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    // rfind from position 0 can match only at the start, so a result of 0 means that the message
    // begins with the expected text.
    EXPECT_EQ(errorOf([&] { readModel(file); }).rfind(message, 0), 0u) << errorOf([&] { readModel(file); });
    EXPECT_EQ(errorOf([&] { readPwa(file); }).rfind(message, 0), 0u);
  }
}

// one.mat has a single struct, which is taken whatever its name. s.mat has two, and the one called
// S wins. two.mat has two and no S, so the caller must name one. Each file uses a different MAT
// version.
TEST_F(ModelFilesTest, MatModelIsTheNamedTheSOrTheOnlyStruct) {
  const Array S = readModelRecord(write("m.json", smallModel));
  Array other = Array::record();
  other.setField("x", Array::scalar(1));
  const std::string onlyOne = path("one.mat");
  writeMatFile(onlyOne, {{"k", Array::scalar(1)}, {"sys", S}}, MatVersion::v5);
  const std::string withS = path("s.mat");
  writeMatFile(withS, {{"other", other}, {"S", S}}, MatVersion::v73);
  const std::string two = path("two.mat");
  writeMatFile(two, {{"a", S}, {"b", other}}, MatVersion::v7);

  EXPECT_EQ(readModel(onlyOne).nz, 1);
  EXPECT_EQ(readModel(withS).nz, 1);
  EXPECT_EQ(readModel(two, "a").nz, 1);
  EXPECT_NE(errorOf([&] { readModel(two); }).find("several structs (a, b): choose one with --var"),
            std::string::npos);
  EXPECT_NE(errorOf([&] { readModel(two, "b"); }).find(two + ": The MLD system record S has no field 'nx'"),
            std::string::npos);
  EXPECT_NE(errorOf([&] { readModel(onlyOne, "k"); }).find("the variable 'k' must be a struct"),
            std::string::npos);
}

// Hx, Hu and K have two rows each, and the same region is used twice, so n() is 2. The counter 17
// differs from the two 3s, so LPiter cannot be confused with its neighbours. The final {} means no
// box and no names; tests add them where needed.
ConversionResult sampleResult() {
  PwaSystem P;
  PwaRegion R;
  R.A = Matrix::Constant(1, 1, 0.5);
  R.B = Matrix::Constant(1, 1, 1);
  R.f = Vector::Zero(1);
  R.Hx = Matrix::Constant(2, 1, 1);
  R.Hu = Matrix::Zero(2, 1);
  R.K = Vector::Constant(2, 3);
  // An empty matrix still has a column count: 0-by-1 must come back from a file as 0-by-1, not as
  // 0-by-0.
  R.AL = Matrix::Zero(0, 1);
  R.BL = Matrix::Zero(0, 1);
  R.fL = Vector::Zero(0);
  R.logic = Matrix::Constant(1, 1, 1);
  P.regions = {R, R};
  P.dims = PwaDimensions{1, 1, 0, 1, 1, 0};
  return {pwaToArray(P), Array::scalar(3), Array::scalar(17), Array::scalar(3), {}};
}

TEST_F(ModelFilesTest, ResultRoundTripsThroughBothFormats) {
  const ConversionResult r = sampleResult();
  for (const std::string name : {"out.json", "out.mat"}) {
    SCOPED_TRACE(name);
    writeResult(path(name), r);
    EXPECT_TRUE(readPwaRecord(path(name)) == r.P);
    const PwaSystem P = readPwa(path(name));
    EXPECT_EQ(P.n(), 2);
    EXPECT_EQ(P.regions[1].AL.rows(), 0);
    EXPECT_EQ(P.regions[1].AL.cols(), 1);
  }
  const auto j = parseJson(readTextFile(path("out.json")), "out.json");
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  // The keys are compared as a list, so a member that is added, dropped or moved fails the test.
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "writer", "P", "MILPiter", "LPiter", "REGiter"}));
  EXPECT_EQ(j.at("format"), "tessela-pwa");
  EXPECT_EQ(j.at("version"), 1);
  EXPECT_EQ(j.at("LPiter"), 17);
  EXPECT_TRUE(readMatVariable(path("out.mat"), "LPiter") == Array::scalar(17));
}

TEST_F(ModelFilesTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string out = write("out.json", "old content");
  ConversionResult bad = sampleResult();
  Array P = bad.P;
  // K has one cell per region, so the NaN belongs to the first region and is reported as P.K{1},
  // counted from 1. JSON has no number for NaN, so the writer must refuse it.
  P.setField("K", Array::cellRow({Array::scalar(std::nan("")), Array::scalar(1)}));
  bad.P = P;
  EXPECT_NE(errorOf([&] { writeResult(out, bad); }).find("out.json: P.K{1}: holds NaN"), std::string::npos);
  EXPECT_EQ(readTextFile(out), "old content");
  // The listing covers the whole scratch directory, so a leftover temporary file would show up
  // under any name.
  EXPECT_EQ(files(), (std::vector<std::string>{"out.json"}));

  // A MAT result replaces an old file of the same name, and only the target remains.
  const std::string mat = write("out.mat", "old");
  writeResult(mat, sampleResult());
  EXPECT_EQ(readPwa(mat).n(), 2);
  EXPECT_EQ(files(), (std::vector<std::string>{"out.json", "out.mat"}));
}

TEST_F(ModelFilesTest, PwaFileMayBeTheBareRecord) {
  const ConversionResult r = sampleResult();
  writeResult(path("full.json"), r);
  const auto j = parseJson(readTextFile(path("full.json")), "full.json");
  // P is written without format, version or counters, so the reader has to accept the record
  // without its envelope.
  const std::string bare = write("bare.json", j.at("P").dump());
  EXPECT_EQ(readPwa(bare).n(), 2);
}

TEST_F(ModelFilesTest, ResultFileCarriesItsBoxAndNamesAndReadsThemBack) {
  ConversionResult r = sampleResult();
  // The box stacks the state before the input. With one of each, lo = (-10, -1) is written as xmin
  // [-10] and umin [-1], and hi = (10, 0.5) as xmax [10] and umax [0.5].
  Vector lo(2), hi(2);
  lo << -10, -1;
  hi << 10, 0.5;
  r.about.box = ResultBox{lo, hi};
  r.about.names = VariableNames{{"level"}, {"flow"}};
  writeResult(path("out.json"), r);
  const auto j = parseJson(readTextFile(path("out.json")), "out.json");
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "version", "writer", "box", "names", "P",
                                            "MILPiter", "LPiter", "REGiter"}));
  EXPECT_EQ(j.at("box").dump(), R"({"xmin":[-10],"xmax":[10],"umin":[-1],"umax":[0.5]})");
  EXPECT_EQ(j.at("names").dump(), R"({"x":{"cell":["level"]},"u":{"cell":["flow"]}})");
  const PwaFile file = readPwaFile(path("out.json"));
  EXPECT_EQ(file.P.n(), 2);
  // This must be an ASSERT, because the lines below dereference both optionals.
  ASSERT_TRUE(file.about.box && file.about.names);
  EXPECT_EQ(file.about.box->lo, lo);
  EXPECT_EQ(file.about.box->hi, hi);
  EXPECT_EQ(file.about.names->x, std::vector<std::string>{"level"});
  EXPECT_EQ(file.about.names->u, std::vector<std::string>{"flow"});

  // MAT-files hold P and the counters only.
  writeResult(path("out.mat"), r);
  EXPECT_EQ(listMatVariables(path("out.mat")).size(), 4u);
  EXPECT_FALSE(readPwaFile(path("out.mat")).about.box);

  // What does not fit P is not written.
  ConversionResult wrong = r;
  wrong.about.names = VariableNames{{"a", "b"}, {"flow"}};
  EXPECT_NE(errorOf([&] { writeResult(path("bad.json"), wrong); }).find("bad.json: the names must be nx = 1 of x"),
            std::string::npos);
  // Starting again from r removes the bad names, so the box alone is at fault. Its bounds are
  // finite but swapped: x would run from 10 down to -10.
  wrong = r;
  wrong.about.box = ResultBox{hi, lo};
  EXPECT_NE(errorOf([&] { writeResult(path("bad.json"), wrong); }).find("bad.json: the box must have finite bounds"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(path("bad.json")));
}

// Files of other formats, of newer versions and with a box or names that do not fit P are
// refused by name; files written before the format had a name are read as they are.
TEST_F(ModelFilesTest, ResultFileFormatAndVersionAreChecked) {
  writeResult(path("full.json"), sampleResult());
  const auto full = parseJson(readTextFile(path("full.json")), "full.json");
  // Makes a copy of the full file with one top-level member changed. A discarded value means erase
  // the key, since null would itself be a value to write. A new key such as "box" is appended by
  // ordered_json, so it stands after P here, although writeResult puts it before.
  const auto with = [&](const char* key, const nlohmann::ordered_json& value) {
    nlohmann::ordered_json j = full;
    if (value.is_discarded())
      j.erase(key);
    else
      j[key] = value;
    return j.dump();
  };
  const auto discard = nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty: the file reads
  };
  // In these initialiser lists, a list of pairs that start with a string becomes a JSON object,
  // and other lists become arrays. So {{"cell", {"a"}}} gives {"cell": ["a"]}, while {"x", {"a"}}
  // in list.json gives x the plain array ["a"], which is refused.
  const std::vector<Case> cases = {
      {"old.json", R"({"P": )" + full.at("P").dump() + R"(, "MILPiter": 3, "LPiter": 17, "REGiter": 3})", ""},
      {"noversion.json", with("version", discard), ""},
      {"noformat.json", with("format", discard), ""},
      {"other.json", with("format", "tessela-mld"),
       R"(other.json: the file is of the format "tessela-mld", not "tessela-pwa")"},
      {"number.json", with("format", 1), R"(number.json: "format" must be the text "tessela-pwa", not the number 1)"},
      {"newer.json", with("version", 2),
       R"(newer.json: the file is of version 2 of the "tessela-pwa" format; this tessela reads versions up to 1)"},
      {"text.json", with("version", "1.0"), R"(text.json: "version" must be a whole number from 1, not the text "1.0")"},
      {"zero.json", with("version", 0), R"(zero.json: "version" must be a whole number from 1, not the number 0)"},
      {"box.json", with("box", {{"xmin", {-1, -2}}, {"xmax", {1}}, {"umin", {-1}}, {"umax", {1}}}),
       R"(box.json: "box": "xmin" must be an array of 1 number)"},
      {"boxkey.json", with("box", {{"xmin", {-1}}, {"xmax", {1}}, {"umin", {-1}}}),
       R"(boxkey.json: "box" must be an object with the member "umax")"},
      {"order.json", with("box", {{"xmin", {1}}, {"xmax", {-1}}, {"umin", {-1}}, {"umax", {1}}}),
       R"(order.json: "box": a lower bound (xmin, umin) is above its upper bound)"},
      {"names.json", with("names", {{"x", {{"cell", {"a"}}}}, {"u", {{"cell", {1}}}}}),
       R"(names.json: "names": "u" must be a cell row {"cell": [...]} of 1 text)"},
      {"list.json", with("names", {{"x", {"a"}}, {"u", {{"cell", {"b"}}}}}),
       R"(list.json: "names": "x" must be a cell row {"cell": [...]} of 1 text)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write(c.name, c.text);
    if (*c.error == '\0') {
      EXPECT_EQ(readPwa(file).n(), 2);
    } else {
      // The message starts with the full path, but c.error starts at the file name. The match must
      // therefore lie at the directory's length plus 1 for the separator; a failed find gives npos
      // and fails too.
      EXPECT_EQ(errorOf([&] { readPwaFile(file); }).find(c.error), dir.string().size() + 1) << errorOf([&] { readPwaFile(file); });
    }
  }
  // A result file given as a model says what it holds.
  EXPECT_NE(errorOf([&] { readModel(path("full.json")); }).find("holds a PWA system (format \"tessela-pwa\"), not an MLD model"),
            std::string::npos);
}

TEST(ModelNames, AreTakenOnlyWhenTheyFitTheModel) {
  const auto texts = [](std::vector<std::string> names) {
    std::vector<Array> cells;
    for (const std::string& n : names) cells.push_back(Array::text(n));
    return Array::cellRow(std::move(cells));
  };
  // The record holds nothing but names, so the result depends on them and on the two counts passed
  // along.
  const auto model = [&](const Array& x, const Array& u) {
    Array names = Array::record();
    names.setField("x", x);
    names.setField("u", u);
    Array S = Array::record();
    S.setField("names", names);
    return S;
  };
  // An empty Array for u fits because the input count is 0. With a count of 1 and an empty row,
  // the whole result is empty, even though both state names fit.
  const auto got = modelNames(model(texts({"h", "valve"}), Array()), 2, 0);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->x, (std::vector<std::string>{"h", "valve"}));
  EXPECT_TRUE(got->u.empty());
  EXPECT_FALSE(modelNames(model(texts({"h"}), Array()), 2, 0));           // too few
  EXPECT_FALSE(modelNames(model(texts({"h", "v"}), texts({})), 2, 1));     // no u names
  EXPECT_FALSE(modelNames(model(Array::scalar(1), Array()), 1, 0));       // not texts
  EXPECT_FALSE(modelNames(Array::record(), 1, 0));                        // none at all
}

}  // namespace
}  // namespace tessela::io
