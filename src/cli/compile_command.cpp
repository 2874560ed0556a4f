/*
 * Compiles a HYSDEL text into an MLD record and reports its size. The names and the MAT version
 * are checked before the compilation, so a mistake in the options costs no work and touches no
 * file. The compiled model then feeds both the one-line summary and, when -o is given, the written
 * record.
 */
#include <iostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "io/model_files.h"
#include "lang/record.h"

namespace tessela::cli {

namespace {

std::string count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

CLI::App* addCompileCommand(CLI::App& app, CompileOptions& o) {
  CLI::App* cmd = app.add_subcommand("compile", "Compile a HYSDEL model (.hys) into an MLD record");
  cmd->add_option("MODEL", o.model, "HYSDEL model text (.hys)")->required();
  cmd->add_option("-o,--output", o.out, "Write the MLD record to OUT (.json, or .mat as the variable S)");
  addModelTextOptions(cmd, o.text);
  cmd->add_option("--mat-version", o.matVersion, "MAT-file version of OUT: 5, 7 (default) or 7.3");
  return cmd;
}

int runCompile(const CompileOptions& o) {
  if (!isModelText(o.model)) throw UsageError("compile reads HYSDEL text (.hys), not " + o.model);
  if (!o.out.empty() && !hasExtension(o.out, ".mat") && !hasExtension(o.out, ".json"))
    throw UsageError("-o: the output file must end in .mat or .json: " + o.out);
  // The version is read even when no output is asked for, so a bad --mat-version is still refused.
  const io::MatVersion version = matVersion(o.matVersion);
  const HysdelModel m = compileHysdel(o.model, hysdelOptions(o.text));
  const MldSystem& S = m.S;
  const std::string summary =
      m.name + ": " + count(S.nx, "state", "states") + " (" + std::to_string(S.nxb) + " binary), " +
      count(S.nu, "input", "inputs") + " (" + std::to_string(S.nub) + " binary), " +
      count(S.nd, "binary auxiliary", "binary auxiliaries") + ", " +
      count(S.nz, "real auxiliary", "real auxiliaries") + ", " + count(S.ne, "row", "rows");
  // Without -o the summary is the whole result, which makes the command usable as a plain check of
  // the model text.
  if (o.out.empty()) {
    std::cout << summary << "\n";
    return 0;
  }
  io::writeModelRecord(o.out, lang::hysdelRecord(m), version);
  std::cout << "Wrote " << o.out << ": " << summary << "\n";
  return 0;
}

}  // namespace tessela::cli
