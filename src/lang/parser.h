// Recursive-descent parser of HYSDEL text (2.0.5, and of 3.0 vectors, matrices, indexing and
// FOR loops). Precedence, loosest first: <->; -> <-; |; &; relations; + -; * /; unary - ~ !.
#pragma once

#include "lang/ast.h"
#include "lang/source.h"

namespace tessela::lang {

Program parseProgram(const Source& source);

// One expression and nothing after it (the value of a parameter given from outside).
ExprPtr parseExpression(const Source& source);

}  // namespace tessela::lang
