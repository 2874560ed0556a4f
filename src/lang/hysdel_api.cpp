/*
 * Takes a model from a file or a string, wraps it in a Source under its path or given name, and
 * passes it to the compiler.
 */
#include <fstream>
#include <sstream>

#include "lang/compiler.h"
#include "tessela/hysdel.h"

namespace tessela {

HysdelModel compileHysdel(const std::string& path, const HysdelOptions& options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path + ": cannot open the model file");
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file passes here: it sets the fail bit of text, not the bad bit of in.
  if (in.bad()) throw Error(path + ": cannot read the model file");
  return lang::compile(lang::Source(path, text.str()), options);
}

HysdelModel compileHysdelText(const std::string& text, const HysdelOptions& options,
                              const std::string& sourceName) {
  return lang::compile(lang::Source(sourceName, text), options);
}

}  // namespace tessela
