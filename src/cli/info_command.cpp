/*
 * Registers a subcommand that prints a summary of one file, and runs it. The path is first read as
 * a PWA result; if that read throws an Error, its message is kept and the same path is read again
 * as a model record, which is checked and then summarised. The summary goes to stdout, and an
 * Error from the second attempt leaves runInfo for its caller to report.
 */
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
  std::optional<io::PwaFile> file;
  std::string pwaFailure;
  try {
    file = readingFile(o.file, [&] { return io::readPwaFile(o.file, o.var); });
  } catch (const Error& e) {
    pwaFailure = e.what();
  }
  // Summarising happens outside the first try, so an Error raised here is reported as it is and
  // does not send a valid result file on to the model reader.
  if (file) {
    EmbeddedHost host(std::cout, std::cerr);
    Context ctx(host);
    std::optional<Box> box;
    if (file->about.box) box = Box{file->about.box->lo, file->about.box->hi};
    std::cout << o.file << ": " << pwaSummary(ctx, file->P, zNames(file->about.names), box);
    return 0;
  }
  try {
    const Array record = readingFile(o.file, [&] { return io::readModelRecord(o.file, o.var); });
    const MldSystem S = io::checkModel(record, o.file);
    std::cout << o.file << ": " << mldSummary(S, zNames(io::modelNames(record, S.nx, S.nu)));
    return 0;
  } catch (const Error& e) {
    // Identical texts from both readers are reported once; different ones are joined, so the user
    // sees why each reading failed.
    if (pwaFailure == e.what()) throw;
    throw Error(std::string(e.what()) + "; as a result file: " + pwaFailure);
  }
}

}  // namespace tessela::cli
