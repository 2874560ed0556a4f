/*
 * Checks and converts what a JSON result file says beside its PWA record: format, version, box and
 * names. On reading, requireResultFormat judges the parsed object before the record is converted,
 * and descriptionOf comes after, since it needs the dimensions of P. On writing, resultHead makes
 * similar size checks and builds the leading fields. modelNames and boundRowsBox instead derive
 * names and a box from data in memory, and return nothing where it does not fit. A box is one pair
 * of vectors with the x coordinates first, then u.
 */
#include "io/result_json.h"

#include "hostapi/error.h"
#include "io/json_value.h"
#include "tessela/version.h"

namespace tessela::io {

namespace {

using Json = nlohmann::ordered_json;

// How a value is named in messages: "the text \"1.0\"", "the number 0", "an array".
std::string jsonKind(const Json& v) {
  if (v.is_string()) return "the text " + v.dump();
  if (v.is_number()) return "the number " + v.dump();
  if (v.is_boolean()) return v.dump();
  if (v.is_null()) return "null";
  return v.is_array() ? "an array" : "an object";
}

// Reads one bound list of the box. The length must match exactly, so a count of 0 takes only [],
// and a single number must still be written as an array. Null or text among the elements gives the
// same message as a wrong length.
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

// The texts of a cell row {"cell": [...]}, as a model file holds its names.
std::vector<std::string> textsOf(const Json& j, const std::string& field, int count,
                                 const std::string& path) {
  const std::string what = path + ": \"names\": \"" + field + "\" must be a cell row {\"cell\": [...]} of " +
                           std::to_string(count) + (count == 1 ? " text" : " texts");
  // A second member beside "cell" is refused too, not ignored. With a count of 0 the accepted form
  // is {"cell": []}.
  if (!j.is_object() || j.size() != 1 || !j.contains("cell")) throw Error(what);
  const Json& cells = j.at("cell");
  if (!cells.is_array() || static_cast<int>(cells.size()) != count) throw Error(what);
  std::vector<std::string> texts;
  for (const Json& t : cells) {
    if (!t.is_string()) throw Error(what);
    texts.push_back(t.get<std::string>());
  }
  return texts;
}

// Returns a reference into the parsed document, valid only while that lives. Testing first turns a
// missing member or a non-object into an Error with the path, where at() would throw the JSON
// library's own exception.
const Json& member(const Json& object, const char* object_name, const char* key,
                   const std::string& path) {
  if (!object.is_object() || !object.contains(key))
    throw Error(path + ": \"" + object_name + "\" must be an object with the member \"" + key + "\"");
  return object.at(key);
}

// Each number goes through arrayToJson as a scalar, so bounds are written by the same conversion
// as the values in a record.
Json numbers(const Vector& v) {
  Json a = Json::array();
  for (Index k = 0; k < v.size(); ++k) a.push_back(arrayToJson(Array::scalar(v(k)), "box"));
  return a;
}

// The row [Hx Hu](r, :) of a region.
double entry(const PwaRegion& R, Index r, Index col) {
  // Columns from nx on belong to Hu: with nx = 2, col 2 is column 0 of Hu.
  const Index nx = R.Hx.cols();
  return col < nx ? R.Hx(r, col) : R.Hu(r, col - nx);
}

// True when the last 2 (nx + nu) rows of [Hx Hu] are [I 0; -I 0; 0 I; 0 -I].
bool endsWithBoundRows(const PwaRegion& R, Index nx, Index nu) {
  const Index N = nx + nu;
  const Index m = R.K.size();
  // These shape tests also keep `first` from going negative and entry() inside both matrices, so
  // they must stay ahead of the loop.
  if (m < 2 * N || R.Hx.rows() != m || R.Hu.rows() != m || R.Hx.cols() != nx || R.Hu.cols() != nu)
    return false;
  const Index first = m - 2 * N;
  for (Index k = 0; k < 2 * N; ++k) {
    // Block order: x upper, x lower, u upper, u lower.
    const bool isX = k < 2 * nx;
    // No division by zero: with nx = 0 no k counts as x, and with nu = 0 every k does. For nx = 2,
    // nu = 1, k = 3 is x lower with column 1 and sign -1, and k = 5 is u lower with column 2 and
    // sign -1.
    const Index within = isX ? k % nx : (k - 2 * nx) % nu;
    const Index col = isX ? within : nx + within;
    const double sign = (isX ? k < nx : k - 2 * nx < nu) ? 1.0 : -1.0;
    // The comparison is exact, without a tolerance: a scaled or rounded bound row makes the region
    // fail. A -0.0 still equals 0.0 and passes.
    for (Index c = 0; c < N; ++c)
      if (entry(R, first + k, c) != (c == col ? sign : 0.0)) return false;
  }
  return true;
}

}  // namespace

void requireResultFormat(const Json& j, const std::string& path) {
  // Anything but an object is let through here; pwaRecordOf refuses it with its own message.
  if (!j.is_object()) return;
  // Both fields are optional: a file without "format" or "version" is accepted, and only a present
  // one is judged.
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
    // The type is tested before the value is taken. 1.0 is refused although it is whole, since the
    // parser keeps it as a floating-point number.
    if (!v.is_number_integer() || v.get<long long>() < 1)
      throw Error(path + ": \"version\" must be a whole number from 1, not " + jsonKind(v));
    if (v.get<long long>() > resultVersion)
      throw Error(path + ": the file is of version " + v.dump() + " of the \"" + resultFormat +
                  "\" format; this tessela reads versions up to " + std::to_string(resultVersion) +
                  ": read it with a newer tessela");
  }
}

ResultDescription descriptionOf(const Json& j, const std::optional<PwaDimensions>& dims,
                                const std::string& path) {
  ResultDescription about;
  if (!j.is_object()) return about;
  const bool hasBox = j.contains("box"), hasNames = j.contains("names");
  // Guards each use of dims-> below. A file with neither box nor names passes with empty
  // dimensions.
  if ((hasBox || hasNames) && !dims)
    throw Error(path + ": a box or names need the dimensions of P (P.nx ... are empty)");
  if (hasBox) {
    const Json& b = j.at("box");
    const Vector xlo = numbersOf(member(b, "box", "xmin", path), "xmin", dims->nx, path);
    const Vector xhi = numbersOf(member(b, "box", "xmax", path), "xmax", dims->nx, path);
    const Vector ulo = numbersOf(member(b, "box", "umin", path), "umin", dims->nu, path);
    const Vector uhi = numbersOf(member(b, "box", "umax", path), "umax", dims->nu, path);
    // With nx = 2 and nu = 1, xmin [1, 2] and umin [3] give lo = (1, 2, 3). The lengths were
    // checked by numbersOf, so the parts fill the vectors exactly.
    ResultBox box{Vector(dims->nx + dims->nu), Vector(dims->nx + dims->nu)};
    box.lo << xlo, ulo;
    box.hi << xhi, uhi;
    // Equal bounds are allowed, which fixes that coordinate. The negated form also refuses a NaN,
    // for which every comparison is false.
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

// Json is the ordered kind, so the fields appear in the file in the order they are set here.
Json resultHead(const Array& P, const ResultDescription& about, const std::string& path) {
  Json head = Json::object();
  head["format"] = resultFormat;
  head["version"] = resultVersion;
  head["writer"] = std::string("tessela ") + TESSELA_VERSION;
  // The dimensions are read only when something must be measured against them, so without a box or
  // names P may be any array, even an empty one.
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
    // Must precede the head() and tail() calls below, which split the vectors at nx and need
    // exactly nx + nu coordinates.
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
    // The two lists are checked separately: with nx = 2 and nu = 1, one name of x and two of u are
    // refused although the total is right.
    if (static_cast<Index>(n.x.size()) != nx || static_cast<Index>(n.u.size()) != nu)
      throw Error(path + ": the names must be nx = " + std::to_string(nx) + " of x and nu = " +
                  std::to_string(nu) + " of u, not " + std::to_string(n.x.size()) + " and " +
                  std::to_string(n.u.size()));
    // Cell rows, as the names of a model file: every reader of these files takes them.
    head["names"] = {{"x", {{"cell", n.x}}}, {"u", {{"cell", n.u}}}};
  }
  return head;
}

// Names are a convenience here: whatever is missing or does not fit yields nullopt, not an error,
// in contrast to descriptionOf.
std::optional<VariableNames> modelNames(const Array& S, int nx, int nu) {
  if (!S.isStruct() || S.numel() != 1 || !S.hasField("names")) return std::nullopt;
  const Array& names = S.field("names");
  if (!names.isStruct() || names.numel() != 1) return std::nullopt;
  const auto texts = [&](const char* field, int count) -> std::optional<std::vector<std::string>> {
    if (!names.hasField(field)) return std::nullopt;
    const Array& c = names.field(field);
    // An empty value of any type will do when no names are due, so [] serves as well as an empty
    // cell.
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
  // All or nothing: fitting names of x are dropped when those of u are missing or have the wrong
  // count.
  if (!x || !u) return std::nullopt;
  return VariableNames{std::move(*x), std::move(*u)};
}

// Recovers the box from the bound rows that end each region. One region without them, an empty
// list of regions or unset dimensions gives nullopt.
std::optional<ResultBox> boundRowsBox(const PwaSystem& P) {
  if (!P.dims || P.regions.empty()) return std::nullopt;
  const Index nx = P.dims->nx, nu = P.dims->nu, N = nx + nu;
  for (const PwaRegion& R : P.regions)
    if (!endsWithBoundRows(R, nx, nu)) return std::nullopt;
  const Vector& K = P.regions.front().K;
  // endsWithBoundRows has shown that K holds at least 2 N entries, so `first` is not negative.
  const Index first = K.size() - 2 * N;
  ResultBox box{Vector(N), Vector(N)};
  // The blocks are x upper, x lower, u upper, u lower. With nx = 2, nu = 1 and K ending in 5, 6,
  // 1, 2, 3, 4, hi is (5, 6, 3).
  box.hi << K.segment(first, nx), K.segment(first + 2 * nx, nu);
  // A lower row reads -x <= K, so the bound is -K: the same numbers give lo = (-1, -2, -4).
  box.lo << -K.segment(first + nx, nx), -K.segment(first + 2 * nx + nu, nu);
  return box;
}

}  // namespace tessela::io
