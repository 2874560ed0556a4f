/*
 * Turns a model path and its command-line options into a model record, and a record's declared
 * bounds into a box. The file ending decides the path: .hys text is compiled with the -D and --eps
 * options, anything else is read with the variable name, and options of the other kind are
 * refused.
 */
#include "cli/model_text.h"

#include "cli/command_support.h"
#include "cli/number_list.h"
#include "io/model_files.h"
#include "lang/parameter_setting.h"
#include "lang/record.h"

namespace tessela::cli {

void addModelTextOptions(CLI::App* cmd, ModelTextOptions& o) {
  cmd->add_option("-D,--define", o.defines,
                  "Set a PARAMETER of a .hys model: NAME=VALUE (a number, [1, 2; 3, 4], TRUE); repeatable");
  cmd->add_option("--eps", o.eps, "Slab width of the strict side of AD items in a .hys model (default 1e-6)");
}

bool isModelText(const std::string& path) { return hasExtension(path, ".hys"); }

HysdelOptions hysdelOptions(const ModelTextOptions& o) {
  HysdelOptions options;
  try {
    for (const std::string& d : o.defines) {
      auto [name, value] = lang::parameterSetting(d);
      // Assignment by name means that a parameter defined twice keeps the last value given.
      options.parameters[name] = value;
    }
    if (o.eps) options.eps = parseNumber(*o.eps, "--eps");
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
  // Reading *o.eps here relies on the default of options.eps being at least 0, so that only a
  // value from the command line can fail the test.
  if (!(options.eps >= 0)) throw UsageError("--eps: give a number of at least 0, not '" + *o.eps + "'");
  return options;
}

Array modelRecord(const std::string& path, const std::string& var, const ModelTextOptions& o) {
  if (!isModelText(path)) {
    if (!o.defines.empty() || o.eps)
      throw UsageError("-D and --eps apply to model text (.hys), not to " + path);
    return readingFile(path, [&] { return io::readModelRecord(path, var); });
  }
  if (!var.empty()) throw UsageError("--var applies to MAT and JSON models, not to " + path);
  const HysdelOptions options = hysdelOptions(o);
  return readingFile(path, [&] { return lang::hysdelRecord(compileHysdel(path, options)); });
}

Box declaredBox(const Array& S, const PwaDimensions& d) {
  Box box = boxFromBounds(d, Vector::Ones(d.nx), Vector::Ones(d.nu));
  // The offsets place each field in the [x; u] order of the box. With nx = 3, nxr = 2, nu = 2 and
  // nur = 1, xl and xu fill entries 0 and 1, ul and uu fill entry 3, and entries 2 and 4 keep what
  // boxFromBounds gave them.
  const int offset[] = {0, 0, d.nx, d.nx}, count[] = {d.nxr, d.nxr, d.nur, d.nur};
  const char* fields[] = {"xl", "xu", "ul", "uu"};
  for (int f = 0; f < 4; ++f) {
    const Vector v = S.field(fields[f]).toColumn();
    for (int k = 0; k < count[f]; ++k) (f % 2 == 0 ? box.lo : box.hi)(offset[f] + k) = v(k);
  }
  return box;
}

}  // namespace tessela::cli
