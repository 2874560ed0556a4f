#include "cli/library_output.h"

#include <cstdio>

namespace tessela::cli {

namespace {
// The exploration's progress line, as the library prints it for every examined region.
constexpr const char* examiningFormat =
    "---------- Examining region %ld (PWA regions so far: %ld) ----------";
}  // namespace

LibraryOutput::LibraryOutput(std::ostream& out, std::ostream& err, bool quiet, bool progress)
    : out_(out), err_(err), quiet_(quiet), progress_(progress),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_), stream_(this) {}

LibraryOutput::~LibraryOutput() { finish(); }

void LibraryOutput::finish() {
  clearProgress();
  if (!quiet_) out_.flush();
}

LibraryOutput::int_type LibraryOutput::overflow(int_type c) {
  if (c != traits_type::eof()) take(static_cast<char>(c));
  return traits_type::not_eof(c);
}

std::streamsize LibraryOutput::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize k = 0; k < n; ++k) take(s[k]);
  return n;
}

int LibraryOutput::sync() {
  if (!quiet_) out_.flush();
  return 0;
}

void LibraryOutput::take(char c) {
  if (!quiet_) {
    clearProgress();
    out_.put(c);
  }
  if (!progress_) return;
  if (c == '\n' || c == '\r') {
    lineDone();
    line_.clear();
  } else if (line_.size() < 200) {
    line_ += c;
  }
}

void LibraryOutput::lineDone() {
  long examined = 0, found = 0;
  if (std::sscanf(line_.c_str(), examiningFormat, &examined, &found) != 2) return;
  examined_ = examined;
  found_ = found;
  drawProgress();
}

void LibraryOutput::drawProgress() {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (now - start_ < seconds(1) || now - lastDrawn_ < milliseconds(200)) return;
  lastDrawn_ = now;
  if (!quiet_) out_.flush();
  char text[120];
  std::snprintf(text, sizeof text, "\r%ld regions examined, %ld found, %.1f s elapsed\033[K", examined_,
                found_, duration<double>(now - start_).count());
  err_ << text << std::flush;
  shown_ = true;
}

void LibraryOutput::clearProgress() {
  if (!shown_) return;
  err_ << "\r\033[K" << std::flush;
  shown_ = false;
}

}  // namespace tessela::cli
