// tessela's C++ API: convert an MLD system into a PWA system without Octave or MATLAB.
//
//   tessela::MldSystem S = ...;                   // or tessela::mldFromArray(record)
//   tessela::ConvertResult r = tessela::convert(S, Vector::Constant(2, 10), Vector::Ones(1));
//   for (const tessela::PwaRegion& region : r.pwa.regions) ...
//
// For the host-value form P = tessela(S, xmax, umax, options) with its globals, use
// tessela::gateway::callTessela with a tessela::EmbeddedHost.
#pragma once

#include <iostream>
#include <string>

#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela {

struct ConvertOptions {
  std::string solver = "matlab";  // "matlab" or "nag": LP solver code 1 or 0
  bool verbose = false;           // per-facet progress messages
  bool bounds = true;             // append the box rows to every region
  double tighteps = 1e-6;         // tolerance with which the merging compares dynamics
  std::string merge = "greedy";   // "greedy", "optimal" (fewest regions) or "none"
  double mergenodes = 100000;     // budget of the optimal merge's search: nodes, seconds
  double mergetime = 60;
  bool quiet = false;             // print nothing to `out` but the warnings
  int threads = 0;                // threads of the exploration; 0: the machine's cores, 1: none
                                  // besides the caller's. The result is the same for every count.
};

struct ConvertResult {
  PwaSystem pwa;
  double milps = 0;     // MILPiter: regions examined, one MILP each
  double lps = 0;       // LPiter
  double examined = 0;  // REGiter
};

// Converts S over the box |x| <= xmax, |u| <= umax (each one number or one per component),
// writing the command-window text and the warnings to `out`. Throws tessela::Error with the
// library's message when the conversion fails.
ConvertResult convert(const MldSystem& S, const Vector& xmax, const Vector& umax,
                      const ConvertOptions& options = {}, std::ostream& out = std::cout);

}  // namespace tessela
