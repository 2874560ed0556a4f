// tessela: convert MLD model files into PWA systems, draw the partition, check the result,
// simulate the model.
// Exit status: 0 success, 1 a failing file, conversion or check, 2 a usage mistake, 128 + the
// signal when SIGINT or SIGTERM stopped it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <regex>
#include <string_view>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/stop_signals.h"

namespace {

constexpr std::string_view commandNames[] = {"convert", "compile", "plot", "check", "simulate", "info"};

// CLI11's messages in plain words where its own are cryptic; the others as they are.
std::string plainMessage(const CLI::Error& e) {
  static const std::regex atMost(R"((\S+): At Most 1 required but received (\d+))");
  std::smatch m;
  const std::string text = e.what();
  if (std::regex_match(text, m, atMost)) return m[1].str() + " is given " + m[2].str() + " times; give it once";
  return text;
}

// The exit status once standard output is flushed: a report or help text that could not be
// written (a full disk, a closed pipe) is a failure with one line on stderr, not a success.
int afterFlushingOutput(int status) {
  std::cout.flush();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout) && std::cout) return status;
  const int error = errno;
  std::cerr << "tessela: writing to standard output failed"
            << (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) << "\n";
  return status == 0 ? 1 : status;
}

int run(int argc, char** argv) {
  using namespace tessela::cli;
  CLI::App app{"tessela - conversion of MLD hybrid systems into piecewise affine form"};
  app.set_version_flag("--version", "tessela " TESSELA_VERSION_TEXT);
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "tessela: " + plainMessage(e) + "\nRun with --help for more information.\n";
  });
  ConvertOptions convert;
  PlotOptions plot;
  CheckOptions check;
  SimulateOptions simulate;
  CompileOptions compile;
  InfoOptions info;
  CLI::App* convertCmd = addConvertCommand(app, convert);
  CLI::App* plotCmd = addPlotCommand(app, plot);
  CLI::App* checkCmd = addCheckCommand(app, check);
  CLI::App* simulateCmd = addSimulateCommand(app, simulate);
  CLI::App* compileCmd = addCompileCommand(app, compile);
  CLI::App* infoCmd = addInfoCommand(app, info);
  if (argc > 1 && argv[1][0] != '-') {
    const std::string_view word = argv[1];
    bool known = false;
    for (std::string_view name : commandNames) known = known || word == name;
    if (!known) {
      std::cerr << "tessela: unknown command '" << word << "' (the commands are convert, compile, plot, check, simulate and info)\n"
                << "Run with --help for more information.\n";
      return 2;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  const StopSignals signals;
  try {
    if (convertCmd->parsed()) return runConvert(convert);
    if (plotCmd->parsed()) return runPlot(plot);
    if (checkCmd->parsed()) return runCheck(check);
    if (simulateCmd->parsed()) return runSimulate(simulate);
    if (compileCmd->parsed()) return runCompile(compile);
    if (infoCmd->parsed()) return runInfo(info);
  } catch (const UsageError& e) {
    std::cerr << "tessela: " << e.what() << "\nRun with --help for more information.\n";
    return 2;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "Error: out of memory (an input file declares more data than this machine can hold)\n";
    return 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "Error: " << e.what() << "\n";
    return 1;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return afterFlushingOutput(run(argc, argv)); }
