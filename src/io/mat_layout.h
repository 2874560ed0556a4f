// Checks of a MAT-file's layout made before matio reads it. matio trusts the sizes a file
// declares, so a damaged file could make it read past the data it holds, allocate far more
// memory than the file could ever fill, or (v7.3) crash inside the HDF5 library. Every check
// throws a tessela::Error whose message starts with the path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tessela::io {

// Deepest nesting of cells and structs read from a file (deeper ones would run the recursive
// readers out of stack).
inline constexpr int maxNesting = 64;

// The most elements a sparse matrix may have in its full form (the form it is read in), so
// that it fits in memory whatever the file holds.
inline constexpr std::uint64_t maxSparseElements = std::uint64_t{1} << 27;

// True when the file starts with the 128-byte header of a v5, v7 or v7.3 file; matio reads
// any other file as v4 and allocates what its first variable declares while opening it.
bool hasV5Header(const std::string& path);

// True when that header is the one of a v7.3 file (version 0x0200): an HDF5 file follows.
bool hasV73Header(const std::string& path);

// v4: every variable's data lies inside the file; "" when it does, else the problem.
std::string v4LayoutProblem(const std::string& path);

// v5 and v7: the elements end where the file ends, compressed ones inflate, and every array
// holds the data its dimensions declare (nested cells and structs included).
void requireSoundV5(const std::string& path);

// v7.3: the file ends where its HDF5 superblock says, then a separate process reads it whole
// first; a crash or hang of the HDF5 library there refuses the file instead of killing the
// caller. Datasets may not declare more data than a compressed file of this size could hold.
// `readWhole` is the caller's complete read of the file; its errors are the caller's to report.
void requireSoundV73(const std::string& path, const std::function<void()>& readWhole);

// Keeps the HDF5 library from printing its error stack: the readers report errors themselves.
void silenceHdf5();

}  // namespace tessela::io
