// The body of `tessela`: P = tessela(S, xmax, umax, options).
#pragma once

#include <optional>

#include "hostapi/context.h"

namespace tessela {

// Function-table entry of tessela (the count check is the gateway's).
std::vector<Array> tessela_entry(Context& ctx, int nargout, const std::vector<Array>& args);

// The options record completed field by field (solver, verbose, bounds, tighteps), through the
// host's isfield; fields present are kept whatever they hold. An empty matrix becomes a record.
Array completeOptions(Context& ctx, Array options);

// True when the options argument asks for a quiet call (a field quiet that is one true number
// or logical value): nothing is printed then, not even the banner, but warnings and errors.
bool quietRequested(const Array& options);

// Refuses option values that cannot mean anything (verbose, bounds and quiet other than one
// number or logical value, tighteps that is no number or negative) and a DEBUG_ON that is no
// number, naming the field; warns once for each field of the record that is not an option.
void checkOptions(Context& ctx, const Array& options);

// A bound column: absent or empty gives `defaultBound` with the warning; the value is read as a
// column; a single number is repeated `count` times. `argument` names it in errors. A negative
// entry (the box is empty) or else a zero one (the box is a slice) draws one warning.
Vector boundColumn(Context& ctx, const Array* given, int count, std::string_view warning,
                   std::string_view argument);

// The operating box [eye(nxu); -eye(nxu)] z <= [xmax; umax; xmax; umax].
struct OperatingBox {
  Matrix crA;
  Vector crb;
};
OperatingBox operatingBox(const Vector& xmax, const Vector& umax);
// The box xlo <= x <= xhi, ulo <= u <= uhi in the same row order: upper bounds, then lower.
OperatingBox operatingBox(const Vector& xlo, const Vector& xhi, const Vector& ulo, const Vector& uhi);

}  // namespace tessela
