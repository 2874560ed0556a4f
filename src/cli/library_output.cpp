/*
 * A stream buffer that forwards the characters written to its stream to out_, or drops them when
 * quiet, while drawing a one-line progress display on err_. The two outputs take turns: show
 * flushes out_ before it draws, and take erases the drawn line before it forwards a character. The
 * flag shown_ links them, so clearing does nothing unless a line is on screen, and finish may be
 * called again by the destructor.
 */
#include "cli/library_output.h"

#include <cstdio>
#include <string_view>

namespace tessela::cli {

// lastDrawn_ copies start_, so start_ has to stay declared before it in the class.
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
  if (quiet_) return;
  clearProgress();
  out_.put(c);
}

void LibraryOutput::show(const Progress& p) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  const bool newPhase = phase_ != p.phase;
  // Nothing is drawn in the first second; after that the same phase waits 200 ms between drawings
  // and a new phase is drawn at once. Because phase_ is updated only when a line is drawn, a phase
  // first reported at 0.5 s still counts as new at 1.1 s.
  if (!progress_ || now - start_ < seconds(1) || (!newPhase && now - lastDrawn_ < milliseconds(200)))
    return;
  lastDrawn_ = now;
  phase_ = p.phase;
  const double elapsed = duration<double>(now - start_).count();
  if (!quiet_) out_.flush();
  char text[160];
  if (std::string_view(p.phase) == "exploring")
    std::snprintf(text, sizeof text,
                  "\rexploring: %ld regions found, %ld pieces pending, %ld examined, %.1f s\033[K",
                  p.regions, p.pending, p.examined, elapsed);
  else if (std::string_view(p.phase) == "merging")
    std::snprintf(text, sizeof text, "\rmerging: %ld regions, %ld left to compare, %.1f s\033[K",
                  p.regions, p.pending, elapsed);
  else
    std::snprintf(text, sizeof text, "\r%s: %ld regions, %.1f s\033[K", p.phase, p.regions,
                  elapsed);
  err_ << text << std::flush;
  shown_ = true;
}

void LibraryOutput::clearProgress() {
  if (!shown_) return;
  err_ << "\r\033[K" << std::flush;
  shown_ = false;
}

}  // namespace tessela::cli
