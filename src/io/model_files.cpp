/*
 * Moves model and result records between files and the library's types, taking the MAT or the JSON
 * path by the file name's ending. Reading has two stages: a raw Array record is fetched inside
 * withFileName, which puts the path in front of errors, then checkModel or readPwaFile turns it
 * into a typed, checked system. Writing meets in writeVariables, except for JSON models, whose
 * text writeModelRecord forms itself. No state is kept between calls.
 */
#include "io/model_files.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostapi/constants.h"
#include "hostapi/error.h"
#include "io/atomic_file.h"
#include "io/input_file.h"
#include "io/json_text.h"
#include "io/json_value.h"
#include "io/json_writer.h"

namespace tessela::io {

namespace {

using Json = nlohmann::ordered_json;

// The size test must come first: with a tail longer than s the unsigned subtraction would wrap and
// compare would throw std::out_of_range.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Json readJsonFile(const std::string& path) { return parseJson(readTextFile(path), path); }

// The struct variable of a MAT-file: `var` if given, else `preferred`, else the only struct.
Array readMatStruct(const std::string& path, const std::string& var, const std::string& preferred,
                    const char* what) {
  const std::vector<MatVariableInfo> vars = listMatVariables(path);
  std::string chosen = var;
  if (chosen.empty()) {
    std::vector<std::string> structs;
    for (const MatVariableInfo& v : vars) {
      // The preferred name counts only when it is a struct. A file with a matrix S and one struct
      // M therefore falls through to M, while a struct S wins however many other structs there
      // are.
      if (v.name == preferred && v.isStruct) chosen = preferred;
      if (v.isStruct) structs.push_back(v.name);
    }
    if (chosen.empty() && structs.size() == 1) chosen = structs.front();
    if (chosen.empty()) {
      std::string list;
      for (const std::string& s : structs) list += (list.empty() ? "" : ", ") + s;
      throw Error(path + ": no struct variable '" + preferred + "' holding the " + what + (structs.empty() ? " and no struct at all" : "; the file has several structs (" + list + "): choose one with --var"));
    }
  }
  Array a = readMatVariable(path, chosen);
  // A variable named by the caller skipped the struct filter above, so its type is checked here,
  // after the read.
  if (!a.isStruct())
    throw Error(path + ": the variable '" + chosen + "' must be a struct (the " + what + "), not " +
                a.describe());
  return a;
}

// The object's fields named in `fields`, in the file's order; the others are not read at all,
// whatever they hold.
Json onlyFields(const Json& j, const auto& fields) {
  Json kept = Json::object();
  for (const auto& [key, value] : j.items())
    if (std::find(fields.begin(), fields.end(), key) != fields.end()) kept[key] = value;
  return kept;
}

// The record at the top-level field `key`, or the whole object when `key` is empty; of a
// model only the MLD fields and the declared bounds are read.
Array readJsonRecord(const std::string& path, const std::string& key, const std::string& root,
                     bool model) {
  // The record below refers into j, which must stay alive until arrayFromJson has run.
  const Json j = readJsonFile(path);
  if (!j.is_object()) throw Error(path + ": the file must hold one JSON object");
  // Looks at the top level even when `key` names a nested record, so a result file is refused as a
  // model before any field is looked up. A missing or different "format" passes.
  if (model && j.contains("format") && j.at("format") == resultFormat)
    throw Error(path + ": the file holds a PWA system (format \"" + resultFormat +
                "\"), not an MLD model");
  if (!key.empty() && !j.contains(key)) throw Error(path + ": has no top-level field \"" + key + "\"");
  const Json& record = key.empty() ? j : j.at(key);
  if (!record.is_object())
    throw Error(path + ": the top-level field \"" + key + "\" must be an object");
  return arrayFromJson(model ? onlyFields(record, text::modelFileFields) : record, root);
}

// Runs a read and makes its errors start with the path exactly once. For m.json, "bad field"
// becomes "m.json: bad field", while "m.json: bad field" is rethrown unchanged. Only tessela's
// Error is caught; other exceptions pass through as they are.
Array withFileName(const std::string& path, const auto& read) {
  try {
    return read();
  } catch (const Error& e) {
    const std::string msg = e.what();
    if (msg.rfind(path + ":", 0) == 0) throw;
    throw Error(path + ": " + msg);
  }
}

}  // namespace

// The case of the extension does not matter: RUN.JSON is Json, while run.json.mat and a name
// without an extension are Mat.
FileFormat formatOf(const std::string& path) {
  return endsWith(lower(path), ".json") ? FileFormat::Json : FileFormat::Mat;
}

std::string readTextFile(const std::string& path) { return readInputFile(path); }

Array readModelRecord(const std::string& path, const std::string& var) {
  return withFileName(path, [&] {
    if (formatOf(path) == FileFormat::Mat) return readMatStruct(path, var, "S", "MLD system");
    // For JSON an empty `var` means the whole top-level object, and the root name passed on is
    // then "S"; there is no search for a field S as there is among MAT variables.
    return readJsonRecord(path, var, var.empty() ? "S" : var, true);
  });
}

MldSystem readModel(const std::string& path, const std::string& var) {
  return checkModel(readModelRecord(path, var), path);
}

// Kept apart from reading so that a record already in memory can be checked under a file's name.
// The path is put in front without looking for one, so mldFromArray's message must not carry it
// already.
MldSystem checkModel(const Array& S, const std::string& path) {
  try {
    return mldFromArray(S);
  } catch (const Error& e) {
    std::string msg = path + ": " + e.what();
    // The hint depends on the exact ending of the message from mldFromArray; rewording that
    // message would silently drop the hint. It concerns a plain [] in JSON, which cannot tell
    // 0-by-3 from 0-by-0.
    if (formatOf(path) == FileFormat::Json && endsWith(msg, "but is 0-by-0."))
      msg += " In JSON an empty matrix of another shape is written {\"size\": [rows, columns], "
             "\"data\": []}.";
    throw Error(msg);
  }
}

namespace {

// The record P of a parsed result file (see readPwaRecord).
Array pwaRecordOf(const Json& j, const std::string& path, const std::string& var) {
  if (!j.is_object()) throw Error(path + ": the file must hold one JSON object");
  if (!var.empty()) {
    if (!j.contains(var)) throw Error(path + ": has no top-level field \"" + var + "\"");
    if (!j.at(var).is_object())
      throw Error(path + ": the top-level field \"" + var + "\" must be an object");
    return arrayFromJson(j.at(var), var);
  }
  // A "P" that is not an object is no error here: the whole top-level object is then taken as the
  // record. Only a field named through `var` must exist and be an object.
  if (j.contains("P") && j.at("P").is_object()) return arrayFromJson(j.at("P"), "P");
  return arrayFromJson(j, "P");
}

}  // namespace

Array readPwaRecord(const std::string& path, const std::string& var) {
  return withFileName(path, [&] {
    if (formatOf(path) == FileFormat::Mat) return readMatStruct(path, var, "P", "PWA system");
    const Json j = readJsonFile(path);
    // Comes before the record is converted, so a foreign or newer file is reported by its format
    // or version and not by some field that fails to fit.
    requireResultFormat(j, path);
    return pwaRecordOf(j, path, var);
  });
}

PwaFile readPwaFile(const std::string& path, const std::string& var) {
  // Filled only on the JSON path and kept beyond the lambda, because the description is read from
  // the same parsed text later. For a MAT-file it stays empty and `about` keeps its defaults.
  std::optional<Json> j;
  Array P = withFileName(path, [&] {
    if (formatOf(path) == FileFormat::Mat) return readMatStruct(path, var, "P", "PWA system");
    j = readJsonFile(path);
    requireResultFormat(*j, path);
    return pwaRecordOf(*j, path, var);
  });
  PwaFile file;
  // Has to be taken before P is moved into pwaFromArray below.
  if (P.isStruct() && P.hasField(text::unexploredField))
    file.unexplored = P.field(text::unexploredField);
  try {
    file.P = pwaFromArray(std::move(P));
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
  // Runs before descriptionOf, which sizes the box and the names by file.P.dims.
  checkPwaOfFile(file.P, path);
  if (j) file.about = descriptionOf(*j, file.P.dims, path);
  return file;
}

PwaSystem readPwa(const std::string& path, const std::string& var) {
  return std::move(readPwaFile(path, var).P);
}

void checkPwaOfFile(const PwaSystem& P, const std::string& path) {
  try {
    checkPwa(P);
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
}

// The list holds pointers to the members of `result`, not copies; the temporary list lives until
// writeVariables returns. The description is passed for MAT too, where writeVariables does not use
// it.
void writeResult(const std::string& path, const ConversionResult& result, MatVersion version) {
  writeVariables(path,
                 {{"P", result.P}, {"MILPiter", result.MILPiter}, {"LPiter", result.LPiter},
                  {"REGiter", result.REGiter}},
                 version, &result.about);
}

void writeVariables(const std::string& path, const NamedValues& vars, MatVersion version,
                    const ResultDescription* about) {
  if (formatOf(path) == FileFormat::Json) {
    // Without `about` the head stays an empty object, so a plain set of variables gets no "format"
    // or "version".
    Json head = Json::object();
    if (about) {
      const auto P = std::find_if(vars.begin(), vars.end(), [](const NamedValue& v) { return v.name == "P"; });
      const Array none;  // an lvalue, so that the conditional below copies no record
      head = resultHead(P == vars.end() ? none : *P->value, *about, path);
    }
    // A name given twice keeps its first place and its last value, as in a JSON object.
    NamedValues distinct;
    // The quadratic search is fine for a handful of names. For example A=1, B=2, A=3 gives A=3,
    // B=2; only the pointer is replaced, so no array is copied.
    for (const NamedValue& var : vars) {
      auto same = std::find_if(distinct.begin(), distinct.end(),
                               [&](const NamedValue& v) { return v.name == var.name; });
      if (same == distinct.end())
        distinct.push_back(var);
      else
        same->value = var.value;
    }
    try {
      // Done before replaceFile is called, so a value that has no JSON form is refused before any
      // output is begun.
      for (const NamedValue& var : vars) requireJsonForm(*var.value, var.name);
    } catch (const Error& e) {
      throw Error(path + ": " + e.what());
    }
    replaceFile(path, [&](const std::string& tmp) {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      writeJsonVariables(f, head, distinct);
      // Closing flushes the buffer, so a write that fails only at that point still shows in the
      // stream state tested next. Throwing inside the callback reports the failure before the
      // callback can return normally.
      f.close();
      if (!f) throw Error(path + ": writing failed (" + std::strerror(errno) + ")");
    });
    return;
  }
  replaceFile(path, [&](const std::string& tmp) {
    try {
      writeMatFile(tmp, vars, version);
    } catch (const Error& e) {
      // Name the target, not the temporary file.
      std::string msg = e.what();
      // Only a leading temporary name is swapped: "x.tmp: no space" becomes "x.mat: no space" when
      // tmp is x.tmp and path is x.mat. Other messages go on unchanged.
      if (msg.rfind(tmp, 0) == 0) msg = path + msg.substr(tmp.size());
      throw Error(msg);
    }
  });
}

void writeModelRecord(const std::string& path, const Array& S, MatVersion version) {
  if (formatOf(path) == FileFormat::Mat) return writeVariables(path, {{"S", S}}, version);
  std::string text;
  try {
    // The full text is formed before the file is touched, so a record that cannot be converted
    // leaves an existing file as it was.
    text = formatJson(arrayToJson(S, "S"));
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
  replaceFileWithText(path, text);
}

}  // namespace tessela::io
