// v7.3 MAT-files are HDF5 files, and the HDF5 library crashes or loops on some damaged ones.
// A child process reads such a file first; only when it came through does the caller read it.
#include <hdf5.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hostapi/error.h"
#include "io/input_file.h"
#include "io/mat_layout.h"

namespace tessela::io {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
  throw Error(path + ": " + problem);
}

// The file must end where the HDF5 superblock after the 512-byte MAT header says it does
// (version 0/1 and 2/3 superblocks place that address differently).
void requireComplete(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(in.tellg());
  unsigned char sb[64] = {};
  in.seekg(512);
  in.read(reinterpret_cast<char*>(sb), sizeof sb);
  if (in.gcount() < 48 || sb[1] != 'H' || sb[2] != 'D' || sb[3] != 'F')
    fail(path, "is truncated or damaged (no HDF5 superblock after the MAT header)");
  const int version = sb[8];
  const int offsetSize = version <= 1 ? sb[13] : sb[9];
  const int eofAt = version == 0 ? 24 + 2 * offsetSize : version == 1 ? 28 + 2 * offsetSize : 12 + 2 * offsetSize;
  if (offsetSize != 4 && offsetSize != 8) return;
  std::uint64_t eof = 0;
  for (int k = offsetSize - 1; k >= 0; --k) eof = eof << 8 | sb[eofAt + k];
  if (eof > size)
    fail(path, "is truncated (its HDF5 data ends at byte " + std::to_string(eof) + ", the file has " +
                   std::to_string(size) + ")");
}

struct Census {
  std::uint64_t limit = 0;
  std::string largest;  // the first dataset above the limit, described
};

herr_t visitObject(hid_t parent, const char* name, const H5O_info_t* info, void* data) {
  auto* census = static_cast<Census*>(data);
  if (info->type != H5O_TYPE_DATASET) return 0;
  const hid_t set = H5Dopen2(parent, name, H5P_DEFAULT);
  if (set < 0) return 0;
  const hid_t space = H5Dget_space(set);
  const hid_t type = H5Dget_type(set);
  const hssize_t points = space < 0 ? 0 : H5Sget_simple_extent_npoints(space);
  const std::size_t size = type < 0 ? 0 : H5Tget_size(type);
  if (type >= 0) H5Tclose(type);
  if (space >= 0) H5Sclose(space);
  H5Dclose(set);
  if (points > 0 && static_cast<long double>(points) * size > census->limit) {
    census->largest = std::string("its dataset '") + name + "' declares " + std::to_string(points) +
                      " elements";
    return 1;
  }
  return 0;
}

// In the child: the datasets' declared sizes, then the whole read. Returns a refusal, or ""
// when the caller may read the file (errors of the read itself are the caller's to report).
std::string probe(const std::string& path, const std::function<void()>& readWhole) {
  Census census;
  // Deflate shrinks data at most about 1032-fold; nothing may inflate beyond the readers' limit.
  census.limit = std::min<std::uint64_t>(1100 * std::filesystem::file_size(path) + 4096, maxInputBytes);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file >= 0) {
    H5Ovisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, visitObject, &census);
    H5Fclose(file);
  }
  if (!census.largest.empty()) return "declares more data than the file could hold (" + census.largest + ")";
  try {
    readWhole();
  } catch (const Error&) {
  }
  return "";
}

}  // namespace

void silenceHdf5() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

void requireSoundV73(const std::string& path, const std::function<void()>& readWhole) {
  requireComplete(path);
  int channel[2];
  if (pipe(channel) != 0) fail(path, "cannot be checked (no pipe)");
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    fail(path, "cannot be checked (no process)");
  }
  if (child == 0) {
    close(channel[0]);
    // Die of the signal: a crash handler of the parent (a sanitizer's, a fuzzer's) must not
    // report what the parent is about to refuse.
    for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) signal(sig, SIG_DFL);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    silenceHdf5();
    const std::string refusal = probe(path, readWhole);
    if (!refusal.empty() && write(channel[1], refusal.data(), refusal.size()) < 0) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(channel[0]);
    fail(path, "is damaged (reading its HDF5 data did not finish within 30 s)");
  }
  std::string refusal;
  char buffer[512];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) refusal.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  if (!refusal.empty()) fail(path, refusal);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    fail(path, "is damaged (the HDF5 library failed on its data)");
}

}  // namespace tessela::io
