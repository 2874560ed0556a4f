// Replacing a file only by a complete one: the content is written to a temporary file in the
// same directory and renamed over the target, so a reader sees the old file or the new one.
#pragma once

#include <functional>
#include <string>

namespace tessela::io {

// Calls `write` with the path of a fresh temporary file next to `path`, then renames it to
// `path`. When `write` throws, the temporary file is removed and `path` is left as it was.
void replaceFile(const std::string& path, const std::function<void(const std::string&)>& write);

// Writes `content` to `path` the same way.
void replaceFileWithText(const std::string& path, const std::string& content);

}  // namespace tessela::io
