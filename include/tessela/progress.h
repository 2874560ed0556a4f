// What a long conversion is doing, as its progress callback sees it (ConvertOptions::progress,
// the Python keyword progress=, the tool's progress line). The callback runs on the calling
// thread at most every 0.1 s, and once at the start of each phase.
#pragma once

namespace tessela {

// The phases in their order: "exploring", "closing gaps" (option gaps = "close"), "merging"
// (greedy, then the optimal merge's search), "bound rows" (option bounds), "building the
// record"; the tool adds "writing".
struct Progress {
  const char* phase = "exploring";
  long regions = 0;   // PWA regions so far (while merging: regions before the pass)
  // Pieces waiting to be examined; while closing gaps or merging greedily: regions left to
  // look at; in the optimal merge's search: groups of regions left; 0 in the other phases.
  long pending = 0;
  long examined = 0;  // pieces examined so far (the global REGiter)
  double elapsed = 0;  // seconds since the call began
};

}  // namespace tessela
