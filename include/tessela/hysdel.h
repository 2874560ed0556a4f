// tessela's compiler of HYSDEL model text: the MLD system of a model file, with what the
// language knows besides (outputs, names, declared bounds).
//
//   tessela::HysdelModel m = tessela::compileHysdel("examples/thermostat.hys");
//   tessela::ConvertOptions o;
//   o.box = "model";                                       // over the declared bounds
//   tessela::ConvertResult r = tessela::convert(m, {}, {}, o);
//
// Errors are tessela::Error; a fault in the text names the file, the line and the column and
// shows the line with a caret under the place.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tessela/tessela.h"
#include "tessela/types.h"

namespace tessela {

struct HysdelOptions {
  // The slab width that replaces the strict side of an AD item (delta = 0 means f >= c + eps).
  double eps = 1e-6;
  // Values of PARAMETER entries, replacing those of the text (a symbolic parameter needs one).
  std::map<std::string, Matrix> parameters;
};

// Names of the variables in the order of the record: x = [xr; xb], u = [ur; ub], y = [yr; yb],
// delta and z (user's AUX first, then those the compiler made). Vector elements are "x(2)".
struct HysdelNames {
  std::vector<std::string> x, u, y, d, z;
};

// The compiled model. S is the MLD system the conversion reads; its state update has no
// affine column: an affine term of the text is carried by a real auxiliary held at 1 by two
// rows. The outputs y = C x + D1 u + D2 delta + D3 z + D5 are carried beside it. Bounds are
// those of the declarations (+-Inf where none is declared; 0 and 1 for Booleans), and for z
// those computed by interval arithmetic.
struct HysdelModel {
  std::string name;  // the SYSTEM's name
  MldSystem S;
  int ny = 0, nyr = 0, nyb = 0;
  Matrix C, D1, D2, D3;
  Vector D5;
  Vector xl, xu, ul, uu, yl, yu, dl, du, zl, zu;
  HysdelNames names;
  double eps = 1e-6;
};

// Compiles the model file at `path` (messages name it).
HysdelModel compileHysdel(const std::string& path, const HysdelOptions& options = {});

// Compiles model text held in memory; `sourceName` stands for the file in messages.
HysdelModel compileHysdelText(const std::string& text, const HysdelOptions& options = {},
                              const std::string& sourceName = "<text>");

// Converts a compiled model: with options.box = "model" over its declared bounds (xmax and
// umax empty), else over |x| <= xmax, |u| <= umax, warning when that box reaches beyond the
// declared bounds (the MLD may be infeasible there).
ConvertResult convert(const HysdelModel& m, const Vector& xmax, const Vector& umax,
                      const ConvertOptions& options = {}, std::ostream& out = std::cout);

}  // namespace tessela
