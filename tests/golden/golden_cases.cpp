/*
 * Builds the list of named conversion calls and turns the outcome of one call into a single text
 * that can be compared byte for byte. goldenCases collects argument lists from JSON model files,
 * generated models and compiled HYSDEL files. runCase copies one such list, merges extra options
 * into it, calls the gateway on a new EmbeddedHost and joins the printed text, an error if there
 * was one, the record and the counters. Records and counters pass through recordText, whose
 * recursive writer keeps shape and kind visible so that values that differ in them do not look
 * alike.
 */
#include "golden/golden_cases.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "gateway/gateway.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "lang/record.h"
#include "tessela/hysdel.h"
#include "support/json_model.h"
#include "support/models.h"

namespace tessela::golden {

namespace {

namespace fs = std::filesystem;

Array options(std::initializer_list<std::pair<const char*, Array>> fields) {
  Array o = Array::record();
  for (const auto& [name, value] : fields) o.setField(name, value);
  return o;
}

// The JSON model files of a folder, by name.
std::vector<fs::path> jsonFiles(const std::string& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // directory_iterator gives the entries in no specified order; sorting keeps the order of the
  // cases the same on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Model files are converted in the box the other tests use; a file without one in
// |x| <= 10, |u| <= 1, the box of scripts/run-example.
struct Box {
  Array xmax, umax;
};
Box boxOf(const std::string& stem) {
  const auto& known = testing::exampleBoxes();
  const auto it = known.find(stem);
  // One number stands for the bound of every state or input, so no dimension is needed here.
  if (it == known.end()) return {Array::scalar(10), Array::scalar(1)};
  return {Array::column(it->second.xmax), Array::column(it->second.umax)};
}

// A model file with the option variants the other tests run it with: defaults, no bound rows,
// the "nag" solver name with the per-facet messages, and no box at all (the default bound).
void addFileCases(std::vector<GoldenCase>& cases, const std::string& prefix,
                  const std::string& dir) {
  for (const fs::path& file : jsonFiles(dir)) {
    const std::string stem = file.stem().string();
    const Array S = testing::arrayFromJsonFile(file.string());
    const Box box = boxOf(stem);
    const std::string name = prefix + stem;
    cases.push_back({name, {S, box.xmax, box.umax}});
    cases.push_back({name + "-nobounds", {S, box.xmax, box.umax,
                                          options({{"bounds", Array::scalar(0)}})}});
    cases.push_back({name + "-nag-verbose",
                     {S, box.xmax, box.umax,
                      options({{"solver", Array::text("nag")}, {"verbose", Array::scalar(1)}})}});
    // The stored-result check strips "-nobox" from this name and looks up the case with the
    // remaining name to get a box, so the suffix and the plain case above must stay in step.
    cases.push_back({name + "-nobox", {S}});
  }
}

// The HYSDEL models of a folder, compiled, each converted over its declared bounds.
void addModelTextCases(std::vector<GoldenCase>& cases, const std::string& dir) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".hys") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // The two empty matrices hold the places of xmax and umax, so that the options record is still
  // the fourth input. A file a.hys gives the case "hysdel-a".
  for (const fs::path& file : files)
    cases.push_back({"hysdel-" + file.stem().string(),
                     {lang::hysdelRecord(compileHysdel(file.string())), Array(), Array(),
                      options({{"box", Array::text("model")}})}});
}

void addModel(std::vector<GoldenCase>& cases, const testing::TestModel& m) {
  cases.push_back({m.name, {mldToArray(m.S), Array::column(m.xmax), Array::column(m.umax)}});
}

std::string number(double v) {
  // Seventeen significant digits identify a double exactly: 0.1 is written 0.10000000000000001.
  // The longest output, such as -1.2345678901234567e-308, has 24 characters, so 32 bytes also hold
  // the terminator.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// Numbers: a 1-by-1 value as a number, else rows of numbers; empty matrices by their size.
std::string numbers(const Array& a) {
  if (a.rows() == 1 && a.cols() == 1) return number(a.at(0));
  // The size is written because a 0-by-3 and a 3-by-0 matrix both have no entries to show.
  if (a.isEmpty())
    return "{\"size\": [" + std::to_string(a.rows()) + ", " + std::to_string(a.cols()) + "]}";
  std::string out = "[";
  // Brackets are kept around each row even when there is just one: the row 1, 2 becomes [[1, 2]]
  // and the column 1, 2 becomes [[1], [2]].
  for (std::size_t r = 0; r < a.rows(); ++r) {
    out += r ? ", [" : "[";
    for (std::size_t c = 0; c < a.cols(); ++c) out += (c ? ", " : "") + number(a.at(r, c));
    out += "]";
  }
  return out + "]";
}

// Appends one value and calls itself for cells and fields with two more spaces of pad. The caller
// has already written the indentation of the first line, so pad is used just for the lines that
// follow.
void write(std::string& out, const Array& a, const std::string& pad) {
  switch (a.kind()) {
    case Array::Kind::Double: out += numbers(a); break;
    case Array::Kind::Logical: out += "{\"logical\": " + numbers(a) + "}"; break;
    case Array::Kind::Char: out += quoted(a.textValue()); break;
    case Array::Kind::Cell: {
      out += "{\"cell\": [" + std::to_string(a.rows()) + ", " + std::to_string(a.cols()) + "], \"items\": [";
      for (std::size_t k = 0; k < a.numel(); ++k) {
        out += (k ? ",\n" : "\n") + pad + "  ";
        write(out, a.cellAt(k), pad + "  ");
      }
      out += "]}";
      break;
    }
    case Array::Kind::Struct: {
      // An array of records starts with its size, then its elements follow without a separator:
      // two in a row give {"records": [1, 2]}{...}{...}. With no elements the size is all that is
      // written. A single record has no such prefix.
      if (a.numel() != 1)
        out += "{\"records\": [" + std::to_string(a.rows()) + ", " + std::to_string(a.cols()) + "]}";
      for (std::size_t k = 0; k < a.numel(); ++k) {
        out += "{";
        const auto& names = a.fieldNames();
        for (std::size_t f = 0; f < names.size(); ++f) {
          out += (f ? ",\n" : "\n") + pad + "  " + quoted(names[f]) + ": ";
          write(out, a.field(names[f], k), pad + "  ");
        }
        out += "\n" + pad + "}";
      }
      break;
    }
  }
}

}  // namespace

std::string recordText(const Array& a) {
  std::string out;
  write(out, a, "");
  return out + "\n";
}

std::vector<GoldenCase> goldenCases() {
  std::vector<GoldenCase> cases;
  addFileCases(cases, "example-", TESSELA_EXAMPLES_DIR);
  addFileCases(cases, "fixture-", TESSELA_CLI_FIXTURES_DIR);
  addModel(cases, testing::tank3());
  addModel(cases, testing::chain(4));
  addModel(cases, testing::chain(8));
  addModel(cases, testing::grid(4));
  addModel(cases, testing::grid(10));
  addModel(cases, testing::grid(30));
  for (unsigned seed = 1; seed <= 6; ++seed) addModel(cases, testing::randomPwa(seed));
  addModel(cases, testing::thermostat());
  addModelTextCases(cases, TESSELA_EXAMPLES_DIR);
  return cases;
}

std::string runCase(const GoldenCase& c, const Array& extra) {
  std::vector<Array> args = c.args;
  if (!extra.isEmpty()) {
    // Missing places are filled with empty matrices, so a case of S alone becomes S, empty, empty,
    // options. Options the case already has are kept, except that a field of the same name in
    // extra replaces theirs.
    args.resize(4);
    if (!args[3].isStruct()) args[3] = Array::record();
    for (const std::string& f : extra.fieldNames()) args[3].setField(f, extra.field(f));
  }
  std::ostringstream out;
  // A new host starts from the default random seed and without the counters, so the result does
  // not depend on cases run earlier.
  EmbeddedHost host(out);
  std::string record, error;
  try {
    record = recordText(gateway::callTessela(host, 1, args).at(0));
  } catch (const Error& e) {
    // The failure becomes part of the stored form, after the text printed up to it, and the record
    // section stays empty.
    error = std::string("error: ") + e.what() + "\n";
  }
  static const std::regex elapsed("Elapsed time to compute TESSELA: *[0-9.]+ s");
  std::string text =
      std::regex_replace(out.str(), elapsed, "Elapsed time to compute TESSELA: (masked) s");
  // Without a final line break the next heading would be glued to the last line, and the
  // comparison that splits the sections at "\n==== " would not find it.
  if (!text.empty() && text.back() != '\n') text += "\\ no newline at the end\n";
  std::string counters;
  for (const char* g : {"REGiter", "MILPiter", "LPiter"})
    counters += std::string(g) + " " +
                (host.hasGlobal(g) ? recordText(host.global(g)) : std::string("(unset)\n"));
  return "==== text\n" + text + error + "==== record\n" + record + "==== counters\n" + counters;
}

}  // namespace tessela::golden
