// The tokens of model text. Operators are read longest first, so "x<-1" is x, "<-", 1: the
// parser refuses "<-" between real operands with a hint to write "x < -1".
#pragma once

#include <string>
#include <vector>

#include "lang/source.h"

namespace tessela::lang {

enum class Tok {
  Ident, Keyword, Number, End,
  LBrace, RBrace, LParen, RParen, LBracket, RBracket, Semi, Comma, Colon, Dot,
  Assign, Plus, Minus, Star, Slash, Not, And, Or, Implies, ImpliedBy, Iff,
  Le, Ge, Lt, Gt, Eq, Transpose,
};

struct Token {
  Tok kind;
  std::string text;  // the characters as written
  double number = 0;
  Location at;
  bool spaceBefore = false;  // white space or a comment right before: separates matrix entries
};

// The spelling of a token kind for messages ("';'", "a name").
std::string tokenName(Tok kind);

// Splits the text into tokens ending with one Tok::End; comments are /* */ and //.
std::vector<Token> tokenize(const Source& source);

}  // namespace tessela::lang
