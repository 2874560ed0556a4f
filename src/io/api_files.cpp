// The file functions of the public C++ API, on the readers and writers of the tool.
#include "io/model_files.h"
#include "tessela/tessela.h"

namespace tessela {

MldSystem readModel(const std::string& path, const std::string& var) { return io::readModel(path, var); }

PwaSystem readPwa(const std::string& path, const std::string& var) { return io::readPwa(path, var); }

void writePwa(const std::string& path, const PwaSystem& P) {
  io::checkPwaOfFile(P, path);
  const io::ResultDescription about;
  io::writeVariables(path, {{"P", pwaToArray(P)}}, io::MatVersion::v7, &about);
}

}  // namespace tessela
