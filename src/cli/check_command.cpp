#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "hostapi/embedded_host.h"
#include "io/model_files.h"

namespace tessela::cli {

CLI::App* addCheckCommand(CLI::App& app, CheckOptions& o) {
  CLI::App* cmd = app.add_subcommand("check", "Check a PWA system against its MLD model at sample points");
  cmd->add_option("MODEL", o.model, "MLD model file (.mat or .json)")->required();
  cmd->add_option("PWA", o.pwa, "PWA system file (.mat or .json)")->required();
  cmd->add_option("--samples", o.samples, "Number of points drawn (default 500)")->check(CLI::PositiveNumber);
  cmd->add_option("--seed", o.seed, "Seed of the point generator (default 1)");
  addBoundOptions(cmd, o.xmax, o.umax, "of the sampled box");
  cmd->add_option("--var", o.modelVar, "Variable or field holding the model");
  cmd->add_option("--pwa-var", o.pwaVar, "Variable or field holding the PWA system");
  cmd->add_option("--solver", o.solver, "Solver name handed to miqp3_naf (default matlab)");
  return cmd;
}

int runCheck(const CheckOptions& o) {
  const std::optional<Vector> xmax = boundOption(o.xmax, "--xmax");
  const std::optional<Vector> umax = boundOption(o.umax, "--umax");
  const MldSystem S = io::readModel(o.model, o.modelVar);
  const PwaSystem P = io::readPwa(o.pwa, o.pwaVar);
  EmbeddedHost host(std::cout, std::cerr);
  return runSamplingCheck(host, S, P, resolveBox(P, xmax, umax), o.samples, o.seed, o.solver);
}

}  // namespace tessela::cli
