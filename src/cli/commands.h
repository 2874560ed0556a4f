// The commands of the tool: their options as CLI11 fills them, and what each runs.
// A run returns the exit status; usage mistakes found after parsing throw UsageError.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/model_text.h"

namespace tessela::cli {

// Numbers are kept as the text given and read by the command, so that a bad value gets a
// message naming the option and what is wrong with it.

// The options of the sampling check that convert and check share.
struct SamplingTexts {
  std::string seed = "1", maxUncovered = "0", minJudged = "20";
};

struct ConvertOptions {
  std::string model, out, var, plot, matVersion = "7";
  std::optional<std::string> xmax, umax, solver, tighteps, threads, checkSamples;
  std::optional<std::string> merge, mergenodes, mergetime, gaps, gapwidth, maxregions,
      timelimit;
  bool verbose = false, noBounds = false, quiet = false;
  SamplingTexts sampling;
  std::optional<std::string> box;
  ModelTextOptions text;
};

struct CompileOptions {
  std::string model, out, matVersion = "7";
  ModelTextOptions text;
};

struct PlotOptions {
  std::string pwa, out = "partition.svg", var, axes, at, slices;
  std::optional<std::string> xmax, umax;
};

struct CheckOptions {
  std::string model, pwa, modelVar, pwaVar, solver = "matlab";
  std::optional<std::string> xmax, umax, gapwidth;
  std::string samples = "500";
  SamplingTexts sampling;
  ModelTextOptions text;
};

struct SimulateOptions {
  std::string model, x0, inputs, pwa, modelVar, pwaVar;
  std::vector<std::string> u;
  std::optional<std::string> steps;
};

struct InfoOptions {
  std::string file, var;
};

// --xmax and --umax of a command; `purpose` ends their help text ("for the plotted box").
void addBoundOptions(CLI::App* cmd, std::optional<std::string>& xmax, std::optional<std::string>& umax,
                     const std::string& purpose);

CLI::App* addConvertCommand(CLI::App& app, ConvertOptions& o);
CLI::App* addPlotCommand(CLI::App& app, PlotOptions& o);
CLI::App* addCheckCommand(CLI::App& app, CheckOptions& o);
CLI::App* addSimulateCommand(CLI::App& app, SimulateOptions& o);
CLI::App* addCompileCommand(CLI::App& app, CompileOptions& o);
CLI::App* addInfoCommand(CLI::App& app, InfoOptions& o);

int runConvert(const ConvertOptions& o);
int runPlot(const PlotOptions& o);
int runCheck(const CheckOptions& o);
int runSimulate(const SimulateOptions& o);
int runCompile(const CompileOptions& o);
int runInfo(const InfoOptions& o);

}  // namespace tessela::cli
