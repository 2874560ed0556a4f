#include "io/mat_layout.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <string>

#include "hostapi/context.h"
#include "hostapi/error.h"
#include "io/input_file.h"

namespace tessela::io {

namespace {

using Bytes = std::string;

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
  throw Error(path + ": " + problem);
}

std::uint32_t word(const Bytes& b, std::size_t at, bool swapped) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[k])); };
  const std::uint32_t b0 = byte(at), b1 = byte(at + 1), b2 = byte(at + 2), b3 = byte(at + 3);
  return swapped ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
}

// v5 data types (miINT8 ...) and the bytes of one element of each; 0 for the others.
enum : std::uint32_t { miINT32 = 5, miUINT32 = 6, miMATRIX = 14, miCOMPRESSED = 15 };
std::uint64_t elementSize(std::uint32_t type) {
  switch (type) {
    case 1: case 2: case 16: return 1;        // miINT8, miUINT8, miUTF8
    case 3: case 4: case 17: return 2;        // miINT16, miUINT16, miUTF16
    case 5: case 6: case 7: case 18: return 4;  // miINT32, miUINT32, miSINGLE, miUTF32
    case 9: case 12: case 13: return 8;       // miDOUBLE, miINT64, miUINT64
    default: return 0;
  }
}

// One data element: its type and where its data lies in the buffer.
struct Element {
  std::uint32_t type = 0;
  std::uint64_t begin = 0, end = 0;  // data
  std::uint64_t next = 0;            // where the element after it starts
};

// Thrown by a walk of the start of an inflated variable where it reaches the end of that start.
struct EndOfStart {};

// Walks the elements of one v5 buffer (the file, or an inflated variable) and refuses every
// size that points past the data the buffer holds. The buffer may hold only the start of the
// data (the limits given then reach past it): a walk that gets there throws EndOfStart.
class V5Walker {
 public:
  V5Walker(const std::string& path, const Bytes& bytes, bool swapped)
      : path_(path), b_(bytes), swapped_(swapped) {}

  // The element at `at`, which must end by `limit`. Small elements keep up to 4 bytes of
  // data in their tag; the others are padded to 8 bytes (the padding may be cut at the end).
  Element element(std::uint64_t at, std::uint64_t limit) const {
    if (at + 8 > limit) damaged("an element header lies past the end of its data");
    Element e;
    const std::uint32_t first = read(at);
    if (first >> 16 != 0) {
      e.type = first & 0xffff;
      e.begin = at + 4;
      e.end = e.begin + (first >> 16);
      e.next = at + 8;
      if (first >> 16 > 4) damaged("a small element declares more than 4 bytes");
      return e;
    }
    e.type = first;
    e.begin = at + 8;
    e.end = e.begin + read(at + 4);
    if (e.end > limit)
      damaged("an element declares " + std::to_string(e.end - e.begin) + " bytes, more than " +
              std::to_string(limit - e.begin) + " left");
    e.next = std::min(limit, e.type == miCOMPRESSED ? e.end : e.begin + (e.end - e.begin + 7) / 8 * 8);
    return e;
  }

  // An miMATRIX element's content from `at` to `end`: flags, dimensions, name, then the data
  // of its class, nested cells and structs included.
  void matrix(std::uint64_t at, std::uint64_t end, int depth) const {
    if (at == end) return;  // an empty element stands for an empty matrix
    if (depth > maxNesting)
      fail(path_, "nests cells or structs deeper than " + std::to_string(maxNesting) + " levels");
    const Element flags = element(at, end);
    if (flags.type != miUINT32 || flags.end - flags.begin != 8) damaged("an array has no flags");
    const std::uint32_t flagWord = read(flags.begin);
    const std::uint32_t cls = flagWord & 0xff;
    const bool complex = (flagWord & 0x800) != 0;
    const Element dims = element(flags.next, end);
    if (dims.type != miINT32 || (dims.end - dims.begin) % 4 != 0 || dims.end - dims.begin < 8)
      damaged("an array has no dimensions");
    std::uint64_t count = 1;
    for (std::uint64_t p = dims.begin; p < dims.end; p += 4) {
      const auto d = static_cast<std::int32_t>(read(p));
      if (d < 0) damaged("an array has a negative dimension");
      // Beyond 2^40 elements nothing fits in a file; stop before the product overflows.
      count = std::min<std::uint64_t>(count * static_cast<std::uint64_t>(d), std::uint64_t{1} << 40);
    }
    const Element name = element(dims.next, end);
    std::uint64_t at2 = name.next;
    switch (cls) {
      case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
        at2 = numbers(at2, end, count);
        if (complex) numbers(at2, end, count);
        return;
      case 1:  // cell
        for (std::uint64_t k = 0; k < count; ++k) at2 = child(at2, end, depth);
        return;
      case 3:  // object: a class name, then the fields of a struct
        at2 = element(at2, end).next;
        [[fallthrough]];
      case 2: {  // struct
        const Element length = element(at2, end);
        const Element names = element(length.next, end);
        if (length.type != miINT32 || length.end - length.begin != 4)
          damaged("a struct has no field name length");
        const std::uint64_t each = read(length.begin);
        const std::uint64_t bytes = names.end - names.begin;
        if ((each == 0 && bytes != 0) || (each != 0 && bytes % each != 0))
          damaged("the field names of a struct do not match their length");
        const std::uint64_t fields = each == 0 ? 0 : bytes / each;
        at2 = names.next;
        for (std::uint64_t k = 0; k < count * fields; ++k) at2 = child(at2, end, depth);
        return;
      }
      default:  // sparse and the classes this reader refuses later: matio reads their data by tag
        return;
    }
  }

  [[noreturn]] void damaged(const std::string& what) const { fail(path_, "is damaged (" + what + ")"); }

 private:
  std::uint32_t read(std::uint64_t at) const {
    if (at + 4 > b_.size()) throw EndOfStart{};
    return word(b_, at, swapped_);
  }

  // A numeric data element that must hold `count` elements; returns where the next one starts.
  std::uint64_t numbers(std::uint64_t at, std::uint64_t end, std::uint64_t count) const {
    if (count == 0 && at >= end) return at;
    const Element data = element(at, end);
    const std::uint64_t size = elementSize(data.type);
    if (size == 0) damaged("an array holds numbers of an unknown type");
    if ((data.end - data.begin) / size < count)
      fail(path_, "declares an array of " + std::to_string(count) + " elements but holds data for " +
                      std::to_string((data.end - data.begin) / size));
    return data.next;
  }

  std::uint64_t child(std::uint64_t at, std::uint64_t end, int depth) const {
    const Element e = element(at, end);
    if (e.type != miMATRIX) damaged("an element of a cell or struct is not an array");
    matrix(e.begin, e.end, depth + 1);
    return e.next;
  }

  const std::string& path_;
  const Bytes& b_;
  bool swapped_;
};

// The start of the variable inside an miCOMPRESSED element: at most `most` bytes, and no
// further than the size its own tag declares (`declared`, tag included). A variable declaring
// more than `budget`, what the file may still inflate to, is refused before it is inflated.
struct Inflated {
  Bytes bytes;
  std::uint64_t declared = 0;
};

Inflated inflateElement(const std::string& path, const Bytes& b, const Element& e, bool swapped,
                        std::uint64_t budget, std::uint64_t most) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) fail(path, "cannot be inflated (zlib failed to start)");
  Inflated out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data() + e.begin));
  z.avail_in = static_cast<uInt>(e.end - e.begin);
  std::uint64_t wanted = 8;  // the tag first, then what it declares
  out.declared = 8;
  bool tagRead = false;
  int status = Z_OK;
  while (status == Z_OK && out.bytes.size() < wanted) {
    char chunk[16384];
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = static_cast<uInt>(std::min<std::uint64_t>(sizeof chunk, wanted - out.bytes.size()));
    const uInt room = z.avail_out;
    status = inflate(&z, Z_NO_FLUSH);
    out.bytes.append(chunk, room - z.avail_out);
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // cut stream: the walk judges the rest
    if (!tagRead && out.bytes.size() >= 8) {
      tagRead = true;
      const std::uint32_t first = word(out.bytes, 0, swapped);
      out.declared = first >> 16 != 0 ? 8 : 8 + std::uint64_t{word(out.bytes, 4, swapped)};
      if (out.declared > budget) {
        inflateEnd(&z);
        fail(path, "declares a compressed variable of " + std::to_string(out.declared) +
                       " bytes, more than the limit of " + inputLimitText() +
                       " that a MAT-file may inflate to");
      }
      wanted = std::min(out.declared, most);
    }
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK)
    fail(path, "is damaged (a compressed variable does not inflate)");
  return out;
}

// Walks an inflated variable (tag at 0) whose declared end is `end`.
void walkVariable(const V5Walker& variable, std::uint64_t end) {
  const Element m = variable.element(0, end);
  if (m.type == miMATRIX) variable.matrix(m.begin, m.end, 0);
}

}  // namespace

void requireSoundV5(const std::string& path) {
  const Bytes b = readInputFile(path);
  std::uint64_t budget = maxInputBytes;
  if (b.size() < 128) fail(path, "is truncated (it ends inside the MAT-file header)");
  const bool swapped = b[126] == 'M' && b[127] == 'I';
  const V5Walker file(path, b, swapped);
  std::uint64_t pos = 128;
  while (pos < b.size()) {
    if (pos + 8 > b.size()) fail(path, "is truncated (it ends inside the header of a variable)");
    const std::uint32_t type = word(b, pos, swapped);
    std::uint64_t bytes = word(b, pos + 4, swapped);
    if (type != miCOMPRESSED) bytes = (bytes + 7) / 8 * 8;
    if (pos + 8 + bytes > b.size())
      fail(path, "is truncated (a variable needs " + std::to_string(pos + 8 + bytes) +
                     " bytes, the file has " + std::to_string(b.size()) + ")");
    const Element e = file.element(pos, b.size());
    if (e.type == miMATRIX) file.matrix(e.begin, e.end, 0);
    if (e.type == miCOMPRESSED) {
      // Its first 64 KiB first: a variable damaged there is refused before gigabytes of it
      // are inflated.
      Inflated inner = inflateElement(path, b, e, swapped, budget, 1 << 16);
      if (inner.bytes.size() < inner.declared) {
        try {
          walkVariable(V5Walker(path, inner.bytes, swapped), inner.declared);
        } catch (const EndOfStart&) {
        }
        inner = inflateElement(path, b, e, swapped, budget, inner.declared);
      }
      budget -= std::min<std::uint64_t>(budget, inner.bytes.size());
      walkVariable(V5Walker(path, inner.bytes, swapped), inner.bytes.size());
    }
    pos += 8 + bytes;
  }
}

namespace {

// The version word of a v5-style header, 0 when the file has none.
unsigned headerVersion(const std::string& path) {
  unsigned char header[128] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() != 128) return 0;
  if (header[126] == 'I' && header[127] == 'M') return header[125] << 8 | header[124];
  if (header[126] == 'M' && header[127] == 'I') return header[124] << 8 | header[125];
  return 0;
}

}  // namespace

bool hasV5Header(const std::string& path) { return headerVersion(path) != 0; }

bool hasV73Header(const std::string& path) { return headerVersion(path) == 0x0200; }

namespace {

// The number of v4 precision `precision` (0 double, 1 single, 2 int32, 3 int16, 4 uint16,
// 5 uint8) stored at `at`.
double v4Number(const Bytes& b, std::uint64_t at, std::uint32_t precision, bool swapped) {
  const int sizes[] = {8, 4, 4, 2, 2, 1};
  const int n = sizes[precision];
  std::uint64_t raw = 0;
  for (int k = 0; k < n; ++k)
    raw |= std::uint64_t{static_cast<unsigned char>(b[at + static_cast<std::uint64_t>(swapped ? n - 1 - k : k)])} << (8 * k);
  switch (precision) {
    case 0: return std::bit_cast<double>(raw);
    case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(raw));
    case 2: return static_cast<std::int32_t>(raw);
    case 3: return static_cast<std::int16_t>(raw);
    case 4: return static_cast<std::uint16_t>(raw);
    default: return static_cast<std::uint8_t>(raw);
  }
}

}  // namespace

std::string v4LayoutProblem(const std::string& path) {
  const Bytes b = readInputFile(path);
  std::uint64_t pos = 0;
  while (pos < b.size()) {
    if (pos + 20 > b.size()) return "it ends inside the header of a variable";
    // The thousands digit of the type tells the byte order: 0 little-endian, 1 big-endian.
    bool swapped = false;
    std::uint32_t type = word(b, pos, false);
    if (type > 9999) {
      swapped = true;
      type = word(b, pos, true);
    }
    const std::uint32_t precision = type / 10 % 10;
    const std::uint64_t sizes[] = {8, 4, 4, 2, 2, 1};
    if (type > 9999 || type / 100 % 10 != 0 || precision > 5) return "a variable of an unknown type";
    const auto rows = static_cast<std::int32_t>(word(b, pos + 4, swapped));
    const auto cols = static_cast<std::int32_t>(word(b, pos + 8, swapped));
    const bool imaginary = word(b, pos + 12, swapped) != 0;
    const std::uint64_t nameLength = word(b, pos + 16, swapped);
    if (rows < 0 || cols < 0) return "a variable has a negative dimension";
    const std::uint64_t data = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols) *
                               sizes[precision] * (imaginary ? 2 : 1);
    const std::uint64_t next = pos + 20 + nameLength + data;
    if (next > b.size())
      return "it declares a variable of " + std::to_string(rows) + "-by-" + std::to_string(cols) +
             " with a name of " + std::to_string(nameLength) + " bytes that needs " +
             std::to_string(next) + " bytes, the file has " + std::to_string(b.size());
    // A sparse matrix is stored as rows (i, j, value, imaginary part) whose last one holds its
    // dimensions; the reader allocates by its row count and these dimensions.
    if (type % 10 == 2 && (rows < 1 || (cols != 3 && cols != 4)))
      return "a sparse variable is " + std::to_string(rows) + "-by-" + std::to_string(cols) +
             " (the form has 3 or 4 columns and a row of dimensions)";
    if (type % 10 == 2) {
      const std::uint64_t data0 = pos + 20 + nameLength, last = static_cast<std::uint64_t>(rows) - 1;
      const double m = v4Number(b, data0 + last * sizes[precision], precision, swapped);
      const double n = v4Number(b, data0 + (last + static_cast<std::uint64_t>(rows)) * sizes[precision], precision, swapped);
      if (!(m >= 0 && n >= 0 && m * n <= static_cast<double>(maxSparseElements) && n <= static_cast<double>(maxSparseElements)))
        return "it declares a sparse matrix of " + numberText(m) + "-by-" + numberText(n) +
               ", too large to read as a full one";
    }
    pos = next;
  }
  return "";
}

}  // namespace tessela::io
