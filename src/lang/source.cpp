/*
 * Indexes where each line starts once, at construction, so that an error can quote its line;
 * fail() throws what describe() composes from lineText().
 */
#include "lang/source.h"

namespace tessela::lang {

Source::Source(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {
  lineStarts_.push_back(0);
  // A start follows each newline, so "a\nb" gives 0 and 2, and text ending in a newline has an
  // empty last line.
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n') lineStarts_.push_back(i + 1);
}

std::string Source::lineText(int line) const {
  if (line < 1 || static_cast<std::size_t>(line) > lineStarts_.size()) return "";
  const std::size_t start = lineStarts_[line - 1];
  std::size_t end = text_.find('\n', start);
  if (end == std::string::npos) end = text_.size();
  if (end > start && text_[end - 1] == '\r') --end;
  return text_.substr(start, end - start);
}

std::string Source::describe(Location at, const std::string& message) const {
  if (at.line == 0) return name_ + ": " + message;
  std::string out = name_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.col) + ": " +
                    message;
  const std::string line = lineText(at.line);
  // Tabs stay tabs under the caret so that it lines up in any terminal.
  std::string pad;
  // Column 5 gets four characters of padding; a column past the end puts the caret just after the
  // line.
  for (int i = 0; i + 1 < at.col && i < static_cast<int>(line.size()); ++i)
    pad += line[i] == '\t' ? '\t' : ' ';
  return out + "\n  " + line + "\n  " + pad + "^";
}

void Source::fail(Location at, const std::string& message) const {
  throw SourceError(describe(at, message), message, at);
}

}  // namespace tessela::lang
