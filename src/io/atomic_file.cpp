#include "io/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "hostapi/error.h"
#include "io/input_file.h"

namespace tessela::io {

namespace {

// The permissions the written file gets: those of the file it replaces, else those of a new
// file.
mode_t targetMode(const std::string& target) {
  requireReplaceable(target);
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The temporary file being written, for removeTemporaryFileNow: the path is written while the
// slot is claimed (busy) and read by the handler only once it is published.
char signalPath[4096];
std::atomic<int> signalSlot{0};  // 0 free, 1 busy, 2 published
constexpr int slotFree = 0, slotBusy = 1, slotPublished = 2;

bool publishForSignals(const std::string& path) {
  int expected = slotFree;
  if (path.size() >= sizeof signalPath || !signalSlot.compare_exchange_strong(expected, slotBusy))
    return false;
  std::memcpy(signalPath, path.c_str(), path.size() + 1);
  signalSlot = slotPublished;
  return true;
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : mode_(targetMode(target)) {
    const std::filesystem::path p(target);
    const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : ".";
    std::string pattern = (dir / ("." + p.filename().string() + ".tmpXXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
      throw Error(target + ": cannot create a file in '" + dir.string() + "' (" +
                  std::strerror(errno) + ")");
    close(fd);
    path_ = buffer.data();
    published_ = publishForSignals(path_);
  }
  ~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
    // After the rename the published name no longer exists, so a signal in between is harmless.
    if (published_) signalSlot = slotFree;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }

  void renameTo(const std::string& target) {
    // mkstemp makes the file private.
    chmod(path_.c_str(), mode_);
    if (std::rename(path_.c_str(), target.c_str()) != 0)
      throw Error(target + ": cannot be replaced (" + std::strerror(errno) + ")");
    path_.clear();
  }

 private:
  mode_t mode_;
  std::string path_;
  bool published_ = false;
};

}  // namespace

void requireReplaceable(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    throw Error(path + ": is " + fileKind(info.st_mode) +
                ", not a regular file; give the name of a new or a regular file to write");
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat x {}, y {};
  return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

void removeTemporaryFileNow() noexcept {
  if (signalSlot.load() == slotPublished) unlink(signalPath);
}

void replaceFile(const std::string& path, const std::function<void(const std::string&)>& write) {
  TemporaryFile tmp(path);
  write(tmp.path());
  tmp.renameTo(path);
}

void replaceFileWithText(const std::string& path, const std::string& content) {
  replaceFile(path, [&](const std::string& tmp) {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << content;
    f.close();
    if (!f) throw Error(path + ": writing failed (" + std::strerror(errno) + ")");
  });
}

}  // namespace tessela::io
