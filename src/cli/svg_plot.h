// The picture of a PWA partition: the regions cut by a plane of two coordinates of z = [x; u]
// (the others fixed), coloured by dynamics, labelled with their 1-based index, inside the
// outlined box, as an SVG document.
#pragma once

#include <string>
#include <vector>

#include "plot/region_slice.h"
#include "model/pwa.h"

namespace tessela::cli {

// The plot geometry (Box, Polygon, slices) is the vocabulary of the tool's pictures.
using namespace plot;

struct PlotRequest {
  int axisP = 0;   // 0-based coordinate of z on the horizontal axis
  int axisQ = 1;   // on the vertical axis; -1 when z has one coordinate only
  Vector at;       // the point whose other coordinates fix the slice
  Box box;
  std::vector<std::string> names;  // of the coordinates of z, for the labels; empty: x1 ... u1 ...
};

struct PlotResult {
  std::string svg;
  std::vector<int> drawn;    // 1-based indices of the regions that meet the slice
  std::vector<int> missing;  // those that do not
};

// P must carry its dimensions (P.nx ...).
PlotResult plotPartition(const PwaSystem& P, const PlotRequest& request);

}  // namespace tessela::cli
