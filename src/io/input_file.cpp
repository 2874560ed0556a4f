/*
 * Checks and reads input files, turning every refusal into an Error that starts with the path.
 * Both public entry points pass their stat result through checkedSize, one from the path alone,
 * the other from the descriptor it then reads.
 */
#include "io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hostapi/error.h"

namespace tessela::io {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
  throw Error(path + ": " + problem);
}

// Refuses what `info` describes unless it is a regular file within the limit.
std::uint64_t checkedSize(const std::string& path, const struct stat& info) {
  // Directories are tested before the general case to get a message that says what to give
  // instead. A file of exactly maxInputBytes passes.
  if (S_ISDIR(info.st_mode)) fail(path, "is a directory; give a model or result file (.mat or .json)");
  if (!S_ISREG(info.st_mode))
    fail(path, "is " + fileKind(info.st_mode) +
                   ", not a regular file; the readers take model and result files only");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > maxInputBytes)
    fail(path, "has " + std::to_string(size) + " bytes, more than the limit of " + inputLimitText() +
                   " for a model or result file");
  return size;
}

// Closes the descriptor when the read is over.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

// The phrases are worded to follow "is " in a message, so each carries its own article.
std::string fileKind(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  return S_ISREG(mode) ? "a regular file" : "not a regular file";
}

std::string inputLimitText() { return "1 GiB (" + std::to_string(maxInputBytes) + " bytes)"; }

std::uint64_t requireInputFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) fail(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
  return checkedSize(path, info);
}

std::string readInputFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be refused.
  const Descriptor d{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (d.fd < 0) fail(path, std::string("cannot be opened (") + std::strerror(errno) + ")");
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the one read even if the path
  // is replaced meanwhile.
  if (fstat(d.fd, &info) != 0) fail(path, std::string("cannot be read (") + std::strerror(errno) + ")");
  const std::uint64_t size = checkedSize(path, info);
  std::string content(size, '\0');
  std::size_t got = 0;
  // read may return less than asked, so the loop continues at got. The buffer never grows: bytes
  // appended after the check are not read, and an empty file skips the loop.
  while (got < content.size()) {
    const ssize_t n = read(d.fd, content.data() + got, content.size() - got);
    // A signal that interrupts the read before any data arrives is no failure; the same read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (n == 0) break;  // shrank while being read
    got += static_cast<std::size_t>(n);
  }
  // Drops the unread zero bytes: if 100 bytes were checked and 60 arrived, the result has 60.
  content.resize(got);
  return content;
}

}  // namespace tessela::io
