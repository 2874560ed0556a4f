#include "io/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "hostapi/error.h"

namespace tessela::io {

namespace {

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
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
  }
  ~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }

  void renameTo(const std::string& target) {
    // mkstemp makes the file private; give it the permissions a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(path_.c_str(), 0666 & ~mask);
    if (std::rename(path_.c_str(), target.c_str()) != 0)
      throw Error(target + ": cannot be replaced (" + std::strerror(errno) + ")");
    path_.clear();
  }

 private:
  std::string path_;
};

}  // namespace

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
