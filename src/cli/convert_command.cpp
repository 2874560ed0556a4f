#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "gateway/gateway.h"
#include "hostapi/constants.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "io/model_files.h"

namespace tessela::cli {

namespace {

bool hasExtension(const std::string& path, const std::string& ext) {
  if (path.size() < ext.size()) return false;
  std::string tail = path.substr(path.size() - ext.size());
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ext;
}

io::MatVersion matVersion(const std::string& text) {
  if (text == "5") return io::MatVersion::v5;
  if (text == "7") return io::MatVersion::v7;
  if (text == "7.3") return io::MatVersion::v73;
  throw UsageError("--mat-version: give 5, 7 or 7.3, not '" + text + "'");
}

// The options record holds only what was asked for; the driver completes the rest.
Array optionsRecord(const ConvertOptions& o) {
  Array options = Array::record();
  if (o.solver) options.setField(optionSolver, Array::text(*o.solver));
  if (o.verbose) options.setField(optionVerbose, Array::scalar(1));
  if (o.noBounds) options.setField(optionBounds, Array::scalar(0));
  if (o.tighteps) options.setField(optionTighteps, Array::scalar(*o.tighteps));
  return options.fieldNames().empty() ? Array() : options;
}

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
  cmd->add_option("MODEL", o.model, "MLD model: a MAT-file (v5, v7, v7.3) or a .json file")->required();
  cmd->add_option("-o,--output", o.out, "Write the PWA system to OUT (.mat or .json)");
  addBoundOptions(cmd, o.xmax, o.umax, "(a number or a comma-separated vector)");
  cmd->add_option("--solver", o.solver, "Solver family of the options record (matlab, nag, cplex)");
  cmd->add_flag("--verbose", o.verbose, "Print the messages of the rest partition");
  cmd->add_flag("--no-bounds", o.noBounds, "Do not append the box bounds to every region");
  cmd->add_option("--tighteps", o.tighteps, "Tolerance with which the merging compares regions");
  cmd->add_option("--var", o.var, "Variable (MAT) or top-level field (JSON) holding the model");
  cmd->add_option("--plot", o.plot, "Also draw the partition into this SVG file");
  cmd->add_option("--check", o.checkSamples, "Also run the sampling check with N points")
      ->check(CLI::PositiveNumber);
  cmd->add_option("--seed", o.seed, "Seed of the sampling check (default 1)");
  cmd->add_option("--mat-version", o.matVersion, "MAT-file version of OUT: 5, 7 (default) or 7.3");
  return cmd;
}

int runConvert(const ConvertOptions& o) {
  const std::optional<Vector> xmax = boundOption(o.xmax, "--xmax");
  const std::optional<Vector> umax = boundOption(o.umax, "--umax");
  const io::MatVersion version = matVersion(o.matVersion);
  if (!o.out.empty() && !hasExtension(o.out, ".mat") && !hasExtension(o.out, ".json"))
    throw UsageError("-o: the output file must end in .mat or .json: " + o.out);
  if (!o.plot.empty() && !hasExtension(o.plot, ".svg"))
    throw UsageError("--plot: the picture file must end in .svg: " + o.plot);

  const Array S = io::readModelRecord(o.model, o.var);
  const MldSystem mld = io::checkModel(S, o.model);

  EmbeddedHost host(std::cout, std::cerr);
  const std::vector<Array> args = {S, xmax ? Array::column(*xmax) : Array(),
                                   umax ? Array::column(*umax) : Array(), optionsRecord(o)};
  io::ConversionResult result;
  try {
    result.P = gateway::callTessela(host, 1, args).at(0);
  } catch (const Error& e) {
    std::cout.flush();
    std::cerr << "Error: " << e.what() << "\n";
    return 1;
  }
  result.MILPiter = globalOf(host, "MILPiter");
  result.LPiter = globalOf(host, "LPiter");
  result.REGiter = globalOf(host, "REGiter");
  if (!o.out.empty()) io::writeResult(o.out, result, version);

  if (o.plot.empty() && !o.checkSamples) return 0;
  const PwaSystem P = pwaFromArray(result.P);
  // The box the conversion covered, whether or not its rows were appended.
  const Vector fallback = Vector::Constant(1, defaultBound);
  const PwaDimensions dims{mld.nx, mld.nxr, mld.nxb, mld.nu, mld.nur, mld.nub};
  const Box box = boxFromBounds(dims, xmax ? *xmax : fallback, umax ? *umax : fallback);
  if (!o.plot.empty()) writePlot(o.plot, P, box, {});
  if (o.checkSamples) return runSamplingCheck(host, mld, P, box, *o.checkSamples, o.seed, o.solver.value_or("matlab"));
  return 0;
}

}  // namespace tessela::cli
