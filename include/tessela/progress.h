// What a long conversion is doing, as its progress callback sees it (ConvertOptions::progress,
// the Python keyword progress=, the tool's progress line). The callback runs on the calling
// thread at most every 0.1 s, and once at the start of each phase.
#pragma once

namespace tessela {

struct Progress {
  const char* phase = "exploring";  // "exploring", "merging" or "writing"
  long regions = 0;   // PWA regions so far (while merging: regions before the pass)
  long pending = 0;   // pieces waiting to be examined (while merging: regions left to compare)
  long examined = 0;  // pieces examined so far (the global REGiter)
  double elapsed = 0;  // seconds since the call began
};

}  // namespace tessela
