// Which regions a slice of a PWA partition shows, and the slice a plot draws when the user
// gives none: the one that shows the most regions.
#pragma once

#include <vector>

#include "plot/region_slice.h"
#include "hostapi/context.h"
#include "model/pwa.h"

namespace tessela::plot {

// Whether region R meets the slice through `at` of the drawn coordinates `axes` (one to three
// 0-based indices into z; the other entries of `at` fix the slice) in a set of positive length,
// area or volume inside the box. A binary coordinate among the axes is drawn at 0 and at 1: the
// region meets the slice when it does at either value.
bool meetsSlice(const PwaRegion& R, const PwaDimensions& d, const std::vector<int>& axes,
                const Vector& at, const Box& box);

// How many regions of P meet that slice.
int regionsInSlice(const PwaSystem& P, const std::vector<int>& axes, const Vector& at, const Box& box);

// The slice through 0 or through the Chebyshev centre of a region (in the box), whichever
// meets the most regions; of those that meet as many, the first: 0, then region 1, 2, ...
// Binary coordinates of a centre are rounded to 0 or 1. Only the coordinates that are not
// drawn matter: the returned point holds 0 at the axes.
Vector defaultSlice(Context& ctx, const PwaSystem& P, const std::vector<int>& axes, const Box& box);

}  // namespace tessela::plot
