#include "driver/tessela.h"

#include "driver/conversion.h"
#include "hostapi/error.h"
#include "model/mld.h"

namespace tessela {

namespace {

void setBoxGlobals(Context& ctx, const OperatingBox& box) {
  GlobalSlots& g = ctx.globals();
  g[Global::init] = Array::logical(true);
  g[Global::CRAi] = Array::matrix(box.crA);
  g[Global::CRBi] = Array::column(box.crb);
  g.setCounter(Global::REGiter, 0);
}

// options.box = "model": the box of the declared bounds; xmax and umax must then be left out.
Array modelBoxConversion(Context& ctx, const std::vector<Array>& args, const MldSystem& S,
                         const Array& options, const Array& tstart) {
  for (std::size_t k : {1, 2})
    if (args.size() > k && !args[k].isEmpty())
      throw Error(std::string("With options.box = \"model\" the box is the declared bounds of S; "
                              "give ") + (k == 1 ? "xmax" : "umax") + " as [] or leave it out.");
  const BoxBounds bounds = declaredBox(ctx, args[0], S);
  const OperatingBox box = operatingBox(bounds.xlo, bounds.xhi, bounds.ulo, bounds.uhi);
  setBoxGlobals(ctx, box);
  return runConversion(ctx, S, box.crA, box.crb, options, bounds, tstart);
}

}  // namespace

std::vector<Array> tessela_entry(Context& ctx, int, const std::vector<Array>& args) {
  const std::size_t nargin = args.size();
  ctx.setQuiet(nargin >= 4 && quietRequested(args[3]));
  ctx.print(text::banner);
  const Array tstart = ctx.host().clock();
  if (nargin < 1) throw Error(std::string(text::notEnoughInputs));

  Array options = completeOptions(ctx, nargin < 4 ? Array() : args[3]);

  // The record is read (and checked) where its sizes are first needed; the input bound is
  // completed before the state bound, so its warning comes first.
  const MldSystem S = mldFromArray(args[0]);
  if (modelBoxRequested(options)) return {modelBoxConversion(ctx, args, S, options, tstart)};
  const Vector umax = boundColumn(ctx, nargin < 3 ? nullptr : &args[2], S.nu, text::noBoundsU, "umax");
  const Vector xmax = boundColumn(ctx, nargin < 2 ? nullptr : &args[1], S.nx, text::noBoundsX, "xmax");
  warnBeyondDeclared(ctx, args[0], S, BoxBounds{-xmax, xmax, -umax, umax});

  const OperatingBox box = operatingBox(xmax, umax);
  setBoxGlobals(ctx, box);

  // Moved, not copied through an initializer list: the record may be the largest thing held.
  std::vector<Array> out;
  out.push_back(runConversion(ctx, S, box.crA, box.crb, options, xmax, umax, tstart));
  return out;
}

}  // namespace tessela
