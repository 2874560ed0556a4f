/*
 * Declares the options of the check command and runs it. The texts in CheckOptions become numbers
 * first, so a malformed bound, count or gap width is reported before either file is opened. Then
 * the model is read and checked, the PWA system is read, and resolveBox settles the box to sample.
 * The exit status is whatever runSamplingCheck returns.
 */
#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "hostapi/embedded_host.h"
#include "io/model_files.h"

namespace tessela::cli {

CLI::App* addCheckCommand(CLI::App& app, CheckOptions& o) {
  CLI::App* cmd = app.add_subcommand("check", "Check a PWA system against its MLD model at sample points");
  cmd->add_option("MODEL", o.model, "MLD model file (.mat or .json) or HYSDEL text (.hys)")->required();
  cmd->add_option("PWA", o.pwa, "PWA system file (.mat or .json)")->required();
  cmd->add_option("--samples", o.samples, "Number of points drawn (default 500)");
  addCheckOptions(cmd, o.sampling);
  addBoundOptions(cmd, o.xmax, o.umax, "of the sampled box");
  cmd->add_option("--var", o.modelVar, "Variable or field holding the model");
  addModelTextOptions(cmd, o.text);
  cmd->add_option("--pwa-var", o.pwaVar, "Variable or field holding the PWA system");
  cmd->add_option("--solver", o.solver, "Solver name handed to miqp3_naf (default matlab)");
  cmd->add_option("--gap-width", o.gapwidth,
                  "Gap width of a conversion with --gaps close: points it covers where the "
                  "model is infeasible, within that width of a facet, are no fault");
  return cmd;
}

int runCheck(const CheckOptions& o) {
  const std::optional<Vector> xmax = boundOption(o.xmax, "--xmax");
  const std::optional<Vector> umax = boundOption(o.umax, "--umax");
  CheckRequest request = checkRequest("--samples", o.samples, o.sampling, o.solver);
  // Without --gap-width the request keeps a width of 0, which stands for a conversion that closed
  // no gaps.
  if (o.gapwidth) request.gapWidth = gapWidthOption(*o.gapwidth);
  const MldSystem S = io::checkModel(modelRecord(o.model, o.modelVar, o.text), o.model);
  const io::PwaFile file = readingFile(o.pwa, [&] { return io::readPwaFile(o.pwa, o.pwaVar); });
  EmbeddedHost host(std::cout, std::cerr);
  // The box named in the PWA file is only the fallback: --xmax and --umax come first, then the
  // bound rows of the regions.
  return runSamplingCheck(host, S, file.P, resolveBox(file.P, xmax, umax, file.about.box), request);
}

}  // namespace tessela::cli
