// Model text with its name, and errors that point into it: "file:line:col: message", then the
// line and a caret under the column.
#pragma once

#include <string>
#include <vector>

#include "tessela/error.h"

namespace tessela::lang {

// 1-based line and column; line 0 means "no place in the text".
struct Location {
  int line = 0, col = 0;
};

class Source {
 public:
  Source(std::string name, std::string text);
  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }
  // The line without its end, "" for a line that does not exist.
  std::string lineText(int line) const;
  // The message with the place and the caret, as a SourceError shows it.
  std::string describe(Location at, const std::string& message) const;
  [[noreturn]] void fail(Location at, const std::string& message) const;

 private:
  std::string name_, text_;
  std::vector<std::size_t> lineStarts_;
};

class SourceError : public Error {
 public:
  SourceError(const std::string& full, std::string message, Location at)
      : Error(full), message_(std::move(message)), at_(at) {}
  const std::string& message() const { return message_; }
  Location at() const { return at_; }

 private:
  std::string message_;
  Location at_;
};

}  // namespace tessela::lang
