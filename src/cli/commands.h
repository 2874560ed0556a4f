// The three commands of the tool: their options as CLI11 fills them, and what each runs.
// A run returns the exit status; usage mistakes found after parsing throw UsageError.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace tessela::cli {

struct ConvertOptions {
  std::string model, out, var, plot, matVersion = "7";
  std::optional<std::string> xmax, umax, solver;
  std::optional<double> tighteps;
  bool verbose = false, noBounds = false;
  std::optional<int> checkSamples;
  unsigned long seed = 1;
};

struct PlotOptions {
  std::string pwa, out = "partition.svg", var, axes, at;
  std::optional<std::string> xmax, umax;
};

struct CheckOptions {
  std::string model, pwa, modelVar, pwaVar, solver = "matlab";
  std::optional<std::string> xmax, umax;
  int samples = 500;
  unsigned long seed = 1;
};

// --xmax and --umax of a command; `purpose` ends their help text ("for the plotted box").
void addBoundOptions(CLI::App* cmd, std::optional<std::string>& xmax, std::optional<std::string>& umax,
                     const std::string& purpose);

CLI::App* addConvertCommand(CLI::App& app, ConvertOptions& o);
CLI::App* addPlotCommand(CLI::App& app, PlotOptions& o);
CLI::App* addCheckCommand(CLI::App& app, CheckOptions& o);

int runConvert(const ConvertOptions& o);
int runPlot(const PlotOptions& o);
int runCheck(const CheckOptions& o);

}  // namespace tessela::cli
