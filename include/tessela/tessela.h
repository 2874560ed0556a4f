// tessela's C++ API: convert an MLD system into a PWA system without Octave or MATLAB, and
// read and write the model and result files of the tool.
//
//   tessela::MldSystem S = tessela::readModel("examples/tank_valve.json");
//   tessela::ConvertResult r = tessela::convert(S, Vector::Constant(2, 10), Vector::Ones(2));
//   for (const tessela::PwaRegion& region : r.pwa.regions) ...
//   tessela::writePwa("tank.mat", r.pwa);
//
// Errors of every function here are tessela::Error, with a message that names what is wrong.
#pragma once

#include <atomic>
#include <functional>
#include <iostream>
#include <limits>
#include <string>

#include "tessela/error.h"
#include "tessela/progress.h"
#include "tessela/types.h"
#include "tessela/version.h"

namespace tessela {

struct ConvertOptions {
  std::string solver = "matlab";  // "matlab" or "nag": LP solver code 1 or 0
  bool verbose = false;           // per-facet progress messages
  bool bounds = true;             // append the box rows to every region
  double tighteps = 1e-6;         // tolerance with which the merging compares dynamics
  std::string merge = "greedy";   // "greedy", "optimal" (fewest regions) or "none"
  double mergenodes = 100000;     // budget of the optimal merge's search: nodes, seconds
  double mergetime = 60;
  std::string gaps = "keep";      // "keep" or "close": close the slabs between regions
  double gapwidth = 1e-5;         // widest slab "close" closes, relative to the box
  bool quiet = false;             // print nothing to `out` but the warnings
  int threads = 0;                // threads of the exploration; 0: the machine's cores, 1: none
                                  // besides the caller's. The result is the same for every count.
  // When it holds true (set from any thread, or from a signal handler), the conversion stops
  // within a fraction of a second and convert throws tessela::Interrupted.
  const std::atomic<bool>* stop = nullptr;
  // Called on the calling thread with what the conversion is doing (tessela/progress.h), at
  // most every 0.1 s and at the start of each phase; an exception it throws ends the call.
  std::function<void(const Progress&)> progress;
  std::string box = "";           // "model": the declared bounds of a compiled model (see
                                  // tessela/hysdel.h); empty: |x| <= xmax, |u| <= umax
  // Budgets of the exploration: regions stored, seconds. Once one is spent the exploration
  // stops, the regions found are merged as usual, and ConvertResult::unexplored holds the
  // pieces of the box not examined (with the warning "The exploration stopped at its budget").
  double maxregions = std::numeric_limits<double>::infinity();
  double timelimit = std::numeric_limits<double>::infinity();
};

// A polyhedron A [x; u] <= b of the joint state-input space.
struct Polyhedron {
  Matrix A;
  Vector b;
};

struct ConvertResult {
  PwaSystem pwa;
  double milps = 0;     // MILPiter: regions examined, one MILP each
  double lps = 0;       // LPiter
  double examined = 0;  // REGiter
  std::vector<Polyhedron> unexplored;  // empty unless a budget stopped the exploration
};

// Converts S over the box |x| <= xmax, |u| <= umax (each one number or one per component),
// writing the command-window text and the warnings to `out`. Throws tessela::Error with the
// library's message when the conversion fails.
ConvertResult convert(const MldSystem& S, const Vector& xmax, const Vector& umax,
                      const ConvertOptions& options = {}, std::ostream& out = std::cout);

// The version of the library ("0.1.0"), which TESSELA_VERSION gives for the headers.
std::string version();

// The MLD model of a file: JSON (".json", the record itself) or a MAT-file v5/v7/v7.3 (the
// struct `S`, or the only struct in the file). `var` names another variable or top-level field.
MldSystem readModel(const std::string& path, const std::string& var = "");

// The PWA system of a result file (the variable or field `P`, or `var`), checked against its
// dimensions.
PwaSystem readPwa(const std::string& path, const std::string& var = "");

// Writes P as the variable or field `P` of a JSON file (".json", after "format": "tessela-pwa",
// "version" and "writer": docs/formats.md) or a v7 MAT-file (any other name); an existing file
// is replaced only by a complete one.
void writePwa(const std::string& path, const PwaSystem& P);

}  // namespace tessela
