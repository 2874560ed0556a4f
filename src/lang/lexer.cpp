/*
 * Cuts model text into tokens in one pass from left to right, ending with Tok::End. Each round
 * skips white space and comments, then tries a word, a number and an operator, and reports
 * anything else at its position. Index, line and column move together through one helper, so
 * locations stay in step with the text. The operator table serves both for reading and for
 * spelling tokens in messages.
 */
#include "lang/lexer.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <string_view>

namespace tessela::lang {

namespace {

// Matching is by exact case, so "if" is an ordinary name.
const std::set<std::string, std::less<>> keywords = {
    "SYSTEM", "INTERFACE", "IMPLEMENTATION", "STATE", "INPUT", "OUTPUT", "PARAMETER",
    "MODULE", "AUX", "AD", "DA", "LINEAR", "LOGIC", "CONTINUOUS", "AUTOMATA", "MUST",
    "IF", "THEN", "ELSE", "FOR", "REAL", "BOOL", "INDEX", "TRUE", "FALSE"};

struct Operator {
  std::string_view text;
  Tok kind;
};

// Longest first, so that a prefix never hides a longer operator.
constexpr Operator operators[] = {
    {"<->", Tok::Iff}, {"->", Tok::Implies}, {"<-", Tok::ImpliedBy}, {"<=", Tok::Le},
    {">=", Tok::Ge},   {"==", Tok::Eq},      {"{", Tok::LBrace},     {"}", Tok::RBrace},
    {"(", Tok::LParen}, {")", Tok::RParen},  {"[", Tok::LBracket},   {"]", Tok::RBracket},
    {";", Tok::Semi},  {",", Tok::Comma},    {":", Tok::Colon},      {".", Tok::Dot},
    {"=", Tok::Assign}, {"+", Tok::Plus},    {"-", Tok::Minus},      {"*", Tok::Star},
    {"/", Tok::Slash}, {"~", Tok::Not},      {"!", Tok::Not},        {"&", Tok::And},
    {"|", Tok::Or},    {"<", Tok::Lt},       {">", Tok::Gt},         {"'", Tok::Transpose}};

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// may hold for bytes above 127.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string tokenName(Tok kind) {
  switch (kind) {
    case Tok::Ident: return "a name";
    case Tok::Keyword: return "a keyword";
    case Tok::Number: return "a number";
    case Tok::End: return "the end of the text";
    default: break;
  }
  // The first entry of a kind wins, so Tok::Not, written "~" or "!", is shown as '~'.
  for (const Operator& op : operators)
    if (op.kind == kind) return "'" + std::string(op.text) + "'";
  return "?";
}

std::vector<Token> tokenize(const Source& source) {
  const std::string& s = source.text();
  std::vector<Token> out;
  int line = 1, col = 1;
  std::size_t i = 0;
  // Columns count bytes: a tab is one column, a two-byte UTF-8 character is two.
  auto advance = [&](std::size_t n) {
    for (std::size_t k = 0; k < n && i < s.size(); ++k, ++i) {
      if (s[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
  };
  while (true) {
    const std::size_t tokenStart = i;
    while (i < s.size()) {
      if (std::isspace(static_cast<unsigned char>(s[i]))) {
        advance(1);
      } else if (s.compare(i, 2, "//") == 0) {
        while (i < s.size() && s[i] != '\n') advance(1);
      } else if (s.compare(i, 2, "/*") == 0) {
        const Location start{line, col};
        const std::size_t close = s.find("*/", i + 2);
        if (close == std::string::npos) source.fail(start, "this comment is never closed ('*/' missing)");
        advance(close + 2 - i);
      } else {
        break;
      }
    }
    const Location at{line, col};
    const bool spaced = i > tokenStart;
    if (i >= s.size()) {
      out.push_back({Tok::End, "", 0, at});
      return out;
    }
    const char c = s[i];
    if (identStart(c)) {
      std::size_t j = i;
      while (j < s.size() && identChar(s[j])) ++j;
      std::string word = s.substr(i, j - i);
      // The whole word is read before the lookup, so "IFx" is a name and not IF followed by x.
      const Tok kind = keywords.count(word) ? Tok::Keyword : Tok::Ident;
      out.push_back({kind, std::move(word), 0, at, spaced});
      advance(j - i);
      continue;
    }
    // ".5" and "5." are numbers; a '.' without a digit after it falls through to the operators.
    if (digit(c) || (c == '.' && i + 1 < s.size() && digit(s[i + 1]))) {
      std::size_t j = i;
      while (j < s.size() && digit(s[j])) ++j;
      if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && digit(s[j])) ++j;
      }
      // The exponent is taken only with at least one digit: "1e-3" is read whole, while "2e" stops
      // before the e and is refused below.
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && digit(s[k])) {
          while (k < s.size() && digit(s[k])) ++k;
          j = k;
        }
      }
      // "2x" is an error, not 2 followed by x, and the column given is that of the x.
      if (j < s.size() && identChar(s[j]))
        source.fail({line, col + static_cast<int>(j - i)}, "a number runs into a name here");
      std::string text = s.substr(i, j - i);
      const double value = std::strtod(text.c_str(), nullptr);
      out.push_back({Tok::Number, std::move(text), value, at, spaced});
      advance(j - i);
      continue;
    }
    bool matched = false;
    // The first match is taken, so the order of the table decides: "<->" is tried before "<-", and
    // that before "<".
    for (const Operator& op : operators) {
      if (s.compare(i, op.text.size(), op.text) == 0) {
        out.push_back({op.kind, std::string(op.text), 0, at, spaced});
        advance(op.text.size());
        matched = true;
        break;
      }
    }
    if (!matched) {
      const unsigned char u = static_cast<unsigned char>(c);
      source.fail(at, std::isprint(u) ? std::string("unexpected character '") + c + "'"
                                      : "unexpected byte " + std::to_string(u) + " in the text");
    }
  }
}

}  // namespace tessela::lang
