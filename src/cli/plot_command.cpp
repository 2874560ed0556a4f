/*
 * Registers the plot subcommand and runs it from options to SVG file. The output name and the
 * bounds are dealt with first, then the PWA file is read, and writePlot receives the system, the
 * resolved box and the slice options. Exceptions are not caught here, so a return of 0 means that
 * each step ran to its end.
 */
#include "cli/command_support.h"
#include "cli/commands.h"
#include "io/atomic_file.h"
#include "io/model_files.h"

namespace tessela::cli {

CLI::App* addPlotCommand(CLI::App& app, PlotOptions& o) {
  CLI::App* cmd = app.add_subcommand("plot", "Draw the regions of a PWA system as SVG");
  cmd->add_option("PWA", o.pwa, "PWA system: a result file of convert (.mat or .json)")->required();
  cmd->add_option("-o,--output", o.out, "SVG file to write (default partition.svg)");
  cmd->add_option("--axes", o.axes,
                  "The two plotted coordinates of [x; u]: 1-based indices or names, e.g. 1,3 or x1,u1; "
                  "three for slices of the third side by side");
  cmd->add_option("--at", o.at,
                  "Values of the other coordinates, in order (default: the slice through 0 or through "
                  "a region's centre that shows the most regions)");
  cmd->add_option("--slices", o.slices, "With three --axes: how many slices of the third (1 to 12, default 4)");
  addBoundOptions(cmd, o.xmax, o.umax, "of the plotted box");
  cmd->add_option("--var", o.var, "Variable (MAT) or top-level field (JSON) holding the PWA system");
  return cmd;
}

int runPlot(const PlotOptions& o) {
  // The output checks come before the reading, so an unusable -o stops the command before any work
  // on the input.
  requireSvgName(o.out, "-o");
  requireOtherFile(o.out, "-o", o.pwa, "PWA file");
  io::requireReplaceable(o.out);
  // Both bounds stay optional, and resolveBox gets them together with the box recorded in the
  // file.
  const std::optional<Vector> xmax = boundOption(o.xmax, "--xmax");
  const std::optional<Vector> umax = boundOption(o.umax, "--umax");
  const io::PwaFile file = readingFile(o.pwa, [&] { return io::readPwaFile(o.pwa, o.var); });
  writePlot(o.out, file.P, resolveBox(file.P, xmax, umax, file.about.box), {o.axes, o.at, o.slices, zNames(file.about.names)});
  return 0;
}

}  // namespace tessela::cli
