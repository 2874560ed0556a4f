// tessela: convert MLD model files into PWA systems, draw the partition, check the result.
// Exit status: 0 success, 1 a failing file, conversion or check, 2 a usage mistake.
#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
  using namespace tessela::cli;
  CLI::App app{"tessela - conversion of MLD hybrid systems into piecewise affine form"};
  app.require_subcommand(1);
  ConvertOptions convert;
  PlotOptions plot;
  CheckOptions check;
  CLI::App* convertCmd = addConvertCommand(app, convert);
  CLI::App* plotCmd = addPlotCommand(app, plot);
  CLI::App* checkCmd = addCheckCommand(app, check);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  try {
    if (convertCmd->parsed()) return runConvert(convert);
    if (plotCmd->parsed()) return runPlot(plot);
    if (checkCmd->parsed()) return runCheck(check);
  } catch (const UsageError& e) {
    std::cerr << "tessela: " << e.what() << "\nRun with --help for more information.\n";
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "Error: " << e.what() << "\n";
    return 1;
  }
  return 2;
}
