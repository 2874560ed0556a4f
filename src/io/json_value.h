// Host values in JSON form, both ways:
//   number -> 1-by-1 double, true/false -> 1-by-1 logical, string -> text,
//   [a, b, c] -> column, [] -> 0-by-0, [[1, 2], [3, 4]] -> matrix row by row,
//   {"size": [r, c], "data": [column-major]} -> any shape (also empty ones such as 2-by-0),
//   {"cell": [v1, ...]} -> 1-by-k cell row, any other object -> record (fields in file order).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "hostapi/array.h"

namespace tessela::io {

// `where` names the value in messages ("S", "S.E3", "P.Hx{2}"); errors are tessela::Error
// whose message starts with it.
Array arrayFromJson(const nlohmann::ordered_json& j, const std::string& where);

// The writer's form: a number for 1-by-1, rows for other non-empty matrices, the "size" form
// for every empty matrix that is not 0-by-0, [] for 0-by-0, {"cell": [...]} for cell rows.
// A logical matrix other than 1-by-1 is written with 0/1 numbers. NaN, Inf, record arrays and
// cells with more than one row have no JSON form and raise an error naming `where`.
nlohmann::ordered_json arrayToJson(const Array& a, const std::string& where);

// Raises the error arrayToJson would raise for `a`, if any, without building its JSON form.
void requireJsonForm(const Array& a, const std::string& where);

}  // namespace tessela::io
