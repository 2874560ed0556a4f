/*
 * Turns tokens into a program or a single expression by recursive descent. The section methods
 * read declarations and items, and these call expr, from which one method per operator level calls
 * the next tighter one down to primary. All of them share the token position, a nesting counter
 * and a flag that says whether space separates matrix entries. Errors leave through fail, which
 * does not return, so counter and flag are restored only on the normal path.
 */
#include "lang/parser.h"

#include <algorithm>
#include <map>
#include <utility>

#include "lang/lexer.h"

namespace tessela::lang {

const char* sectionName(Section s) {
  switch (s) {
    case Section::AD: return "AD";
    case Section::DA: return "DA";
    case Section::LINEAR: return "LINEAR";
    case Section::LOGIC: return "LOGIC";
    case Section::CONTINUOUS: return "CONTINUOUS";
    case Section::AUTOMATA: return "AUTOMATA";
    case Section::MUST: return "MUST";
    case Section::OUTPUT: return "OUTPUT";
  }
  return "?";
}

namespace {

class Parser {
 public:
  // The whole text is tokenized first, so a bad character near the end is reported before a syntax
  // error near the start.
  explicit Parser(const Source& source) : source_(source), tokens_(tokenize(source)) {}

  Program program() {
    Program p;
    expectKeyword("SYSTEM");
    p.name = expect(Tok::Ident, "the name of the system").text;
    expect(Tok::LBrace);
    // The two sections may come in either order, so a missing one shows only at the closing brace.
    bool sawInterface = false, sawImplementation = false;
    while (!at(Tok::RBrace)) {
      if (isKeyword("INTERFACE")) {
        if (sawInterface) fail("a second INTERFACE section; a system has one");
        sawInterface = true;
        next();
        interface(p);
      } else if (isKeyword("IMPLEMENTATION")) {
        if (sawImplementation) fail("a second IMPLEMENTATION section; a system has one");
        sawImplementation = true;
        next();
        implementation(p);
      } else {
        fail("expected INTERFACE or IMPLEMENTATION, found " + describe(peek()));
      }
    }
    // Copied before next() moves on, so that the messages about a missing section point at the
    // closing brace.
    const Location close = peek().at;
    next();
    if (!sawInterface) source_.fail(close, "the system has no INTERFACE section");
    if (!sawImplementation) source_.fail(close, "the system has no IMPLEMENTATION section");
    if (!at(Tok::End)) fail("text after the end of the system (one SYSTEM per file)");
    return p;
  }

  ExprPtr lone() {
    ExprPtr e = expr();
    // Without this test "1 2" would pass as 1.
    if (!at(Tok::End)) fail("unexpected " + describe(peek()) + " after the value");
    return e;
  }

 private:
  const Token& peek(int ahead = 0) const {
    // Looking past the end gives the last token, Tok::End; tokenize supplies it even for empty
    // text, so there is one to return.
    const std::size_t k = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[k];
  }
  bool at(Tok kind) const { return peek().kind == kind; }
  bool isKeyword(const char* word) const {
    return peek().kind == Tok::Keyword && peek().text == word;
  }
  const Token& next() {
    const Token& t = peek();
    // The position stops at Tok::End. The reference returned stays valid after further calls
    // because tokens_ does not change once built.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  [[noreturn]] void fail(const std::string& message) const { source_.fail(peek().at, message); }
  static std::string describe(const Token& t) {
    if (t.kind == Tok::End) return "the end of the text";
    if (t.kind == Tok::Ident) return "the name '" + t.text + "'";
    if (t.kind == Tok::Keyword) return "the keyword " + t.text;
    return "'" + t.text + "'";
  }
  const Token& expect(Tok kind, const std::string& what = "") {
    if (!at(kind))
      fail("expected " + (what.empty() ? tokenName(kind) : what) + ", found " + describe(peek()));
    return next();
  }
  void expectKeyword(const char* word) {
    if (!isKeyword(word)) fail(std::string("expected ") + word + ", found " + describe(peek()));
    next();
  }

  void interface(Program& p) {
    static const std::map<std::string, VarKind> kinds = {{"STATE", VarKind::State},
                                                         {"INPUT", VarKind::Input},
                                                         {"OUTPUT", VarKind::Output},
                                                         {"PARAMETER", VarKind::Parameter}};
    expect(Tok::LBrace);
    while (!at(Tok::RBrace)) {
      if (isKeyword("MODULE"))
        fail("MODULE (subsystems) is not supported: write the subsystems into one SYSTEM");
      const auto k = peek().kind == Tok::Keyword ? kinds.find(peek().text) : kinds.end();
      if (k == kinds.end())
        fail("expected STATE, INPUT, OUTPUT or PARAMETER, found " + describe(peek()));
      next();
      declarations(p, k->second);
    }
    next();
  }

  // Serves the interface lists and AUX alike. The sort holds for the whole comma list but size,
  // bounds and value belong to one name: in "REAL a, b [0, 1];" only b has bounds.
  void declarations(Program& p, VarKind kind) {
    expect(Tok::LBrace);
    while (!at(Tok::RBrace)) {
      Sort sort;
      if (isKeyword("REAL")) {
        sort = Sort::Real;
      } else if (isKeyword("BOOL")) {
        sort = Sort::Bool;
      } else {
        fail("expected REAL or BOOL, found " + describe(peek()));
      }
      next();
      do {
        Decl d{kind, sort, "", peek().at, nullptr, nullptr, nullptr};
        d.name = expect(Tok::Ident, "a name to declare").text;
        if (at(Tok::LParen)) {
          next();
          d.size = expr();
          expect(Tok::RParen);
        }
        if (at(Tok::LBracket)) {
          if (sort == Sort::Bool) fail("a BOOL takes no bounds (it is 0 or 1)");
          if (kind == VarKind::Parameter) fail("a parameter takes a value ('= ...'), not bounds");
          // Reading a primary takes just the bracketed matrix; an operator after it is refused by
          // the ',' or ';' test. How many entries it has is not checked here.
          d.bounds = primary();
        }
        if (at(Tok::Assign)) {
          if (kind != VarKind::Parameter) fail("only a parameter takes a value ('=')");
          next();
          d.value = expr();
        }
        p.decls.push_back(std::move(d));
        if (!at(Tok::Comma)) break;
        next();
      } while (true);
      expect(Tok::Semi, "';' or ','");
    }
    next();
  }

  // Sections may come in any order and repeat. Their items go into one list in text order, each
  // marked with its section, and AUX names join the declarations of the interface.
  void implementation(Program& p) {
    static const std::map<std::string, Section> sections = {
        {"AD", Section::AD},         {"DA", Section::DA},
        {"LINEAR", Section::LINEAR}, {"LOGIC", Section::LOGIC},
        {"CONTINUOUS", Section::CONTINUOUS}, {"AUTOMATA", Section::AUTOMATA},
        {"MUST", Section::MUST},     {"OUTPUT", Section::OUTPUT}};
    expect(Tok::LBrace);
    while (!at(Tok::RBrace)) {
      if (isKeyword("AUX")) {
        next();
        declarations(p, VarKind::Aux);
        continue;
      }
      const auto s = peek().kind == Tok::Keyword ? sections.find(peek().text) : sections.end();
      if (s == sections.end())
        fail("expected AUX, AD, DA, LINEAR, LOGIC, CONTINUOUS, AUTOMATA, MUST or OUTPUT, found " +
             describe(peek()));
      next();
      expect(Tok::LBrace);
      while (!at(Tok::RBrace)) p.items.push_back(item(s->second));
      next();
    }
    next();
  }

  Item item(Section section) {
    // Only FOR raises the counter here, but an item's expressions go on from the same count, so
    // loops and parentheses share one limit.
    if (depth_ > maxDepth) fail("FOR loops nest deeper than " + std::to_string(maxDepth) + " levels");
    Item it;
    it.section = section;
    it.at = peek().at;
    if (isKeyword("FOR")) {
      next();
      it.isFor = true;
      expect(Tok::LParen);
      // The word is optional: "FOR (i = 1:3)" and "FOR (INDEX i = 1:3)" give the same item.
      if (isKeyword("INDEX")) next();
      it.var = expect(Tok::Ident, "the name of the loop index").text;
      expect(Tok::Assign);
      it.range = rangeOrExpr();
      expect(Tok::RParen);
      expect(Tok::LBrace);
      ++depth_;
      while (!at(Tok::RBrace)) it.body.push_back(item(section));
      --depth_;
      next();
      return it;
    }
    // A MUST item is a bare condition, so only rhs is set.
    if (section == Section::MUST) {
      it.rhs = expr();
    } else {
      // indexed also accepts values such as 3 or [1, 2]; the test on op leaves only a name, or a
      // name with indices.
      it.lhs = indexed();
      if (it.lhs->op != Op::Name && it.lhs->op != Op::Call)
        source_.fail(it.at, "the left side of an item is a variable");
      expect(Tok::Assign, "'='");
      // A brace opens an IF only here and in a branch, so an IF cannot be an operand of an
      // operator.
      it.rhs = at(Tok::LBrace) ? ifExpr() : expr();
    }
    expect(Tok::Semi);
    return it;
  }

  // "{ IF cond THEN e1 [ELSE e2] }"; a branch may be such an IF itself.
  ExprPtr ifExpr() {
    if (++depth_ > maxDepth) fail("IFs nest deeper than " + std::to_string(maxDepth) + " levels");
    // The node has two arguments without ELSE and three with it; passes that read it must check
    // the count.
    auto e = node(Op::If, peek().at);
    next();
    expectKeyword("IF");
    e->args.push_back(expr());
    expectKeyword("THEN");
    e->args.push_back(branch());
    if (isKeyword("ELSE")) {
      next();
      e->args.push_back(branch());
    }
    expect(Tok::RBrace, "'}' (or ELSE)");
    --depth_;
    return e;
  }
  ExprPtr branch() { return at(Tok::LBrace) ? ifExpr() : expr(); }

  ExprPtr binary(Op op, Location at, ExprPtr a, ExprPtr b) {
    auto e = node(op, at);
    // The operator loops build left-leaning trees without recursing, so depth_ does not see their
    // length: a + b + c + d adds three levels. The height bounds them for passes that recurse over
    // the tree.
    e->height = 1 + std::max(a->height, b->height);
    if (e->height > maxHeight)
      source_.fail(at, "this expression has more than " + std::to_string(maxHeight) +
                           " operators in a row; split it with auxiliaries or use vectors");
    e->args = {std::move(a), std::move(b)};
    return e;
  }

  // Nesting is bounded so that a pathological text cannot exhaust the stack of the parser or
  // of the passes after it.
  ExprPtr expr() {
    // The counter holds the calls open at this moment, not a total: each level takes its count
    // back on return, so many short expressions side by side do not add up.
    if (++depth_ > maxDepth) fail("expressions nest deeper than " + std::to_string(maxDepth) + " levels");
    ExprPtr e = iff();
    --depth_;
    return e;
  }
  // The loosest level. Like the levels below, it folds to the left: a <-> b <-> c is (a <-> b) <->
  // c.
  ExprPtr iff() {
    ExprPtr a = implies();
    while (at(Tok::Iff)) {
      const Location l = next().at;
      a = binary(Op::Iff, l, a, implies());
    }
    return a;
  }
  // Both arrows share one level and group from the left, so a -> b -> c is (a -> b) -> c. The
  // operands of "<-" stay in the order written, under their own Op.
  ExprPtr implies() {
    ExprPtr a = disjunction();
    while (at(Tok::Implies) || at(Tok::ImpliedBy)) {
      const Token& t = next();
      const Op op = t.kind == Tok::Implies ? Op::Implies : Op::ImpliedBy;
      a = binary(op, t.at, a, disjunction());
    }
    return a;
  }
  ExprPtr disjunction() {
    ExprPtr a = conjunction();
    while (at(Tok::Or)) {
      const Location l = next().at;
      a = binary(Op::Or, l, a, conjunction());
    }
    return a;
  }
  // & binds tighter than |, so a | b & c is a | (b & c).
  ExprPtr conjunction() {
    ExprPtr a = relation();
    while (at(Tok::And)) {
      const Location l = next().at;
      a = binary(Op::And, l, a, relation());
    }
    return a;
  }
  // Relations bind tighter than the Boolean operators, so x <= 1 & y >= 2 needs no parentheses.
  ExprPtr relation() {
    static const std::map<Tok, Op> ops = {
        {Tok::Le, Op::Le}, {Tok::Ge, Op::Ge}, {Tok::Lt, Op::Lt}, {Tok::Gt, Op::Gt}, {Tok::Eq, Op::Eq}};
    ExprPtr a = additive();
    const auto k = ops.find(peek().kind);
    if (k == ops.end()) return a;
    const Location l = next().at;
    ExprPtr r = binary(k->second, l, a, additive());
    // Without this test the second relation would be left over and the caller would report it as a
    // stray token, without the hint.
    if (ops.count(peek().kind)) fail("relations do not chain; write 'a <= b & b <= c' as two items");
    return r;
  }
  // Inside brackets "a -b" is two entries, as "a - b" and "a-b" are one: a sign with space
  // before it and none after it starts a new entry.
  bool startsEntry() const {
    // In "[a -b]" the minus has space before it and none after, so it starts an entry; in "[a -
    // b]" the b has space before it, and in "[a-b]" the minus has none.
    return inMatrix_ && (at(Tok::Plus) || at(Tok::Minus)) && peek().spaceBefore && !peek(1).spaceBefore;
  }
  ExprPtr additive() {
    ExprPtr a = multiplicative();
    // When a sign starts an entry the loop stops in front of it, and matrix() then reads "-b" as a
    // new expression.
    while ((at(Tok::Plus) || at(Tok::Minus)) && !startsEntry()) {
      const Token& t = next();
      a = binary(t.kind == Tok::Plus ? Op::Add : Op::Sub, t.at, a, multiplicative());
    }
    return a;
  }
  // Products and quotients group from the left: a / b * c is (a / b) * c.
  ExprPtr multiplicative() {
    ExprPtr a = unary();
    while (at(Tok::Star) || at(Tok::Slash)) {
      const Token& t = next();
      a = binary(t.kind == Tok::Star ? Op::Mul : Op::Div, t.at, a, unary());
    }
    return a;
  }
  // Signs and negation bind tighter than every binary operator: ~a & b is (~a) & b, and -a * b is
  // (-a) * b.
  ExprPtr unary() {
    if (at(Tok::Minus) || at(Tok::Not) || at(Tok::Plus)) {
      const Token& t = next();
      // A run such as "- - - x" recurses here without passing through expr, so it has to be
      // counted separately.
      if (++depth_ > maxDepth) fail("expressions nest deeper than " + std::to_string(maxDepth) + " levels");
      ExprPtr operand = unary();
      --depth_;
      // A plus sign leaves no node, so later passes see only the operand.
      if (t.kind == Tok::Plus) return operand;
      auto e = node(t.kind == Tok::Minus ? Op::Neg : Op::Not, t.at);
      e->height = 1 + operand->height;
      e->args.push_back(std::move(operand));
      return e;
    }
    return postfix();
  }
  // A value, an element or slice of a name, then any number of transposes "'".
  ExprPtr postfix() {
    ExprPtr p = indexed();
    while (at(Tok::Transpose)) {
      // After a space the mark could belong to the entry before or begin something new, so it is
      // refused rather than guessed.
      if (inMatrix_ && peek().spaceBefore)
        fail("a transpose ''' inside brackets follows its operand without a space");
      auto t = node(Op::Transpose, next().at);
      t->height = 1 + p->height;
      t->args.push_back(std::move(p));
      p = std::move(t);
    }
    return p;
  }
  ExprPtr indexed() {
    ExprPtr p = primary();
    // Space before the '(' does not matter, even inside brackets: "[a (1)]" is one entry, element
    // 1 of a.
    if (p->op == Op::Name && at(Tok::LParen)) {
      next();
      auto call = node(Op::Call, p->at, 0, p->name);
      // Inside the parentheses space no longer separates entries: in "[x(3 -1)]" the index is 3 -
      // 1. The old value returns after the ')', for the rest of the row.
      const bool outer = std::exchange(inMatrix_, false);
      do {
        call->args.push_back(index());
        if (!at(Tok::Comma)) break;
        next();
      } while (true);
      expect(Tok::RParen, "')' or ','");
      inMatrix_ = outer;
      return call;
    }
    return p;
  }
  // An index: a lone ':' (every element), a range or an expression.
  ExprPtr index() {
    // The token after the ':' decides: x(:) and x(:, 1) mean every element, while a ':' before
    // anything else goes to expr, which refuses it.
    if (at(Tok::Colon) && (peek(1).kind == Tok::Comma || peek(1).kind == Tok::RParen))
      return node(Op::All, next().at);
    return rangeOrExpr();
  }
  ExprPtr rangeOrExpr() {
    ExprPtr a = expr();
    if (!at(Tok::Colon)) return a;
    auto r = node(Op::Range, next().at);
    // Two or three arguments are kept in the order written; their meaning and their values are not
    // checked here.
    r->args = {a, expr()};
    if (at(Tok::Colon)) {
      next();
      r->args.push_back(expr());
    }
    return r;
  }
  ExprPtr primary() {
    // This reference is still read after next(), for the location and the text.
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number:
        next();
        return node(Op::Number, t.at, t.number);
      case Tok::Ident:
        next();
        if (at(Tok::Dot)) fail("dotted names belong to MODULE subsystems, which are not supported");
        return node(Op::Name, t.at, 0, t.text);
      case Tok::Keyword:
        if (t.text == "TRUE" || t.text == "FALSE") {
          next();
          return node(t.text == "TRUE" ? Op::True : Op::False, t.at);
        }
        fail("expected a value, found the keyword " + t.text);
      case Tok::LParen: {
        next();
        // Parentheses suspend the entry rule, so "[(a -b)]" holds the single entry a - b.
        const bool outer = std::exchange(inMatrix_, false);
        ExprPtr e = expr();
        expect(Tok::RParen);
        inMatrix_ = outer;
        // Grouping lives only in the shape of the tree: (x) gives the same node as x.
        return e;
      }
      case Tok::LBracket: return matrix();
      default: fail("expected a value, found " + describe(t));
    }
  }
  // Must list the tokens that unary and primary accept; one left out could not begin an entry
  // after a space.
  static bool startsValue(const Token& t) {
    switch (t.kind) {
      case Tok::Number: case Tok::Ident: case Tok::LParen: case Tok::LBracket:
      case Tok::Minus: case Tok::Plus: case Tok::Not:
        return true;
      case Tok::Keyword: return t.text == "TRUE" || t.text == "FALSE";
      default: return false;
    }
  }
  // "[a, b; c, d]" or "[a b; c d]": rows separated by ';', entries by ',' or by space. A line
  // break does not end a row: an entry that follows one without ',' or ';' is refused.
  ExprPtr matrix() {
    auto m = node(Op::Matrix, next().at);
    // "[]" is a matrix with no arguments and no row lengths.
    if (at(Tok::RBracket)) {
      next();
      return m;
    }
    const bool outer = std::exchange(inMatrix_, true);
    int count = 0;
    while (true) {
      // Entries go into one list row by row: "[1, 2; 3, 4]" gives the arguments 1, 2, 3, 4 and the
      // row lengths 2, 2. After ',' or ';' an entry must follow, so "[1; ]" fails here. Rows of
      // unequal length are not refused at this point.
      m->args.push_back(expr());
      ++count;
      if (at(Tok::Comma)) {
        next();
      } else if (at(Tok::Semi)) {
        next();
        m->rowLengths.push_back(count);
        count = 0;
      } else if (at(Tok::RBracket)) {
        next();
        m->rowLengths.push_back(count);
        inMatrix_ = outer;
        return m;
      } else if (startsValue(peek()) && peek().spaceBefore) {
        // The token before exists, since at least the '[' has been read.
        if (peek().at.line != tokens_[pos_ - 1].at.line)
          fail("a matrix row goes on over a line break: end the row with ';' or join the "
               "entries with ','");
      } else {
        fail("expected ',', ';' or ']' in a matrix, found " + describe(peek()));
      }
    }
  }

  static constexpr int maxDepth = 200;
  // Applies to chains of binary operators, which take no parser stack and so may be longer than
  // the nesting limit.
  static constexpr int maxHeight = 2000;
  const Source& source_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  bool inMatrix_ = false;  // directly inside brackets, where space separates entries
};

}  // namespace

// Each call makes its own Parser, so position, depth and flag start fresh.
Program parseProgram(const Source& source) { return Parser(source).program(); }

ExprPtr parseExpression(const Source& source) { return Parser(source).lone(); }

}  // namespace tessela::lang
