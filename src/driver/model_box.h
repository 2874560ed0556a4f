// The operating box of options.box = "model": the declared bounds that a compiled model
// carries in S.xl, S.xu, S.ul, S.uu, asymmetric ones included.
#pragma once

#include "hostapi/context.h"
#include "model/mld.h"

namespace tessela {

struct BoxBounds {
  Vector xlo, xhi, ulo, uhi;
};

// Whether the options ask for the model's box; any value of the field box but "model" is an
// Error naming it.
bool modelBoxRequested(const Array& options);

// The declared bounds of S; a missing field, a wrong size, an infinite entry or a lower bound
// above the upper one is an Error naming the field. Equal bounds (a box
// without interior) draw the bounds warning.
BoxBounds declaredBox(Context& ctx, const Array& S, const MldSystem& dims);

// One warning when the box reaches beyond the declared bounds of a real component of x or u;
// nothing when S declares none.
void warnBeyondDeclared(Context& ctx, const Array& S, const MldSystem& dims, const BoxBounds& box);

}  // namespace tessela
