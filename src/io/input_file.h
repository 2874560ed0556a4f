// What the readers take in: regular files of bounded size. A device or FIFO (/dev/zero, a
// pipe) has no end a reader could rely on, and a file beyond the limit would need more memory
// than any model or result should.
#pragma once

#include <cstdint>
#include <string>

namespace tessela::io {

// The largest model or result file read, and the most a MAT-file may inflate to (1 GiB).
inline constexpr std::uint64_t maxInputBytes = std::uint64_t{1} << 30;

// "1 GiB (1073741824 bytes)": the limit as messages give it.
std::string inputLimitText();

// What a file of mode `mode` (st_mode) is, as messages say it: "a FIFO (named pipe)" ...
std::string fileKind(unsigned mode);

// The size of `path` after checking that it is a regular file of at most maxInputBytes;
// anything else is a tessela::Error naming the file and what it is.
std::uint64_t requireInputFile(const std::string& path);

// The whole content of `path`, checked as above and read no further than its checked size.
std::string readInputFile(const std::string& path);

}  // namespace tessela::io
