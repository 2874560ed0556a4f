/*
 * Runs a conversion from a model file to a PWA system, with an optional result file, picture and
 * sampling check. Everything that can be judged from the command line alone is judged first, since
 * the conversion may take long. The library is called through the gateway with arguments in the
 * form of its own interface, on a host that also carries the stop flag, the progress display and
 * the counters read back as globals. The result is written before it is plotted or checked, so a
 * failing check still leaves the output file in place. StopSignals and the host are shared by
 * these steps, so their order matters.
 */
#include <unistd.h>

#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/library_output.h"
#include "cli/model_text.h"
#include "cli/number_list.h"
#include "cli/stop_signals.h"
#include "gateway/gateway.h"
#include "hostapi/constants.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "io/atomic_file.h"
#include "io/model_files.h"

namespace tessela::cli {

namespace {

// The options record holds only what was asked for; the driver completes the rest.
Array optionsRecord(const ConvertOptions& o) {
  Array options = Array::record();
  if (o.solver) options.setField(optionSolver, Array::text(*o.solver));
  if (o.verbose) options.setField(optionVerbose, Array::scalar(1));
  if (o.noBounds) options.setField(optionBounds, Array::scalar(0));
  // The entries borrow the optionals from `o` instead of copying them, which is fine because the
  // table lives only for the loop.
  struct Number {
    const std::optional<std::string>& given;
    std::string_view field;
    const char* flag;
  };
  for (const Number& n : {Number{o.tighteps, optionTighteps, "--tighteps"},
                          Number{o.mergenodes, optionMergeNodes, "--merge-nodes"},
                          Number{o.mergetime, optionMergeTime, "--merge-time"},
                          Number{o.gapwidth, optionGapWidth, "--gap-width"},
                          Number{o.maxregions, optionMaxRegions, "--max-regions"},
                          Number{o.timelimit, optionTimeLimit, "--time-limit"}}) {
    // A field is left out when its option was not given. Setting it to some default here would
    // take that choice away from the driver.
    if (!n.given) continue;
    try {
      options.setField(n.field, Array::scalar(parseNumber(*n.given, n.flag)));
    } catch (const Error& e) {
      throw UsageError(e.what());
    }
  }
  if (o.merge) options.setField(optionMerge, Array::text(*o.merge));
  if (o.gaps) options.setField(optionGaps, Array::text(*o.gaps));
  if (o.box) {
    // Refused here as a usage error, so that a wrong word never reaches the conversion.
    if (*o.box != boxModel) throw UsageError("--box: the only box is 'model' (the declared bounds), not '" + *o.box + "'");
    options.setField(optionBox, Array::text(*o.box));
  }
  if (o.threads) {
    try {
      options.setField(optionThreads, Array::scalar(parseNumber(*o.threads, "--threads")));
    } catch (const Error& e) {
      throw UsageError(e.what());
    }
  }
  // When no option was given, an empty array is passed in place of a record without fields.
  return options.fieldNames().empty() ? Array() : options;
}

// A counter that the conversion did not set becomes an empty array, so looking it up does not
// depend on which steps ran.
Array globalOf(const EmbeddedHost& host, const char* name) {
  return host.hasGlobal(name) ? host.global(name) : Array();
}

}  // namespace

void addBoundOptions(CLI::App* cmd, std::optional<std::string>& xmax, std::optional<std::string>& umax,
                     const std::string& purpose) {
  cmd->add_option("--xmax", xmax, "Bound on the state " + purpose);
  cmd->add_option("--umax", umax, "Bound on the input " + purpose);
}

CLI::App* addConvertCommand(CLI::App& app, ConvertOptions& o) {
  CLI::App* cmd = app.add_subcommand("convert", "Convert an MLD model file into a PWA system");
  cmd->add_option("MODEL", o.model, "MLD model: a MAT-file (v5, v7, v7.3), a .json file or HYSDEL text (.hys)")->required();
  cmd->add_option("-o,--output", o.out, "Write the PWA system to OUT (.mat or .json)");
  addBoundOptions(cmd, o.xmax, o.umax, "(a number or a comma-separated vector)");
  cmd->add_option("--solver", o.solver, "Solver family of the options record: matlab (default) or nag");
  cmd->add_flag("--verbose", o.verbose, "Print the messages of the rest partition");
  cmd->add_flag("--no-bounds", o.noBounds, "Do not append the box bounds to every region");
  cmd->add_flag("-q,--quiet", o.quiet, "Do not print the library's text (warnings and errors stay)");
  cmd->add_option("--tighteps", o.tighteps, "Tolerance with which the merging compares regions");
  cmd->add_option("--merge", o.merge, "Merge method: greedy (default), optimal or none");
  cmd->add_option("--merge-nodes", o.mergenodes, "Node budget of the optimal merge (default 100000)");
  cmd->add_option("--merge-time", o.mergetime, "Time budget of the optimal merge in seconds (default 60)");
  cmd->add_option("--gaps", o.gaps,
                  "keep (default) or close: widen facets across the slabs between regions");
  cmd->add_option("--gap-width", o.gapwidth,
                  "Widest slab that --gaps close closes, relative to the box (default 1e-05)");
  cmd->add_option("--max-regions", o.maxregions,
                  "Stop the exploration once N regions are found (the result says what is missing)");
  cmd->add_option("--time-limit", o.timelimit,
                  "Stop the exploration after S seconds (the result says what is missing)");
  cmd->add_option("--threads", o.threads,
                  "Threads of the exploration (default: the machine's cores; 1: sequential)");
  cmd->add_option("--box", o.box, "'model': convert over the declared bounds of the model (S.xl ... S.uu)");
  addModelTextOptions(cmd, o.text);
  cmd->add_option("--var", o.var, "Variable (MAT) or top-level field (JSON) holding the model");
  cmd->add_option("--plot", o.plot, "Also draw the partition into this SVG file");
  cmd->add_option("--check", o.checkSamples, "Also run the sampling check with N points");
  addCheckOptions(cmd, o.sampling);
  cmd->add_option("--mat-version", o.matVersion, "MAT-file version of OUT: 5, 7 (default) or 7.3");
  return cmd;
}

int runConvert(const ConvertOptions& o) {
  const std::optional<Vector> xmax = boundOption(o.xmax, "--xmax");
  const std::optional<Vector> umax = boundOption(o.umax, "--umax");
  const io::MatVersion version = matVersion(o.matVersion);
  if (!o.out.empty() && !hasExtension(o.out, ".mat") && !hasExtension(o.out, ".json"))
    throw UsageError("-o: the output file must end in .mat or .json: " + o.out);
  if (!o.plot.empty()) requireSvgName(o.plot, "--plot");
  requireOtherFile(o.out, "-o", o.model, "model file");
  requireOtherFile(o.plot, "--plot", o.model, "model file");
  requireOtherFile(o.plot, "--plot", o.out, "output file");
  // Both targets are tested now, because finding out after a long conversion that one cannot be
  // replaced would lose the work.
  for (const std::string& file : {o.out, o.plot})
    if (!file.empty()) io::requireReplaceable(file);
  // The check's options are read even when no check runs, so that a bad one is not ignored.
  const CheckRequest checkAsked = checkRequest("--check", o.checkSamples.value_or("1"), o.sampling,
                                               o.solver.value_or("matlab"));
  std::optional<CheckRequest> check = o.checkSamples ? std::optional(checkAsked) : std::nullopt;
  // A check of a conversion that closed its gaps knows their width.
  if (check && o.gaps == std::string(text::gapsClose))
    check->gapWidth = o.gapwidth ? gapWidthOption(*o.gapwidth) : gapWidthDefault;
  const Array options = optionsRecord(o);

  const Array S = modelRecord(o.model, o.var, o.text);
  const MldSystem mld = io::checkModel(S, o.model);

  // The last argument is true only if stderr is a terminal and stdout is either quiet or not a
  // terminal, so the progress display and the library's text do not share one screen.
  LibraryOutput text(std::cout, std::cerr, o.quiet, isatty(2) && (o.quiet || !isatty(1)));
  EmbeddedHost host(text.stream(), std::cerr);
  host.setStopFlag(&StopSignals::stopFlag());
  host.setProgress([&text](const Progress& p) { text.show(p); });
  // The order of these arguments is fixed by the gateway: model, state bound, input bound,
  // options. An empty array marks one that was not given.
  const std::vector<Array> args = {S, xmax ? Array::column(*xmax) : Array(),
                                   umax ? Array::column(*umax) : Array(), options};
  io::ConversionResult result;
  try {
    // The flag covers just the library call. It is cleared on the normal path and on an Error, so
    // that a signal arriving during the later writing is not taken for one during the conversion.
    StopSignals::setConverting(true);
    result.P = std::move(gateway::callTessela(host, 1, args).at(0));
    StopSignals::setConverting(false);
  } catch (const Error& e) {
    StopSignals::setConverting(false);
    text.finish();
    std::cerr << "Error: " << e.what() << "\n";
    // A stop by signal follows the shell convention of 128 plus the signal number, so SIGINT,
    // which is 2, gives 130. Any other Error gives 1.
    return StopSignals::caught() != 0 ? 128 + StopSignals::caught() : 1;
  }
  // The call can also return normally after a signal was caught. The run then ends before anything
  // is written.
  if (StopSignals::caught() != 0) return 128 + StopSignals::caught();
  result.MILPiter = globalOf(host, "MILPiter");
  result.LPiter = globalOf(host, "LPiter");
  result.REGiter = globalOf(host, "REGiter");
  // The count is taken now because result.P is moved away further down.
  const long regions = static_cast<long>(result.P.field("n").scalarValue());
  // The box the conversion covered, whether or not its rows were appended.
  const Vector fallback = Vector::Constant(1, defaultBound);
  const PwaDimensions dims{mld.nx, mld.nxr, mld.nxb, mld.nu, mld.nur, mld.nub};
  // This must be the same box that the arguments above described, since it is stored with the
  // result and used for the plot and the check.
  const Box box = o.box ? declaredBox(S, dims) : boxFromBounds(dims, xmax ? *xmax : fallback, umax ? *umax : fallback);
  // Stored so that a later check or plot can recover the box through resolveBox when the regions
  // carry no bound rows, as after --no-bounds.
  result.about.box = io::ResultBox{box.lo, box.hi};
  result.about.names = io::modelNames(S, mld.nx, mld.nu);
  if (!o.out.empty()) text.show(Progress{"writing", regions, 0, 0, 0});
  if (!o.out.empty()) io::writeResult(o.out, result, version);
  // The progress display is closed before the line on stdout, so the two do not run into each
  // other.
  text.finish();
  if (!o.out.empty()) {
    std::cout << "Wrote " << o.out << ": " << regions << (regions == 1 ? " region" : " regions") << "\n";
  }
  if (o.plot.empty() && !check) return 0;
  // result.P is given up here, so the file had to be written earlier. The names and the box in
  // result.about stay usable.
  const PwaSystem P = pwaFromArray(std::move(result.P));
  if (!o.plot.empty()) writePlot(o.plot, P, box, {"", "", "", zNames(result.about.names)});
  // The status of the check becomes that of the command, so a script can tell a failed check from
  // a clean conversion. A requested picture has been drawn by then.
  if (check) return runSamplingCheck(host, mld, P, box, *check);
  return 0;
}

}  // namespace tessela::cli
