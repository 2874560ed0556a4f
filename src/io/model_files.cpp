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
#include "tessela/version.h"

namespace tessela::io {

namespace {

using Json = nlohmann::ordered_json;

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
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
  const Json j = readJsonFile(path);
  if (!j.is_object()) throw Error(path + ": the file must hold one JSON object");
  if (model && j.contains("format") && j.at("format") == resultFormat)
    throw Error(path + ": the file holds a PWA system (format \"" + resultFormat +
                "\"), not an MLD model");
  if (!key.empty() && !j.contains(key)) throw Error(path + ": has no top-level field \"" + key + "\"");
  const Json& record = key.empty() ? j : j.at(key);
  if (!record.is_object())
    throw Error(path + ": the top-level field \"" + key + "\" must be an object");
  return arrayFromJson(model ? onlyFields(record, text::modelFileFields) : record, root);
}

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

FileFormat formatOf(const std::string& path) {
  return endsWith(lower(path), ".json") ? FileFormat::Json : FileFormat::Mat;
}

std::string readTextFile(const std::string& path) { return readInputFile(path); }

Array readModelRecord(const std::string& path, const std::string& var) {
  return withFileName(path, [&] {
    if (formatOf(path) == FileFormat::Mat) return readMatStruct(path, var, "S", "MLD system");
    return readJsonRecord(path, var, var.empty() ? "S" : var, true);
  });
}

MldSystem readModel(const std::string& path, const std::string& var) {
  return checkModel(readModelRecord(path, var), path);
}

MldSystem checkModel(const Array& S, const std::string& path) {
  try {
    return mldFromArray(S);
  } catch (const Error& e) {
    std::string msg = path + ": " + e.what();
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
  if (j.contains("P") && j.at("P").is_object()) return arrayFromJson(j.at("P"), "P");
  return arrayFromJson(j, "P");
}

std::string jsonKind(const Json& v) {
  if (v.is_string()) return "the text " + v.dump();
  if (v.is_number()) return "the number " + v.dump();
  if (v.is_boolean()) return v.dump();
  if (v.is_null()) return "null";
  return v.is_array() ? "an array" : "an object";
}

// Refuses a file that names another format, or a newer layout than this code knows.
void requireResultFormat(const Json& j, const std::string& path) {
  if (!j.is_object()) return;
  if (j.contains("format")) {
    const Json& f = j.at("format");
    if (!f.is_string())
      throw Error(path + ": \"format\" must be the text \"" + resultFormat + "\", not " + jsonKind(f));
    if (f.get<std::string>() != resultFormat)
      throw Error(path + ": the file is of the format " + f.dump() + ", not \"" + resultFormat +
                  "\" (a PWA system of tessela)");
  }
  if (j.contains("version")) {
    const Json& v = j.at("version");
    if (!v.is_number_integer() || v.get<long long>() < 1)
      throw Error(path + ": \"version\" must be a whole number from 1, not " + jsonKind(v));
    if (v.get<long long>() > resultVersion)
      throw Error(path + ": the file is of version " + v.dump() + " of the \"" + resultFormat +
                  "\" format; this tessela reads versions up to " + std::to_string(resultVersion) +
                  ": read it with a newer tessela");
  }
}

Vector numbersOf(const Json& j, const std::string& field, int count, const std::string& path) {
  const std::string what = path + ": \"box\": \"" + field + "\" must be an array of " +
                           std::to_string(count) + (count == 1 ? " number" : " numbers");
  if (!j.is_array() || static_cast<int>(j.size()) != count) throw Error(what);
  Vector v(count);
  for (int k = 0; k < count; ++k) {
    if (!j[static_cast<std::size_t>(k)].is_number()) throw Error(what);
    v(k) = j[static_cast<std::size_t>(k)].get<double>();
  }
  return v;
}

std::vector<std::string> textsOf(const Json& j, const std::string& field, int count,
                                 const std::string& path) {
  const std::string what = path + ": \"names\": \"" + field + "\" must be an array of " +
                           std::to_string(count) + (count == 1 ? " text" : " texts");
  if (!j.is_array() || static_cast<int>(j.size()) != count) throw Error(what);
  std::vector<std::string> texts;
  for (const Json& t : j) {
    if (!t.is_string()) throw Error(what);
    texts.push_back(t.get<std::string>());
  }
  return texts;
}

const Json& member(const Json& object, const char* object_name, const char* key,
                   const std::string& path) {
  if (!object.is_object() || !object.contains(key))
    throw Error(path + ": \"" + object_name + "\" must be an object with the member \"" + key + "\"");
  return object.at(key);
}

// The box and the names of a parsed result file, checked against P's dimensions.
ResultDescription descriptionOf(const Json& j, const std::optional<PwaDimensions>& dims,
                                const std::string& path) {
  ResultDescription about;
  if (!j.is_object()) return about;
  const bool hasBox = j.contains("box"), hasNames = j.contains("names");
  if ((hasBox || hasNames) && !dims)
    throw Error(path + ": a box or names need the dimensions of P (P.nx ... are empty)");
  if (hasBox) {
    const Json& b = j.at("box");
    const Vector xlo = numbersOf(member(b, "box", "xmin", path), "xmin", dims->nx, path);
    const Vector xhi = numbersOf(member(b, "box", "xmax", path), "xmax", dims->nx, path);
    const Vector ulo = numbersOf(member(b, "box", "umin", path), "umin", dims->nu, path);
    const Vector uhi = numbersOf(member(b, "box", "umax", path), "umax", dims->nu, path);
    ResultBox box{Vector(dims->nx + dims->nu), Vector(dims->nx + dims->nu)};
    box.lo << xlo, ulo;
    box.hi << xhi, uhi;
    if (!(box.lo.array() <= box.hi.array()).all())
      throw Error(path + ": \"box\": a lower bound (xmin, umin) is above its upper bound (xmax, umax)");
    about.box = box;
  }
  if (hasNames) {
    const Json& n = j.at("names");
    about.names = VariableNames{textsOf(member(n, "names", "x", path), "x", dims->nx, path),
                                textsOf(member(n, "names", "u", path), "u", dims->nu, path)};
  }
  return about;
}

Json numbers(const Vector& v) {
  Json a = Json::array();
  for (Index k = 0; k < v.size(); ++k) a.push_back(arrayToJson(Array::scalar(v(k)), "box"));
  return a;
}

// The fields that describe a result file, before P; the box and names must fit P's sizes.
Json resultHead(const Array& P, const ResultDescription& about, const std::string& path) {
  Json head = Json::object();
  head["format"] = resultFormat;
  head["version"] = resultVersion;
  head["writer"] = std::string("tessela ") + TESSELA_VERSION;
  if (!about.box && !about.names) return head;
  const auto count = [&](const char* name) {
    const Array& v = P.isStruct() && P.hasField(name) ? P.field(name) : Array();
    if (!v.isNumeric() || v.numel() != 1)
      throw Error(path + ": a box or names need the dimensions of P (P." + name + " is not set)");
    return static_cast<Index>(v.scalarValue());
  };
  const Index nx = count("nx"), nu = count("nu");
  if (about.box) {
    const ResultBox& b = *about.box;
    if (b.lo.size() != nx + nu || b.hi.size() != nx + nu)
      throw Error(path + ": the box must bound nx + nu = " + std::to_string(nx + nu) +
                  " coordinates, not " + std::to_string(b.lo.size()) + " and " + std::to_string(b.hi.size()));
    if (!b.lo.allFinite() || !b.hi.allFinite() || !(b.lo.array() <= b.hi.array()).all())
      throw Error(path + ": the box must have finite bounds, each lower one at most its upper one");
    head["box"] = {{"xmin", numbers(b.lo.head(nx))}, {"xmax", numbers(b.hi.head(nx))},
                   {"umin", numbers(b.lo.tail(nu))}, {"umax", numbers(b.hi.tail(nu))}};
  }
  if (about.names) {
    const VariableNames& n = *about.names;
    if (static_cast<Index>(n.x.size()) != nx || static_cast<Index>(n.u.size()) != nu)
      throw Error(path + ": the names must be nx = " + std::to_string(nx) + " of x and nu = " +
                  std::to_string(nu) + " of u, not " + std::to_string(n.x.size()) + " and " +
                  std::to_string(n.u.size()));
    head["names"] = {{"x", n.x}, {"u", n.u}};
  }
  return head;
}

}  // namespace

std::optional<VariableNames> modelNames(const Array& S, int nx, int nu) {
  if (!S.isStruct() || S.numel() != 1 || !S.hasField("names")) return std::nullopt;
  const Array& names = S.field("names");
  if (!names.isStruct() || names.numel() != 1) return std::nullopt;
  const auto texts = [&](const char* field, int count) -> std::optional<std::vector<std::string>> {
    if (!names.hasField(field)) return std::nullopt;
    const Array& c = names.field(field);
    if (count == 0 && c.isEmpty()) return std::vector<std::string>{};
    if (!c.isCell() || static_cast<int>(c.numel()) != count) return std::nullopt;
    std::vector<std::string> out;
    for (std::size_t k = 0; k < c.numel(); ++k) {
      if (!c.cellAt(k).isText()) return std::nullopt;
      out.push_back(c.cellAt(k).textValue());
    }
    return out;
  };
  auto x = texts("x", nx), u = texts("u", nu);
  if (!x || !u) return std::nullopt;
  return VariableNames{std::move(*x), std::move(*u)};
}

Array readPwaRecord(const std::string& path, const std::string& var) {
  return withFileName(path, [&] {
    if (formatOf(path) == FileFormat::Mat) return readMatStruct(path, var, "P", "PWA system");
    const Json j = readJsonFile(path);
    requireResultFormat(j, path);
    return pwaRecordOf(j, path, var);
  });
}

PwaFile readPwaFile(const std::string& path, const std::string& var) {
  std::optional<Json> j;
  const Array P = withFileName(path, [&] {
    if (formatOf(path) == FileFormat::Mat) return readMatStruct(path, var, "P", "PWA system");
    j = readJsonFile(path);
    requireResultFormat(*j, path);
    return pwaRecordOf(*j, path, var);
  });
  PwaFile file;
  try {
    file.P = pwaFromArray(P);
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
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

void writeResult(const std::string& path, const ConversionResult& result, MatVersion version) {
  writeVariables(path,
                 {{"P", result.P}, {"MILPiter", result.MILPiter}, {"LPiter", result.LPiter},
                  {"REGiter", result.REGiter}},
                 version, &result.about);
}

void writeVariables(const std::string& path, const std::vector<std::pair<std::string, Array>>& vars,
                    MatVersion version, const ResultDescription* about) {
  if (formatOf(path) == FileFormat::Json) {
    Json head = Json::object();
    if (about) {
      const auto P = std::find_if(vars.begin(), vars.end(), [](const auto& v) { return v.first == "P"; });
      head = resultHead(P == vars.end() ? Array() : P->second, *about, path);
    }
    // A name given twice keeps its first place and its last value, as in a JSON object.
    std::vector<std::pair<std::string, Array>> distinct;
    for (const auto& var : vars) {
      auto same = std::find_if(distinct.begin(), distinct.end(),
                               [&](const auto& v) { return v.first == var.first; });
      if (same == distinct.end())
        distinct.push_back(var);
      else
        same->second = var.second;
    }
    try {
      for (const auto& [name, value] : vars) requireJsonForm(value, name);
    } catch (const Error& e) {
      throw Error(path + ": " + e.what());
    }
    replaceFile(path, [&](const std::string& tmp) {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      writeJsonVariables(f, head, distinct);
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
      if (msg.rfind(tmp, 0) == 0) msg = path + msg.substr(tmp.size());
      throw Error(msg);
    }
  });
}

void writeModelRecord(const std::string& path, const Array& S, MatVersion version) {
  if (formatOf(path) == FileFormat::Mat) return writeVariables(path, {{"S", S}}, version);
  std::string text;
  try {
    text = formatJson(arrayToJson(S, "S"));
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
  replaceFileWithText(path, text);
}

}  // namespace tessela::io
