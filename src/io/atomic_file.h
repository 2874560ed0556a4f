// Replacing a file only by a complete one: the content is written to a temporary file in the
// same directory and renamed over the target, so a reader sees the old file or the new one.
#pragma once

#include <functional>
#include <string>

namespace tessela::io {

// Calls `write` with the path of a fresh temporary file next to `path`, then renames it to
// `path` with the permissions of the file it replaces. When `write` throws, the temporary file
// is removed and `path` is left as it was. A `path` that exists but is not a regular file (a
// FIFO, a device, a directory) is refused before anything is written.
void replaceFile(const std::string& path, const std::function<void(const std::string&)>& write);

// Refuses a `path` that exists but is not a regular file: renaming over a FIFO, a device or a
// directory would put a file where the user had something else.
void requireReplaceable(const std::string& path);

// True when both paths exist and name the same file (same device and inode, whatever the
// names: links, "./m.json" and "m.json").
bool sameFile(const std::string& a, const std::string& b);

// Removes the temporary file being written, if any; async-signal-safe, for a signal handler
// that ends the process. Only one file at a time is known to it.
void removeTemporaryFileNow() noexcept;

// Writes `content` to `path` the same way.
void replaceFileWithText(const std::string& path, const std::string& content);

}  // namespace tessela::io
