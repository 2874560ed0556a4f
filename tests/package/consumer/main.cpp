// Converts a model file with the installed library, writes the PWA system, reads it back.
// Usage: consumer MODEL.json OUT.mat
#include <tessela/tessela.h>

#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: consumer MODEL OUT\n";
    return 2;
  }
  // Catches a program built with the headers of one installation but run with the library of
  // another, before any model is read.
  if (tessela::version() != TESSELA_VERSION) {
    std::cerr << "library " << tessela::version() << ", headers " << TESSELA_VERSION << "\n";
    return 1;
  }
  try {
    const tessela::MldSystem S = tessela::readModel(argv[1]);
    std::ostringstream text;
    // The stream given last is local and is not printed, which keeps standard output to the
    // summary line below.
    const tessela::ConvertResult r = tessela::convert(
        S, tessela::Vector::Constant(S.nx, 10), tessela::Vector::Constant(S.nu, 1), {}, text);
    tessela::writePwa(argv[2], r.pwa);
    const tessela::PwaSystem back = tessela::readPwa(argv[2]);
    // The file must give back the same number of regions; of the matrices only A of the first
    // region is compared, within a relative tolerance.
    if (back.n() != r.pwa.n() || !back.regions.front().A.isApprox(r.pwa.regions.front().A)) {
      std::cerr << "the PWA system read back differs\n";
      return 1;
    }
    std::cout << "tessela " << tessela::version() << ": " << r.pwa.n() << " regions, "
              << r.examined << " regions examined\n";
  } catch (const tessela::Error& e) {
    std::cerr << "Error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
