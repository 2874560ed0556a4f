#include "io/mat_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hostapi/error.h"

namespace tessela::io {
namespace {

namespace fs = std::filesystem;

Array numbers(std::size_t rows, std::size_t cols, std::vector<double> columnMajor) {
  Matrix m(static_cast<Index>(rows), static_cast<Index>(cols));
  std::copy(columnMajor.begin(), columnMajor.end(), m.data());
  return Array::matrix(m);
}

// A record with every shape the model and result files carry.
Array sampleRecord() {
  Array r = Array::record();
  r.setField("n", Array::scalar(2));
  r.setField("zero", Array());
  r.setField("twoByZero", numbers(2, 0, {}));
  r.setField("zeroByThree", numbers(0, 3, {}));
  r.setField("M", numbers(2, 3, {1, 2, 3, 4, 5, 6.25}));
  r.setField("column", numbers(3, 1, {0.1, -1e-300, 1e300}));
  r.setField("flags", Array::logicalMatrix(1, 3, {1, 0, 1}));
  r.setField("name", Array::text("tank \xce\xb4 \xe2\x89\xa4 1"));
  r.setField("cells", Array::cellRow({numbers(1, 2, {7, 8}), numbers(0, 1, {}), Array()}));
  Array inner = Array::recordArray(1, 2, {"a"});
  inner.setField("a", Array::scalar(1), 0);
  inner.setField("a", Array::text("b"), 1);
  r.setField("inner", inner);
  return r;
}

class MatFileTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("tessela_mat_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

class MatRoundTrip : public MatFileTest, public ::testing::WithParamInterface<MatVersion> {};

TEST_P(MatRoundTrip, KeepsEveryShapeAndValue) {
  const std::string file = path("r.mat");
  const Array r = sampleRecord();
  writeMatFile(file, {{"S", r}, {"count", Array::scalar(5)}}, GetParam());
  const Array back = readMatVariable(file, "S");
  ASSERT_TRUE(back.isStruct());
  EXPECT_EQ(back.fieldNames(), r.fieldNames());
  for (const std::string& f : r.fieldNames()) {
    SCOPED_TRACE(f);
    EXPECT_EQ(back.field(f).rows(), r.field(f).rows());
    EXPECT_EQ(back.field(f).cols(), r.field(f).cols());
    EXPECT_TRUE(back.field(f) == r.field(f)) << back.field(f).describe();
  }
  const std::vector<MatVariableInfo> vars = listMatVariables(file);
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[0].name, "S");
  EXPECT_TRUE(vars[0].isStruct);
  EXPECT_EQ(vars[1].name, "count");
  EXPECT_FALSE(vars[1].isStruct);
}

INSTANTIATE_TEST_SUITE_P(Versions, MatRoundTrip,
                         ::testing::Values(MatVersion::v5, MatVersion::v7, MatVersion::v73),
                         [](const auto& param) {
                           return std::string(param.param == MatVersion::v5   ? "v5"
                                              : param.param == MatVersion::v7 ? "v7"
                                                                             : "v73");
                         });

TEST_F(MatFileTest, UnreadableFilesNameTheFileAndTheProblem) {
  const std::string text = path("text.mat");
  std::ofstream(text) << "not a MAT-file at all, just some text that is long enough for a header";
  const std::string good = path("good.mat");
  writeMatFile(good, {{"S", sampleRecord()}}, MatVersion::v5);
  // A cut file of every version; matio alone would read a cut v5 or v7 file as partial data.
  std::vector<std::string> cuts;
  for (MatVersion v : {MatVersion::v5, MatVersion::v7, MatVersion::v73}) {
    const std::string full = path("full" + std::to_string(cuts.size()) + ".mat");
    writeMatFile(full, {{"S", sampleRecord()}, {"T", sampleRecord()}}, v);
    cuts.push_back(path("cut" + std::to_string(cuts.size()) + ".mat"));
    fs::copy_file(full, cuts.back());
    fs::resize_file(cuts.back(), fs::file_size(full) * 2 / 3);
  }
  // A v7.3 file with bytes overwritten inside its HDF5 data: HDF5's error stack must come back
  // as one line.
  const std::string damaged = path("damaged73.mat");
  writeMatFile(damaged, {{"S", sampleRecord()}}, MatVersion::v73);
  {
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<std::streamoff>(fs::file_size(damaged));
    f.seekp(size / 2);
    for (std::streamoff k = size / 2; k < size; ++k) f.put('\xff');
  }

  struct Case {
    std::string file, var, message;
  };
  const Case cases[] = {
      {path("absent.mat"), "S", path("absent.mat") + ": cannot be read as a MAT-file"},
      {text, "S", text + ": cannot be read as a MAT-file"},
      {good, "Q", good + ": has no variable 'Q'"},
      {cuts[0], "S", cuts[0] + ": is truncated"},
      {cuts[1], "S", cuts[1] + ": is truncated"},
      {cuts[2], "S", cuts[2] + ": is truncated"},
      {damaged, "S", damaged + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      readMatVariable(c.file, c.var);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
}

#ifdef TESSELA_OCTAVE_CLI
// Octave writes what users have: sparse and integer matrices, empty shapes, v6 and v7 files.
TEST_F(MatFileTest, ReadsWhatOctaveWrites) {
  for (const char* format : {"-v6", "-v7"}) {
    SCOPED_TRACE(format);
    const std::string file = path("octave.mat");
    const std::string script = "S.E = sparse([1 0; 0 2.5]); S.n = int32(3); S.Z = zeros(2, 0); "
                               "S.t = 'ab'; S.c = {1, zeros(0, 2)}; S.b = true; save('" +
                               std::string(format) + "', '" + file + "', 'S')";
    ASSERT_EQ(std::system((std::string(TESSELA_OCTAVE_CLI) + " --quiet --no-gui --eval \"" + script + "\"").c_str()), 0);
    const Array S = readMatVariable(file, "S");
    EXPECT_TRUE(S.field("E") == numbers(2, 2, {1, 0, 0, 2.5}));
    EXPECT_TRUE(S.field("n") == Array::scalar(3));
    EXPECT_EQ(S.field("Z").rows(), 2u);
    EXPECT_EQ(S.field("Z").cols(), 0u);
    EXPECT_EQ(S.field("t").textValue(), "ab");
    ASSERT_TRUE(S.field("c").isCell());
    EXPECT_EQ(S.field("c").cellAt(1).cols(), 2u);
    EXPECT_TRUE(S.field("b").isLogical());
  }
}

// And Octave loads what this writer writes, shapes included (v7.3 cells are beyond Octave).
TEST_F(MatFileTest, OctaveReadsWhatThisWriterWrites) {
  for (MatVersion v : {MatVersion::v5, MatVersion::v7}) {
    const std::string file = path("ours.mat");
    writeMatFile(file, {{"S", sampleRecord()}}, v);
    const std::string script =
        "load('" + file + "'); assert(size(S.twoByZero), [2 0]); assert(size(S.zeroByThree), [0 3]); "
        "assert(S.M, [1 3 5; 2 4 6.25]); assert(iscell(S.cells) && isequal(size(S.cells), [1 3])); "
        "assert(size(S.cells{2}), [0 1]); assert(islogical(S.flags)); assert(S.name(1:5), 'tank '); "
        "assert(S.inner(2).a, 'b');";
    EXPECT_EQ(std::system((std::string(TESSELA_OCTAVE_CLI) + " --quiet --no-gui --eval \"" + script + "\"").c_str()), 0);
  }
}
#endif

}  // namespace
}  // namespace tessela::io
