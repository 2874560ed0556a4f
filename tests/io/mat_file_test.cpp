#include "io/mat_file.h"

#include <gtest/gtest.h>
#include <hdf5.h>
#include <matio.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hostapi/error.h"
#include "io/mat_layout.h"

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
      {path("absent.mat"), "S", path("absent.mat") + ": cannot be opened (No such file or directory)"},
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

using Bytes = std::vector<unsigned char>;

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

void le32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

// Replaces the first occurrence of `from` (which must be there) by `to`, of the same length.
void patch(Bytes& b, const Bytes& from, const Bytes& to) {
  const auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
  ASSERT_NE(at, b.end());
  std::copy(to.begin(), to.end(), at);
}

// The dimensions element of a 1-by-1 array (miINT32, 8 bytes, 1, 1) and the same declaring
// 2147483647-by-1.
const Bytes oneByOne = {5, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const Bytes hugeByOne = {5, 0, 0, 0, 8, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0};

// A v7 file's one compressed variable, inflated, changed by `change` and compressed again.
void patchCompressed(const std::string& path, const std::function<void(Bytes&)>& change) {
  Bytes b = fileBytes(path);
  Bytes inner(1 << 20);
  uLongf innerSize = inner.size();
  std::uint32_t packed = 0;
  std::memcpy(&packed, &b[132], 4);
  ASSERT_EQ(uncompress(inner.data(), &innerSize, &b[136], packed), Z_OK);
  inner.resize(innerSize);
  change(inner);
  Bytes repacked(compressBound(inner.size()));
  uLongf repackedSize = repacked.size();
  ASSERT_EQ(compress2(repacked.data(), &repackedSize, inner.data(), inner.size(), 6), Z_OK);
  b.resize(136);
  le32(b, 132, static_cast<std::uint32_t>(repackedSize));
  b.insert(b.end(), repacked.begin(), repacked.begin() + static_cast<std::ptrdiff_t>(repackedSize));
  writeBytes(path, b);
}

// A v7.3 file whose dataset S declares 2147483647-by-1 doubles and holds none: an HDF5 file
// with the MAT header in its 512-byte user block.
void writeHugeV73(const std::string& path) {
  const hid_t create = H5Pcreate(H5P_FILE_CREATE);
  H5Pset_userblock(create, 512);
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, create, H5P_DEFAULT);
  const hsize_t dims[2] = {1, 2147483647}, chunk[2] = {1, 1024};
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t layout = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_chunk(layout, 2, chunk);
  const hid_t set = H5Dcreate2(file, "S", H5T_NATIVE_DOUBLE, space, H5P_DEFAULT, layout, H5P_DEFAULT);
  const hid_t strType = H5Tcopy(H5T_C_S1);
  H5Tset_size(strType, 6);
  const hid_t scalar = H5Screate(H5S_SCALAR);
  const hid_t attr = H5Acreate2(set, "MATLAB_class", strType, scalar, H5P_DEFAULT, H5P_DEFAULT);
  H5Awrite(attr, strType, "double");
  for (hid_t h : {attr}) H5Aclose(h);
  H5Sclose(scalar);
  H5Tclose(strType);
  H5Dclose(set);
  H5Pclose(layout);
  H5Sclose(space);
  H5Fclose(file);
  H5Pclose(create);
  Bytes b = fileBytes(path);
  const std::string header = "MATLAB 7.3 MAT-file, written by a test";
  std::fill(b.begin(), b.begin() + 128, ' ');
  std::copy(header.begin(), header.end(), b.begin());
  b[124] = 0x00, b[125] = 0x02, b[126] = 'I', b[127] = 'M';
  writeBytes(path, b);
}

// S, a sparse 2-by-2 matrix with one entry, 7, at 0-based row `row` of column 0 (a file
// writer that does not check the index, as a damaged or hand-made file may hold).
void writeSparse(const std::string& f, mat_uint32_t row, MatVersion version) {
  mat_t* mat = Mat_CreateVer(f.c_str(), nullptr, MAT_FT_MAT5);
  mat_uint32_t ir[] = {row};
  mat_uint32_t jc[] = {0, 1, 1};
  double data[] = {7};
  mat_sparse_t sp{};
  sp.nzmax = 1, sp.ir = ir, sp.nir = 1, sp.jc = jc, sp.njc = 3, sp.ndata = 1, sp.data = data;
  std::size_t dims[] = {2, 2};
  matvar_t* v = Mat_VarCreate("S", MAT_C_SPARSE, MAT_T_DOUBLE, 2, dims, &sp, 0);
  Mat_VarWrite(mat, v, version == MatVersion::v7 ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE);
  Mat_VarFree(v);
  Mat_Close(mat);
}

Array nestedCells(int depth) {
  Array a = Array::scalar(1);
  for (int k = 0; k < depth; ++k) a = Array::cellRow({a});
  return a;
}

// Each damaged file is refused with an error naming it before matio could read past the
// data, allocate what the file declares, or hand back a struct field without a name.
TEST_F(MatFileTest, DamagedFilesAreRefusedBeforeTheyAreRead) {
  struct Case {
    std::string name, message;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"huge-v5.mat", "declares an array of 2147483647 elements but holds data for 1",
       [](const std::string& f) {
         writeMatFile(f, {{"S", Array::scalar(1)}}, MatVersion::v5);
         Bytes b = fileBytes(f);
         patch(b, oneByOne, hugeByOne);
         writeBytes(f, b);
       }},
      {"huge-v7.mat", "declares an array of 2147483647 elements but holds data for 1",
       [](const std::string& f) {
         writeMatFile(f, {{"S", Array::scalar(1)}}, MatVersion::v7);
         patchCompressed(f, [](Bytes& b) { patch(b, oneByOne, hugeByOne); });
       }},
      // 2 GB of zeros deflate to 2 MB: the tag's size is refused before anything is inflated.
      {"inflates-past-limit-v7.mat", "declares a compressed variable of 2147483656 bytes, more than "
       "the limit of 1 GiB (1073741824 bytes) that a MAT-file may inflate to",
       [](const std::string& f) {
         writeMatFile(f, {{"S", Array::scalar(1)}}, MatVersion::v7);
         patchCompressed(f, [](Bytes& b) { le32(b, 4, 0x80000000u); });
       }},
      // A variable of 1 MiB whose start is damaged and whose stream fails its check only at
      // its end: refused from its start, before the rest is inflated.
      {"damaged-start-v7.mat", "is damaged (an array has no flags)",
       [](const std::string& f) {
         writeMatFile(f, {{"S", Array::scalar(1)}}, MatVersion::v7);
         patchCompressed(f, [](Bytes& b) {
           b.assign(8 + (1 << 20), 0);
           le32(b, 0, 14), le32(b, 4, 1 << 20);
         });
         Bytes all = fileBytes(f);
         all.back() ^= 0xff;  // the stream's Adler-32 check
         writeBytes(f, all);
       }},
      {"huge-v73.mat", "declares more data than the file could hold", writeHugeV73},
      // A mutated v7.3 file on which libhdf5 itself crashes (found by the MAT reader's fuzzer).
      {"crashes-hdf5.mat", "is damaged (the HDF5 library failed on its data)",
       [](const std::string& f) {
         fs::copy_file(std::string(TESSELA_FUZZ_CORPUS) + "/mat_reader/crash-hdf5-29e526c9", f);
       }},
      {"huge-v4.mat", "declares a variable of 2147483647-by-1",
       [](const std::string& f) {
         Bytes b(20 + 2 + 8, 0);
         le32(b, 4, 2147483647), le32(b, 8, 1), le32(b, 16, 2);
         b[20] = 'S';
         writeBytes(f, b);
       }},
      // v4 sparse matrices (int32 rows i, j, value; the last row holds the dimensions): matio
      // allocates by the row count and by those dimensions (found by the MAT reader's fuzzer).
      {"sparse-no-columns-v4.mat", "a sparse variable is 872415232-by-0 (the form has 3 or 4 columns",
       [](const std::string& f) {
         Bytes b(20 + 2, 0);
         le32(b, 0, 22), le32(b, 4, 872415232), le32(b, 16, 2);
         b[20] = 'S';
         writeBytes(f, b);
       }},
      {"sparse-huge-v4.mat", "declares a sparse matrix of 1000000-by-1000000, too large",
       [](const std::string& f) {
         Bytes b(20 + 2 + 24, 0);
         le32(b, 0, 22), le32(b, 4, 2), le32(b, 8, 3), le32(b, 16, 2);
         b[20] = 'S';
         const std::uint32_t data[] = {1, 1000000, 1, 1000000, 7, 0};  // column-major
         for (int k = 0; k < 6; ++k) le32(b, 22 + 4 * static_cast<std::size_t>(k), data[k]);
         writeBytes(f, b);
       }},
      {"nameless-field.mat", "S: has a field without a name",
       [](const std::string& f) {
         Array r = Array::record();
         r.setField("abc", Array::scalar(1));
         writeMatFile(f, {{"S", r}}, MatVersion::v5);
         Bytes b = fileBytes(f);
         patch(b, {'a', 'b', 'c'}, {0, 0, 0});
         writeBytes(f, b);
       }},
      // Row index 2 of a 2-row matrix: one past its rows, where a full copy would put the
      // entry into the next column.
      {"sparse-row-past-v5.mat", "is a damaged sparse matrix (a row index past its rows)",
       [](const std::string& f) { writeSparse(f, 2, MatVersion::v5); }},
      {"sparse-row-past-v7.mat", "is a damaged sparse matrix (a row index past its rows)",
       [](const std::string& f) { writeSparse(f, 2, MatVersion::v7); }},
      {"sparse-last-entry-past-v5.mat", "is a damaged sparse matrix (a row index past its rows)",
       [](const std::string& f) { writeSparse(f, 3, MatVersion::v5); }},
      {"deep-65-v5.mat", "nests cells or structs deeper than 64 levels",
       [](const std::string& f) { writeMatFile(f, {{"S", nestedCells(maxNesting + 1)}}, MatVersion::v5); }},
      {"deep-65-v7.mat", "nests cells or structs deeper than 64 levels",
       [](const std::string& f) { writeMatFile(f, {{"S", nestedCells(maxNesting + 1)}}, MatVersion::v7); }},
      {"deep-65-v73.mat", "nests cells or structs deeper than 64 levels",
       [](const std::string& f) { writeMatFile(f, {{"S", nestedCells(maxNesting + 1)}}, MatVersion::v73); }},
      {"deep-v5.mat", "nests cells or structs deeper than 64 levels",
       [](const std::string& f) { writeMatFile(f, {{"S", nestedCells(100)}}, MatVersion::v5); }},
      {"deep-v7.mat", "nests cells or structs deeper than 64 levels",
       [](const std::string& f) { writeMatFile(f, {{"S", nestedCells(100)}}, MatVersion::v7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name);
    c.make(file);
    try {
      readMatVariable(file, "S");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind(file + ": ", 0), 0u) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
  }
  // Nesting up to the limit reads back, and so does a sparse entry in the last row.
  for (MatVersion v : {MatVersion::v5, MatVersion::v7, MatVersion::v73}) {
    writeMatFile(path("deep-ok.mat"), {{"S", nestedCells(maxNesting)}}, v);
    EXPECT_TRUE(readMatVariable(path("deep-ok.mat"), "S") == nestedCells(maxNesting));
    if (v == MatVersion::v73) continue;
    writeSparse(path("sparse-ok.mat"), 1, v);
    EXPECT_TRUE(readMatVariable(path("sparse-ok.mat"), "S") == numbers(2, 2, {0, 7, 0, 0}));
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
