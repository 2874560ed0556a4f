// Where the tool sends the library's command-window text: to stdout, or nowhere with --quiet.
// On a terminal it also keeps a progress line on stderr (the phase, regions found, pieces
// pending, elapsed time) once a conversion has run for a second; redirected output never sees
// it.
#pragma once

#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>

#include "tessela/progress.h"

namespace tessela::cli {

class LibraryOutput : public std::streambuf {
 public:
  // `progress`: draw the progress line (the caller decides whether stderr is a terminal).
  LibraryOutput(std::ostream& out, std::ostream& err, bool quiet, bool progress);
  ~LibraryOutput() override;
  LibraryOutput(const LibraryOutput&) = delete;
  LibraryOutput& operator=(const LibraryOutput&) = delete;

  std::ostream& stream() { return stream_; }
  // Draws the progress line for `p` (the host's progress callback, and the tool's own phases).
  void show(const Progress& p);
  // Removes the progress line, if one is shown.
  void finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void take(char c);
  void clearProgress();

  std::ostream& out_;
  std::ostream& err_;
  bool quiet_, progress_, shown_ = false;
  std::chrono::steady_clock::time_point start_, lastDrawn_;
  std::string phase_;
  std::ostream stream_;
};

}  // namespace tessela::cli
