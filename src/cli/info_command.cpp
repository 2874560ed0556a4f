#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/summary.h"
#include "hostapi/embedded_host.h"
#include "io/model_files.h"

namespace tessela::cli {

CLI::App* addInfoCommand(CLI::App& app, InfoOptions& o) {
  CLI::App* cmd = app.add_subcommand("info", "Summarise a result file (PWA system) or a model file (MLD)");
  cmd->add_option("FILE", o.file, "Result or model file (.mat or .json)")->required();
  cmd->add_option("--var", o.var, "Variable or field holding the system");
  return cmd;
}

// A result file is read as one; a file that holds no PWA system is read as a model.
int runInfo(const InfoOptions& o) {
  std::optional<PwaSystem> P;
  std::string pwaFailure;
  try {
    P = readingFile(o.file, [&] { return io::readPwa(o.file, o.var); });
  } catch (const Error& e) {
    pwaFailure = e.what();
  }
  if (P) {
    EmbeddedHost host(std::cout, std::cerr);
    Context ctx(host);
    std::cout << o.file << ": " << pwaSummary(ctx, *P);
    return 0;
  }
  try {
    const MldSystem S = readingFile(o.file, [&] { return io::readModel(o.file, o.var); });
    std::cout << o.file << ": " << mldSummary(S);
    return 0;
  } catch (const Error& e) {
    if (pwaFailure == e.what()) throw;
    throw Error(std::string(e.what()) + "; as a result file: " + pwaFailure);
  }
}

}  // namespace tessela::cli
