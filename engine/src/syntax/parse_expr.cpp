// Expressions: literals, paths, unary and binary operators with Rust's precedence, calls,
// casts, field access, indexing and parentheses as nodes; blocks, macro calls, arrays,
// tuples, closures, control flow and the rest as the tokens written (`ExprVerbatim`).
#include "syntax/parse_internal.h"

namespace wexel::syntax::parse_detail {

namespace {

// Binding strength of the binary operators, weakest first; all associate to the left.
enum Prec : int {
  // The numeric order is what the parser works with: operators are compared with a minimum by `<`,
  // and parse_binop asks for prec + 1. A new level must be inserted at its place in the order,
  // above kNone, which means no operator.
  kNone = 0,
  kOr,       // ||
  kAnd,      // &&
  kCompare,  // == != < > <= >=
  kBitOr,    // |
  kBitXor,   // ^
  kBitAnd,   // &
  kShift,    // << >>
  kArith,    // + -
  kTerm,     // * / %
  kCast,     // as
};

// `len` is the number of punct tokens the operator spans; 0 means that no binary operator stands
// at the cursor.
struct BinOp {
  size_t len = 0;
  int prec = kNone;
};

// Only looks and never consumes. Two-character operators are tried before single ones, since
// otherwise `&&` would be read as `&`.
BinOp peek_binop(const ParseStream& s) {
  const TokenTree* a = s.peek();
  if (!a || !a->is_punct()) return {};
  // The second punct counts only if it is joined to the first, so `a & &b` is a bit-and with a
  // borrow on its right, not `&&`.
  const TokenTree* b = a->spacing == Spacing::Joint ? s.peek(1) : nullptr;
  if (b && !b->is_punct()) b = nullptr;
  if (b) {
    const TokenTree* c = b->spacing == Spacing::Joint ? s.peek(2) : nullptr;
    char x = a->ch, y = b->ch;
    if ((x == '<' || x == '>') && y == x) {
      // `<<=` and `>>=` are assignments, which end the expression.
      if (c && c->is_punct('=')) return {};
      return {2, kShift};
    }
    if (x == '&' && y == '&') return {2, kAnd};
    if (x == '|' && y == '|') return {2, kOr};
    // Must come before the test for compound assignments, which would otherwise claim `==`, `!=`,
    // `<=` and `>=` because they too end in `=`.
    if (y == '=' && (x == '=' || x == '!' || x == '<' || x == '>')) return {2, kCompare};
    // Compound assignments and `->`, `=>`, `..`: not binary operators.
    if (y == '=' || (x == '-' && y == '>') || (x == '=' && y == '>') || (x == '.' && y == '.'))
      return {};
  }
  // Also reached for joined puncts that form no operator together: in `a*-b` the `*` is taken
  // alone and the `-` is left for the right operand.
  switch (a->ch) {
    case '+':
    case '-':
      return {1, kArith};
    case '*':
    case '/':
    case '%':
      return {1, kTerm};
    case '^':
      return {1, kBitXor};
    case '&':
      return {1, kBitAnd};
    case '|':
      return {1, kBitOr};
    case '<':
    case '>':
      return {1, kCompare};
    default:
      return {};
  }
}

// Copies everything consumed since `start`, so call it once the cursor stands behind the
// expression. Callers often parse a part and drop its node, merely to find where it ends.
Expr verbatim(ParseStream& s, size_t start) {
  return Expr{ExprVerbatim{slice(s, start, s.position())}};
}

Expr verbatim_token(ParseStream& s) { return Expr{ExprVerbatim{TokenStream{s.next()}}}; }

Result<Expr> parse_unary(Parser& p, ParseStream& s);
Result<Expr> parse_binary(Parser& p, ParseStream& s, int min_prec);

// Tokens up to and including the first brace group at this level: the head and body of
// `while`, `for`, `match` and one `if` arm (struct literals cannot appear in these heads).
Result<bool> skip_to_block(ParseStream& s) {
  // Works on whole token trees, so braces inside parentheses or brackets are not seen: in `match
  // f({ x }) { ... }` the skip ends at the last group. The test comes before next() so that the
  // block itself is consumed too.
  while (true) {
    if (s.is_empty()) return s.error_here("expected `{`");
    bool block = peek_group(s, Delimiter::Brace);
    s.next();
    if (block) return true;
  }
}

// ClosureExpression : `move`? (`||` | `|` Params `|`) (Expression | `->` TypeNoBounds
// BlockExpression)
Result<Expr> parse_closure(Parser& p, ParseStream& s, size_t start) {
  // An empty parameter list is two `|` tokens, taken together here. Otherwise the opening bar is
  // skipped and tokens are passed over, without being parsed, up to the closing bar.
  if (s.peek_puncts("||")) {
    s.next();
    s.next();
  } else {
    s.next();
    while (true) {
      if (s.is_empty()) return s.error_here("expected `|`");
      bool bar = s.peek_punct('|');
      s.next();
      if (bar) break;
    }
  }
  if (s.peek_puncts("->")) {
    s.next();
    s.next();
    // The type is parsed only to find its end and is then dropped. After a return type the body
    // must be a brace group.
    WEXEL_PARSE_TRY(Type ret, parse_type(p, s, TypeCtx{.allow_plus = false, .allow_bare = false}));
    (void)ret;
    if (!peek_group(s, Delimiter::Brace)) return s.error_here("expected `{`");
    s.next();
  } else {
    // Starting at the weakest level makes the body reach as far as an expression can: in `|x| x +
    // 1` the `+ 1` belongs to the closure.
    WEXEL_PARSE_TRY(Expr body, parse_binary(p, s, kOr));
    (void)body;
  }
  return verbatim(s, start);
}

// The keyword-led expressions kept verbatim: blocks with `unsafe`/`const`/`async`, `loop`,
// `while`, `for`, `match`, `if` chains and closures with `move`.
Result<Expr> parse_keyword_expr(Parser& p, ParseStream& s, std::string_view word) {
  // Taken before the keyword is consumed, so that the copied tokens include it. The closure
  // branches pass it on for the same reason, which keeps `async move` in front of the parameters.
  size_t start = s.position();
  if ((word == "unsafe" || word == "const") && peek_group(s, Delimiter::Brace, 1)) {
    s.next();
    s.next();
    return verbatim(s, start);
  }
  if (word == "async") {
    s.next();
    if (peek_keyword(s, "move")) s.next();
    if (s.peek_punct('|')) return parse_closure(p, s, start);
    if (!peek_group(s, Delimiter::Brace)) return s.error_here("expected `{`");
    s.next();
    return verbatim(s, start);
  }
  if (word == "move" && s.peek_punct('|', 1)) {
    s.next();
    return parse_closure(p, s, start);
  }
  if (word == "loop" || word == "while" || word == "for" || word == "match") {
    s.next();
    WEXEL_PARSE_TRY(bool done, skip_to_block(s));
    (void)done;
    return verbatim(s, start);
  }
  if (word == "if") {
    // Each round begins with the cursor on `if`. For `if a {} else if b {} else {}` there are two
    // rounds, and the second one takes the final block and leaves the loop.
    while (true) {
      s.next();
      WEXEL_PARSE_TRY(bool done, skip_to_block(s));
      (void)done;
      if (!peek_keyword(s, "else")) break;
      s.next();
      if (peek_keyword(s, "if")) continue;
      if (!peek_group(s, Delimiter::Brace)) return s.error_here("expected `{`");
      s.next();
      break;
    }
    return verbatim(s, start);
  }
  // Reached by keywords without a form above, such as `return` or `let`, and by `unsafe`, `const`
  // or `move` without the token they need next. parse_embedded_expr can still keep such input as
  // raw tokens.
  return s.error_here("expected expression");
}

// PathExpression, MacroInvocation (`path!(...)`) and StructExpression (`Path { ... }`)
Result<Expr> parse_path_expr(Parser& p, ParseStream& s) {
  size_t start = s.position();
  ExprPath e;
  // A qualified path is returned at once, so a following `!` or brace group is not read as part of
  // it.
  if (s.peek_punct('<')) {
    WEXEL_PARSE_TRY(auto qpath, parse_qpath(p, s, PathStyle::Expr));
    e.qself = std::move(qpath.first);
    e.path = std::move(qpath.second);
    return Expr{std::move(e)};
  }
  WEXEL_PARSE_TRY(e.path, parse_path(p, s, PathStyle::Expr));
  // peek_single keeps `a != b` from looking like a macro call, and a path with arguments is not
  // taken as a macro name.
  if (peek_single(s, '!') && !has_arguments(e.path)) {
    s.next();
    const TokenTree* g = s.peek();
    if (!g || !g->is_group() || g->delim == Delimiter::None)
      return s.error_here("expected `(`, `[` or `{`");
    s.next();
    return verbatim(s, start);
  }
  // A brace group after a path is always taken as a struct literal. That works because the heads
  // of `if`, `while`, `for` and `match` go through skip_to_block and never reach this function.
  if (peek_group(s, Delimiter::Brace)) {
    s.next();
    return verbatim(s, start);
  }
  return Expr{std::move(e)};
}

// The next token must be a literal, `true` or `false`, as parse_primary has checked; peek() is
// dereferenced without a test. The cursor advances only after the literal has been accepted.
WEXEL_PARSE_COLD Result<Expr> parse_lit_expr(ParseStream& s) {
  WEXEL_PARSE_TRY(Lit lit, parse_lit(*s.peek()));
  s.next();
  return Expr{ExprLit{std::move(lit)}};
}

// ParenthesizedExpression : `(` Expr `)` ; a tuple `(a, b)` is kept as written
WEXEL_PARSE_COLD Result<Expr> parse_paren_expr(Parser& p, ParseStream& s) {
  const TokenTree& group = s.next();
  ParseStream inner(group.stream(), group.span);
  WEXEL_PARSE_TRY(Expr e, parse_expr(p, inner));
  // The first expression decides the form: nothing after it means plain parentheses, a comma means
  // a tuple, so `(a,)` is one too. The rest of a tuple is not parsed, since the whole group is
  // copied as it stands.
  if (inner.is_empty()) return Expr{ExprParen{group.span, std::move(e)}};
  if (!peek_single(inner, ',')) return inner.error_here("expected `,` or `)`");
  return Expr{ExprVerbatim{TokenStream{group}}};
}

// A labeled loop or block: `'a: loop { ... }`, kept as written.
WEXEL_PARSE_COLD Result<Expr> parse_labeled_expr(Parser& p, ParseStream& s) {
  size_t start = s.position();
  // The apostrophe, the name and the colon are three separate tokens.
  s.next();
  s.next();
  s.next();
  const TokenTree* u = s.peek();
  if (u && u->is_group(Delimiter::Brace)) {
    s.next();
  } else if (u && u->is_ident()) {
    // The node for the loop is dropped, because the copy made at the end starts at the label and
    // covers the loop as well.
    WEXEL_PARSE_TRY(Expr body, parse_keyword_expr(p, s, u->text()));
    (void)body;
  } else {
    return s.error_here("expected `{`");
  }
  return verbatim(s, start);
}

// Primary : Literal | Path | `(` Expr `)` | Tuple | Array | Block | keyword-led forms | Closure
Result<Expr> parse_primary(Parser& p, ParseStream& s) {
  const TokenTree* t = s.peek();
  if (!t) return s.error_here("expected expression");
  switch (t->kind) {
    case TokenKind::Literal:
      return parse_lit_expr(s);
    case TokenKind::Group:
      // Arrays, blocks, invisible groups and the unit value `()` are each kept as one token. `()`
      // has to be caught here, since parse_paren_expr demands an expression inside.
      if (t->delim != Delimiter::Parenthesis || t->stream().empty()) return verbatim_token(s);
      return parse_paren_expr(p, s);
    case TokenKind::Punct:
      if (t->is_punct('<') || s.peek_puncts("::")) return parse_path_expr(p, s);
      // peek by character alone is enough here: it also matches the first half of `||`, and
      // parse_closure tells the two apart.
      if (t->is_punct('|')) return parse_closure(p, s, s.position());
      if (s.peek_lifetime() && peek_single(s, ':', 2)) return parse_labeled_expr(p, s);
      return s.error_here("expected expression");
    case TokenKind::Ident:
      break;
  }
  // A raw identifier spelled like a keyword skips these tests and is read as an ordinary path.
  if (!t->raw) {
    if (t->text() == "true" || t->text() == "false") return parse_lit_expr(s);
    if (t->text() == "_") return s.error_here("expected expression");
    if (is_keyword(t->text()) && !is_path_keyword(t->text())) return parse_keyword_expr(p, s, t->text());
  }
  return parse_path_expr(p, s);
}

// CallExpression : Expr `(` (Expr `,`)* Expr? `)`   (the callee is `e`)
WEXEL_PARSE_COLD Result<bool> parse_call(Parser& p, ParseStream& s, Expr& e) {
  const TokenTree& group = s.next();
  ExprCall call;
  // The callee moves into the new node, which then takes its place in `e`. After an error `e` is
  // left moved-from, so the caller must discard it, as parse_postfix does by returning the error.
  call.func = std::move(e);
  call.paren = group.span;
  ParseStream inner(group.stream(), group.span);
  while (!inner.is_empty()) {
    WEXEL_PARSE_TRY(Expr arg, parse_expr(p, inner));
    call.args.items.push_back(std::move(arg));
    if (inner.is_empty()) break;
    WEXEL_PARSE_TRY(Span comma, expect_single(inner, ','));
    call.args.seps.push_back(comma);
  }
  e = Expr{std::move(call)};
  return true;
}

// IndexExpression : Expr `[` Expr `]`
WEXEL_PARSE_COLD Result<bool> parse_index(Parser& p, ParseStream& s, Expr& e) {
  const TokenTree& group = s.next();
  ParseStream inner(group.stream(), group.span);
  // Exactly one expression is allowed: `a[]` fails for lack of one, and `a[i, j]` fails in
  // expect_end.
  WEXEL_PARSE_TRY(Expr index, parse_expr(p, inner));
  WEXEL_PARSE_TRY(bool ended, expect_end(inner));
  (void)ended;
  e = Expr{ExprIndex{std::move(e), group.span, std::move(index)}};
  return true;
}

// FieldExpression : Expr `.` (IDENTIFIER | INTEGER) ; method calls and `.await` are kept as
// written from `start`. False when the `.` does not continue the expression.
WEXEL_PARSE_COLD Result<bool> parse_dot(Parser& p, ParseStream& s, Expr& e, size_t start) {
  // The cursor still stands on the `.`, so the member is at offset 1 and what follows it at offset
  // 2. `m` points into the stream and stays valid while the cursor moves on.
  const TokenTree* m = s.peek(1);
  if (m && m->is_ident()) {
    bool turbofish =
        s.peek_punct(':', 2) && s.peek_punct(':', 3) && s.peek(2)->spacing == Spacing::Joint;
    if (m->is_ident("await") || turbofish || peek_group(s, Delimiter::Parenthesis, 2)) {
      s.next();
      s.next();
      if (turbofish) {
        // The second colon is consumed next, which puts the cursor on the `<` for
        // parse_angle_args, as in `.collect::<T>()`.
        Span colon2 = s.next().span;
        s.next();
        WEXEL_PARSE_TRY(AngleBracketedGenericArguments args, parse_angle_args(p, s, colon2));
        (void)args;
      }
      if (!m->is_ident("await")) {
        if (!peek_group(s, Delimiter::Parenthesis)) return s.error_here("expected `(`");
        s.next();
      }
      // Replaces the whole chain, not just the last link: for `a.b.c(1)` the field node built for
      // `a.b` is discarded and all tokens from `a` on are copied.
      e = verbatim(s, start);
      return true;
    }
  } else if (!m || !m->is_literal()) {
    // Nothing has been consumed at this point, so the caller finds the `.` still in place, for
    // instance the start of a range.
    return false;
  }
  Span dot = s.next().span;
  e = Expr{ExprField{std::move(e), dot, s.next()}};
  return true;
}

// Postfix : Primary (CallArgs | Index | `.` Member | `.` MethodCall | `.await` | `?`)*
Result<Expr> parse_postfix(Parser& p, ParseStream& s) {
  size_t start = s.position();
  Result<Expr> e = parse_primary(p, s);
  if (!e.ok()) return e;
  // The loop does not recurse, yet each call, index or field wraps the previous expression one
  // level deeper. The links are therefore counted, so that a long `a.b.c...` chain also ends in
  // too_deep.
  DepthGuard links(p, 0);
  while (const TokenTree* t = s.peek()) {
    // Stays false when no branch below matches, which ends the loop with the token unconsumed.
    Result<bool> step = false;
    if (t->is_group(Delimiter::Parenthesis)) {
      if (links.bump()) return too_deep(s);
      step = parse_call(p, s, *e);
    } else if (t->is_group(Delimiter::Bracket)) {
      if (links.bump()) return too_deep(s);
      step = parse_index(p, s, *e);
    } else if (peek_single(s, '.')) {
      if (links.bump()) return too_deep(s);
      step = parse_dot(p, s, *e, start);
    } else if (t->is_punct('?')) {
      // No link is counted here, because the result is a flat copy of the tokens and adds no
      // nesting to the tree.
      s.next();
      *e = verbatim(s, start);
      step = true;
    }
    if (!step.ok()) return std::move(step.error());
    if (!*step) break;
  }
  return e;
}

// `-` `!` `*` Unary
WEXEL_PARSE_COLD Result<Expr> parse_prefix_op(Parser& p, ParseStream& s) {
  // The operand comes from parse_unary, which includes postfix forms but no casts or binary
  // operators. So `-a.b` negates `a.b`, while `-a as T` casts the negated value.
  TokenTree op = s.next();
  WEXEL_PARSE_TRY(Expr operand, parse_unary(p, s));
  return Expr{ExprUnary{std::move(op), std::move(operand)}};
}

// BorrowExpression : `&` `mut`? Unary, kept as written
WEXEL_PARSE_COLD Result<Expr> parse_borrow(Parser& p, ParseStream& s) {
  size_t start = s.position();
  // Takes one `&` only. For `&&x` the second one is consumed by the recursive parse_unary call,
  // and the outer copy covers both.
  s.next();
  if (peek_keyword(s, "mut")) s.next();
  WEXEL_PARSE_TRY(Expr operand, parse_unary(p, s));
  (void)operand;
  return verbatim(s, start);
}

// Unary : (`-` | `!` | `*`) Unary | `&` `mut`? Unary | Postfix
Result<Expr> parse_unary(Parser& p, ParseStream& s) {
  // Parentheses, arguments, prefix operators and right operands all recurse through this function,
  // so one guard here bounds them together.
  DepthGuard guard(p);
  if (guard.exceeded()) return too_deep(s);
  if (peek_single(s, '-') || peek_single(s, '!') || peek_single(s, '*'))
    return parse_prefix_op(p, s);
  if (s.peek_punct('&')) return parse_borrow(p, s);
  return parse_postfix(p, s);
}

// `as` TypeNoBounds after `lhs`
WEXEL_PARSE_COLD Result<bool> parse_cast(Parser& p, ParseStream& s, Expr& lhs) {
  Span as_token = s.next().span;
  // The type parser is told not to accept `+`, which leaves it to the operator loop in `a as T +
  // b`.
  WEXEL_PARSE_TRY(Type ty, parse_type(p, s, TypeCtx{.allow_plus = false, .allow_bare = false}));
  lhs = Expr{ExprCast{std::move(lhs), as_token, std::move(ty)}};
  return true;
}

// BinOp Binary after `lhs`, the right operand binding tighter than `op`
WEXEL_PARSE_COLD Result<bool> parse_binop(Parser& p, ParseStream& s, Expr& lhs, BinOp op) {
  TokenStream op_tokens;
  for (size_t i = 0; i < op.len; ++i) op_tokens.push_back(s.next());
  // Asking for one level more makes operators of equal strength group to the left. In `a - b - c`
  // the right operand is parsed with minimum 9, the second `-` has 8 and stays behind, and the
  // outer loop builds `(a - b) - c`.
  WEXEL_PARSE_TRY(Expr rhs, parse_binary(p, s, op.prec + 1));
  lhs = Expr{ExprBinary{std::move(lhs), std::move(op_tokens), std::move(rhs)}};
  return true;
}

// Binary : Unary ((BinOp Binary) | (`as` TypeNoBounds))*   by precedence climbing
Result<Expr> parse_binary(Parser& p, ParseStream& s, int min_prec) {
  // In `a + b * c`, parsed with minimum 1, the `+` at 8 is taken and its right side is parsed with
  // minimum 9. The `*` at 9 still qualifies there, so the result is `a + (b * c)`.
  Result<Expr> lhs = parse_unary(p, s);
  if (!lhs.ok()) return lhs;
  DepthGuard links(p, 0);
  while (true) {
    Result<bool> step = false;
    if (peek_keyword(s, "as")) {
      // The highest minimum that parse_binop passes is kTerm + 1, which equals kCast, so a cast
      // still joins the right operand: `a * b as T` is `a * (b as T)`.
      if (kCast < min_prec) break;
      if (links.bump()) return too_deep(s);
      step = parse_cast(p, s, *lhs);
    } else {
      BinOp op = peek_binop(s);
      // An operator that is too weak is not consumed; the enclosing parse_binary call picks it up.
      if (op.len == 0 || op.prec < min_prec) break;
      if (links.bump()) return too_deep(s);
      step = parse_binop(p, s, *lhs, op);
    }
    if (!step.ok()) return std::move(step.error());
  }
  return lhs;
}

}  // namespace

// Stops without an error in front of assignments and ranges, which peek_binop does not report as
// operators. Callers have to check what is left.
Result<Expr> parse_expr(Parser& p, ParseStream& s) { return parse_binary(p, s, kOr); }

// Does not report paths, which parse_const_arg accepts only when its caller allows them. A `-`
// counts only directly before a literal.
bool peek_const_arg(const ParseStream& s) {
  const TokenTree* t = s.peek();
  if (!t) return false;
  if (t->is_literal() || t->is_ident("true") || t->is_ident("false") ||
      t->is_group(Delimiter::Brace))
    return true;
  const TokenTree* n = s.peek(1);
  return peek_single(s, '-') && n && n->is_literal();
}

// ConstArg : Literal | `-` Literal | `true` | `false` | BlockExpression | Path (when allowed)
Result<Expr> parse_const_arg(Parser& p, ParseStream& s, bool allow_path) {
  const TokenTree* t = s.peek();
  if (t && t->is_group(Delimiter::Brace)) return verbatim_token(s);
  if (t && (t->is_literal() || t->is_ident("true") || t->is_ident("false"))) {
    WEXEL_PARSE_TRY(Lit lit, parse_lit(*t));
    s.next();
    return Expr{ExprLit{std::move(lit)}};
  }
  // Literals and blocks have been handled above, so only `-` with a literal behind it can match
  // here, and peek() after the minus cannot be null.
  if (peek_const_arg(s)) {
    TokenTree minus = s.next();
    WEXEL_PARSE_TRY(Lit lit, parse_lit(*s.peek()));
    s.next();
    return Expr{ExprUnary{std::move(minus), Expr{ExprLit{std::move(lit)}}}};
  }
  if (allow_path && t && (t->is_ident() || t->is_punct('<') || s.peek_puncts("::"))) {
    ExprPath e;
    if (t->is_punct('<')) {
      WEXEL_PARSE_TRY(auto qpath, parse_qpath(p, s, PathStyle::Expr));
      e.qself = std::move(qpath.first);
      e.path = std::move(qpath.second);
    } else {
      WEXEL_PARSE_TRY(e.path, parse_path(p, s, PathStyle::Expr));
    }
    return Expr{std::move(e)};
  }
  return s.error_here(allow_path ? "expected a literal, block or path"
                                 : "expected a literal or block");
}

Result<Expr> parse_embedded_expr(Parser& p, ParseStream& s) {
  size_t start = s.position();
  Result<Expr> e = parse_expr(p, s);
  // A parsed prefix is not enough: for `a = b` parse_expr succeeds with `a` and stops at `=`, so
  // the tokens are kept raw instead.
  if (e.ok() && (s.is_empty() || peek_single(s, ','))) return e;
  // Excessive nesting is reported and must not be hidden by the raw fallback.
  if (p.overflowed) return e.ok() ? too_deep(s) : std::move(e.error());
  // Outside the modelled subset (or malformed): the tokens up to the list separator.
  s.reset(start);
  // After the rewind this catches an empty slot, which would otherwise give an expression without
  // tokens. Commas inside groups are not seen by the scan that follows, so only one at this level
  // ends it.
  if (s.is_empty() || peek_single(s, ',')) return s.error_here("expected expression");
  while (!s.is_empty() && !peek_single(s, ',')) s.next();
  return verbatim(s, start);
}

}  // namespace wexel::syntax::parse_detail
