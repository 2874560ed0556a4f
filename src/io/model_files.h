// Model and result files of the command-line tool, in MAT or JSON form chosen by extension
// (".json" is JSON, anything else a MAT-file). Every error is a tessela::Error whose message
// names the file, the field and the problem.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostapi/array.h"
#include "io/mat_file.h"
#include "io/result_json.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela::io {

enum class FileFormat { Mat, Json };
FileFormat formatOf(const std::string& path);

// The MLD record of a model file: a JSON file is the record itself; in a MAT-file it is the
// struct named `var`, else the variable `S`, else the only struct in the file.
Array readModelRecord(const std::string& path, const std::string& var = "");
// The same record, checked and typed.
MldSystem readModel(const std::string& path, const std::string& var = "");
// Checks a record read from `path`; errors name the file, the field and the problem.
MldSystem checkModel(const Array& S, const std::string& path);

// The PWA record of a result file: the field or variable `var`, else `P`, else (JSON) the
// top-level object itself or (MAT) the only struct in the file.
Array readPwaRecord(const std::string& path, const std::string& var = "");
// The same record, typed and checked against its dimensions (checkPwa).
PwaSystem readPwa(const std::string& path, const std::string& var = "");

// The PWA system of a result file with what the file says of it besides. A "format" other than
// resultFormat or a "version" above resultVersion is refused, as is a box or a list of names that
// does not fit P's dimensions.
struct PwaFile {
  PwaSystem P;
  ResultDescription about;
  // The record's field "unexplored" as the file holds it (the pieces a budget left
  // unexamined), or an empty array when it has none.
  Array unexplored;
};
PwaFile readPwaFile(const std::string& path, const std::string& var = "");

// Refuses P as readPwa refuses it from the file `path` (errors start with the path): writers
// check with it so that nothing is written that would not read back.
void checkPwaOfFile(const PwaSystem& P, const std::string& path);

// What a conversion leaves: the PWA record and the counters the library keeps in globals.
struct ConversionResult {
  Array P;
  Array MILPiter, LPiter, REGiter;
  ResultDescription about;  // written to JSON files only
};

// Writes `P` and the counters (MAT: variables P, MILPiter, LPiter, REGiter; JSON: an object
// with "format", "version", "writer", the box and names when known, then these four fields).
// An existing file is replaced only by a complete one.
void writeResult(const std::string& path, const ConversionResult& result,
                 MatVersion version = MatVersion::v7);

// Writes the named values the same way (MAT: one variable each; JSON: one field each, after
// the fields that describe a result file when `about` is given: then vars must hold "P").
void writeVariables(const std::string& path, const NamedValues& vars,
                    MatVersion version = MatVersion::v7, const ResultDescription* about = nullptr);

// Writes an MLD record as a model file that readModelRecord reads back: JSON, the record
// itself; MAT, the variable S. An existing file is replaced only by a complete one.
void writeModelRecord(const std::string& path, const Array& S, MatVersion version = MatVersion::v7);

// Reads a whole file as text; a missing or unreadable file is an error naming it.
std::string readTextFile(const std::string& path);

}  // namespace tessela::io
