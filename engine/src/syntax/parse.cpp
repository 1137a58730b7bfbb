// The parser's cursor, keywords, token helpers, attributes, meta items and the public entry
// points. The productions themselves live in parse_path.cpp, parse_type.cpp, parse_expr.cpp,
// parse_item.cpp and parse_lit.cpp.
#include "syntax/parse.h"


#include "fault.h"
#include "syntax/parse_internal.h"

namespace wexel::syntax {

// ---- ParseStream ----------------------------------------------------------------------------

ParseStream::ParseStream(const TokenStream& tokens, Span end_span)
    : tokens_(&tokens), end_span_(end_span) {
  // Without an enclosing group, the end of input is shown at the last token.
  if (end_span_ == Span::call_site() && !tokens.empty()) end_span_ = tokens.back().span;
}

// The reference points into the borrowed token stream, not into the cursor, so it stays usable
// after further `next` or `reset` calls. Calling this at the end is an internal fault rather than
// a parse error, so callers peek or test `is_empty` first.
const TokenTree& ParseStream::next() {
  WEXEL_CHECK(!is_empty(), "ParseStream::next at end of input");
  return (*tokens_)[pos_++];
}

// Ignores spacing, so it also matches the first character of a longer operator: `:` matches at the
// start of `::`. Use `peek_single` where the character must stand on its own.
bool ParseStream::peek_punct(char c, size_t ahead) const {
  const TokenTree* t = peek(ahead);
  return t && t->is_punct(c);
}

bool ParseStream::peek_puncts(std::string_view s) const {
  for (size_t i = 0; i < s.size(); ++i) {
    const TokenTree* t = peek(i);
    if (!t || !t->is_punct(s[i])) return false;
    // Each token but the last must be joint with its successor, so `: :` written apart does not
    // match "::". The last token's spacing is not tested, so "::" also matches at the front of
    // `::<`.
    if (i + 1 < s.size() && t->spacing != Spacing::Joint) return false;
  }
  // An empty `s` skips the loop and must not count as a match.
  return !s.empty();
}

bool ParseStream::peek_ident(std::string_view name, size_t ahead) const {
  const TokenTree* t = peek(ahead);
  return t && t->is_ident(name);
}

namespace {

// `'` followed by an identifier at `at` and `at + 1` of `tokens`.
bool is_lifetime_at(const TokenStream& tokens, size_t at) {
  return at + 1 < tokens.size() && tokens[at].is_punct('\'') && tokens[at + 1].is_ident();
}

}  // namespace

// Looks through the wrapping without consuming it. One `next()` afterwards takes the outermost
// group, and with it the token found inside, however many layers there were. A group holding no
// token or several is returned as it stands.
const TokenTree* ParseStream::peek_fragment(size_t ahead) const {
  const TokenTree* t = peek(ahead);
  while (t && t->is_group(Delimiter::None) && t->stream().size() == 1) t = &t->stream().front();
  return t;
}

bool ParseStream::peek_lifetime() const {
  const TokenTree* t = peek(0);
  // A `$l:lifetime` fragment: the lifetime alone in an invisible group.
  while (t && t->is_group(Delimiter::None)) {
    // A lifetime is two tokens, so the innermost group must hold exactly the apostrophe and the
    // name. A group of one token may wrap a further group and is opened in turn.
    if (t->stream().size() == 2) return is_lifetime_at(t->stream(), 0);
    if (t->stream().size() != 1) return false;
    t = &t->stream().front();
  }
  return pos_ + 1 < tokens_->size() && is_lifetime_at(*tokens_, pos_);
}

// Nothing is consumed on failure. On success the span returned is that of the first punct alone:
// for `->` it covers the `-`.
Result<Span> ParseStream::expect_puncts(std::string_view s) {
  if (!peek_puncts(s)) return error_here("expected `" + std::string(s) + "`");
  Span span = peek()->span;
  pos_ += s.size();
  return span;
}

Result<Span> ParseStream::expect_keyword(std::string_view kw) {
  if (!peek_ident(kw)) return error_here("expected `" + std::string(kw) + "`");
  return next().span;
}

Result<Ident> ParseStream::expect_ident() {
  // An identifier may arrive alone in an invisible group (a fragment passed on by a macro).
  const TokenTree* t = peek_fragment();
  if (!t || !t->is_ident()) return error_here("expected identifier");
  // A raw identifier skips this test, so `r#fn` is accepted where `fn` is refused. Edition
  // keywords such as `async` pass too, because they may be plain names in the edition the item was
  // written for.
  if (!t->raw && is_keyword(t->text()) && !is_edition_keyword(t->text())) {
    return error_here("expected identifier, found keyword `" + std::string(t->text()) + "`");
  }
  // `_` needs its own test because `is_keyword` rejects anything that does not start with a
  // lowercase letter or `S`.
  if (!t->raw && t->text() == "_") return error_here("expected identifier, found `_`");
  // `t` may point inside an invisible group, while this steps over the whole group in the outer
  // stream. `t` remains valid because the stream owns the token.
  next();
  return Ident{std::string(t->text()), t->raw, t->span};
}

// At the end there is no token to point at, so the span falls back to `end_span_` and the message
// gains a prefix: "expected path" becomes "unexpected end of input, expected path".
Error ParseStream::error_here(std::string message) const {
  if (is_empty()) return Error(end_span_, "unexpected end of input, " + message);
  return Error(peek()->span, std::move(message));
}

Span ParseStream::span_here() const { return is_empty() ? end_span_ : peek()->span; }

namespace {

// Whether `ident` is one of `words`, all of which have its length.
template <size_t N>
bool one_of(std::string_view ident, const std::string_view (&words)[N]) {
  for (std::string_view word : words) {
    // Reading `ident[0]` requires a non-empty `ident`, which `is_keyword` ensures before it gets
    // here. Comparing first characters skips the full comparison for most words.
    if (word[0] == ident[0] && word == ident) return true;
  }
  return false;
}

}  // namespace

bool is_keyword(std::string_view ident) {
  // Grouped by length, so that an identifier is compared only with the keywords of its own
  // length; every keyword starts with a lowercase letter or `S`.
  static constexpr std::string_view k2[] = {"as", "do", "fn", "if", "in"};
  static constexpr std::string_view k3[] = {"box", "dyn", "for", "gen", "let", "mod",
                                            "mut", "pub", "ref", "try", "use"};
  static constexpr std::string_view k4[] = {"Self", "else", "enum", "impl", "loop",
                                            "move", "priv", "self", "true", "type"};
  static constexpr std::string_view k5[] = {"async", "await", "break", "const", "crate",
                                            "false", "final", "macro", "match", "super",
                                            "trait", "where", "while", "yield"};
  static constexpr std::string_view k6[] = {"become", "extern", "return", "static",
                                            "struct", "typeof", "unsafe"};
  static constexpr std::string_view k7[] = {"unsized", "virtual"};
  static constexpr std::string_view k8[] = {"abstract", "continue", "override"};
  if (ident.empty()) return false;
  const char first = ident[0];
  if ((first < 'a' || first > 'z') && first != 'S') return false;
  // The length picks the table: `crate` has five characters and is compared with `k5` alone. A new
  // keyword must go into the table of its length, or it will not be found.
  switch (ident.size()) {
    case 2:
      return one_of(ident, k2);
    case 3:
      return one_of(ident, k3);
    case 4:
      return one_of(ident, k4);
    case 5:
      return one_of(ident, k5);
    case 6:
      return one_of(ident, k6);
    case 7:
      return one_of(ident, k7);
    case 8:
      return one_of(ident, k8);
    default:
      return false;
  }
}

// These words are in the tables of `is_keyword` as well, so a caller that wants to accept them as
// names has to ask both functions, as `expect_ident` does.
bool is_edition_keyword(std::string_view ident) {
  return ident == "async" || ident == "await" || ident == "dyn" || ident == "try" || ident == "gen";
}

namespace parse_detail {

// Returned when a `DepthGuard` reports that its limit is exceeded, so that deeply nested input
// ends as an ordinary error value at the next token.
Error too_deep(const ParseStream& s) { return Error(s.span_here(), "nesting too deep"); }

// True when `c` stands as an operator of its own rather than as the start of a longer one. In
// `a::b` the first `:` is joint with another `:` and fails; in `x: T` it passes. `=-` passes for
// `=`, since the two form no operator together. Only the following token is examined, so a caller
// placed on the second `:` of `::` gets true.
bool peek_single(const ParseStream& s, char c, size_t ahead) {
  const TokenTree* t = s.peek(ahead);
  if (!t || !t->is_punct(c)) return false;
  if (t->spacing != Spacing::Joint) return true;
  const TokenTree* n = s.peek(ahead + 1);
  // A joint punct with no punct after it cannot be part of a longer operator.
  if (!n || !n->is_punct()) return true;
  char d = n->ch;
  switch (c) {
    case ':':
      return d != ':';
    case '=':
      return d != '=' && d != '>';
    case '-':
      return d != '>' && d != '=';
    case '.':
      return d != '.';
    case '+':
    case '*':
    case '/':
    case '%':
    case '^':
    case '!':
      return d != '=';
    case '&':
      return d != '&' && d != '=';
    case '|':
      return d != '|' && d != '=';
    case '<':
      return d != '<' && d != '=' && d != '-';
    case '>':
      return d != '>' && d != '=';
    default:
      return true;
  }
}

bool peek_keyword(const ParseStream& s, std::string_view kw, size_t ahead) {
  return s.peek_ident(kw, ahead);
}

// Copies the tokens at positions `from` up to but not including `to`: 2 and 5 give tokens 2, 3 and
// 4. The cursor is moved to `from` because `peek` counts from the current position, and it is put
// back before returning. A `to` beyond the end stops at the last token.
TokenStream slice(ParseStream& s, size_t from, size_t to) {
  size_t saved = s.position();
  s.reset(from);
  TokenStream out;
  for (size_t i = 0; from + i < to; ++i) {
    const TokenTree* t = s.peek(i);
    if (!t) break;
    out.push_back(*t);
  }
  s.reset(saved);
  return out;
}

Result<bool> expect_end(const ParseStream& s) {
  if (!s.is_empty()) return s.error_here("unexpected token");
  return true;
}

Result<Span> expect_single(ParseStream& s, char c) {
  if (!peek_single(s, c)) return s.error_here(std::string("expected `") + c + "`");
  return s.next().span;
}

bool is_path_keyword(std::string_view ident) {
  return ident == "self" || ident == "Self" || ident == "super" || ident == "crate";
}

// Lifetime : `'` IDENTIFIER_OR_KEYWORD
// A `$l:lifetime` fragment is read from inside its invisible group.
Result<Lifetime> parse_lifetime(ParseStream& s) {
  // This check makes the two unchecked `next()` calls below valid: either an apostrophe and an
  // identifier follow directly, or an invisible group holds them.
  if (!s.peek_lifetime()) return s.error_here("expected lifetime");
  const TokenTree* group = s.peek();
  if (group->is_group(Delimiter::None)) {
    s.next();
    while (group->stream().size() == 1) group = &group->stream().front();
    // The group now holds the bare pair, so this recursion goes one level deep and leaves nothing
    // over in `inner`.
    ParseStream inner(group->stream(), group->span);
    return parse_lifetime(inner);
  }
  Lifetime lt;
  lt.apostrophe = s.next().span;
  const TokenTree& name = s.next();
  lt.ident = Ident{std::string(name.text()), name.raw, name.span};
  return lt;
}

namespace {

// AttrPath : `::`? IDENTIFIER_OR_KEYWORD (`::` IDENTIFIER_OR_KEYWORD)*
// AttrArgs : everything else inside the brackets, kept as tokens
// `#[$m]` with a `$m:meta` fragment: the contents arrive in an invisible group.
Result<Attribute> parse_attr_body(Parser& p, Attribute attr, const TokenTree& bracket) {
  // `attr` arrives with its `#` and bracket spans filled in; this adds the path and the arguments.
  // For `#[serde(default)]` the path is `serde` and `args` holds the single group `(default)`,
  // which `parse_meta` can interpret later. Arguments are not checked here, so an attribute that
  // is no valid meta item still parses.
  const TokenTree* body = &bracket;
  if (bracket.stream().size() == 1 && bracket.stream().front().is_group(Delimiter::None))
    body = &bracket.stream().front();
  ParseStream inner(body->stream(), body->span);
  WEXEL_PARSE_TRY(attr.path, parse_path(p, inner, PathStyle::Mod));
  while (!inner.is_empty()) attr.args.push_back(inner.next());
  return attr;
}

}  // namespace

// OuterAttribute : `#` `[` Attr `]`   (an inner `#![...]` is rejected)
Result<std::vector<Attribute>> parse_outer_attrs(Parser& p, ParseStream& s) {
  std::vector<Attribute> attrs;
  while (s.peek_punct('#')) {
    Attribute attr;
    attr.pound = s.peek()->span;
    // Tested before anything is consumed, so the error can span from `#` to the closing bracket,
    // or to the `!` when no bracket group follows.
    if (s.peek_punct('!', 1)) {
      const TokenTree* g = s.peek(2);
      Span last = g && g->is_group(Delimiter::Bracket) ? g->span : s.peek(1)->span;
      return Error(attr.pound, last, "an inner attribute is not permitted in this context");
    }
    s.next();
    const TokenTree* g = s.peek();
    if (!g || !g->is_group(Delimiter::Bracket)) return s.error_here("expected `[`");
    const TokenTree& bracket = s.next();
    attr.bracket = bracket.span;
    WEXEL_PARSE_TRY(Attribute parsed, parse_attr_body(p, std::move(attr), bracket));
    attrs.push_back(std::move(parsed));
  }
  return attrs;
}

namespace {

// A literal token, also `true`/`false`, also one wrapped in an invisible group (what a
// `$x:literal` fragment becomes).
const TokenTree* peek_meta_lit(const ParseStream& s, size_t ahead = 0) {
  // Opens one layer only. A literal wrapped more deeply is reached through `parse_nested_meta`,
  // which peels a layer per recursion.
  const TokenTree* t = s.peek(ahead);
  if (t && t->is_group(Delimiter::None) && t->stream().size() == 1) t = &t->stream().front();
  if (!t) return nullptr;
  if (t->is_literal() || t->is_ident("true") || t->is_ident("false")) return t;
  return nullptr;
}

Result<Lit> parse_meta_lit(ParseStream& s) {
  const TokenTree* t = peek_meta_lit(s);
  if (!t) return s.error_here("expected literal");
  // Steps over the token or its invisible group; `t` still points into the stream.
  s.next();
  return parse_lit(*t);
}

Result<NestedMeta> parse_nested_meta(Parser& p, ParseStream& s);

// Meta : Path | Path `=` Lit | Path DelimitedGroup(NestedMeta,*)
Result<Meta> parse_meta_after_path(Parser& p, Path path, ParseStream& s) {
  // `peek_single` keeps `==` and `=>` from being taken for the `=` of a name-value item.
  if (peek_single(s, '=')) {
    MetaNameValue nv;
    nv.path = std::move(path);
    nv.eq = s.next().span;
    WEXEL_PARSE_TRY(nv.lit, parse_meta_lit(s));
    return Meta{std::move(nv)};
  }
  const TokenTree* g = s.peek();
  // An invisible group is not an argument list. It is left unread, and the caller then reports it
  // as an unexpected token or a missing comma.
  if (g && g->is_group() && g->delim != Delimiter::None) {
    DepthGuard guard(p);
    if (guard.exceeded()) return too_deep(s);
    MetaList list;
    list.path = std::move(path);
    list.delim = g->delim;
    list.delim_span = g->span;
    const TokenTree& group = s.next();
    ParseStream inner(group.stream(), group.span);
    while (!inner.is_empty()) {
      WEXEL_PARSE_TRY(NestedMeta item, parse_nested_meta(p, inner));
      list.nested.items.push_back(std::move(item));
      // Separators are kept beside the items, so a trailing comma shows in the counts: `a, b`
      // gives two items and one separator, `a, b,` two of each. Leaving here without a comma is
      // valid only at the end of the group.
      if (inner.is_empty()) break;
      if (!peek_single(inner, ',')) return inner.error_here("expected `,`");
      list.nested.seps.push_back(inner.next().span);
    }
    return Meta{std::move(list)};
  }
  return Meta{std::move(path)};
}

// NestedMeta : Lit | Meta
Result<NestedMeta> parse_nested_meta(Parser& p, ParseStream& s) {
  const TokenTree* t = s.peek();
  // A wrapped literal is excluded here because the literal branch below handles it directly.
  if (t && t->is_group(Delimiter::None) && !peek_meta_lit(s)) {
    // A `$m:meta` fragment: one whole nested item inside an invisible group.
    DepthGuard guard(p);
    if (guard.exceeded()) return too_deep(s);
    const TokenTree& group = s.next();
    ParseStream inner(group.stream(), group.span);
    if (inner.is_empty()) return inner.error_here("expected identifier or literal");
    WEXEL_PARSE_TRY(NestedMeta item, parse_nested_meta(p, inner));
    // The fragment must be one item, so tokens left inside its group are an error and are not
    // carried over to the outer list.
    WEXEL_PARSE_TRY(bool ended, expect_end(inner));
    (void)ended;
    return item;
  }
  if (const TokenTree* lit = peek_meta_lit(s)) {
    // `true = ...` / `false(...)` are meta items named by the keyword, not literals.
    const TokenTree* after = s.peek(1);
    // `t` is the token before unwrapping, so a `true` inside an invisible group is not an
    // identifier here and stays a literal. For a bare one the next token decides: `true = "x"` is
    // a meta item, `true, x` starts with a literal.
    bool is_word =
        t->is_ident() &&
        (peek_single(s, '=', 1) || (after && after->is_group() && after->delim != Delimiter::None));
    if (!is_word) {
      s.next();
      WEXEL_PARSE_TRY(Lit value, parse_lit(*lit));
      return NestedMeta{std::move(value)};
    }
  }
  // Puncts other than a leading `::` are refused here, before `parse_path` is tried.
  if (!t || !(t->is_ident() || s.peek_puncts("::")))
    return s.error_here("expected identifier or literal");
  WEXEL_PARSE_TRY(Path path, parse_path(p, s, PathStyle::Mod));
  WEXEL_PARSE_TRY(Meta meta, parse_meta_after_path(p, std::move(path), s));
  return NestedMeta{Box<Meta>(std::move(meta))};
}

// `s` is a reference, so the end check sees the cursor where the production that made `r` left it.
// A parse error in `r` takes precedence over leftover tokens.
template <class T>
Result<T> finish(const ParseStream& s, Result<T> r) {
  if (!r.ok()) return r;
  WEXEL_PARSE_TRY(bool ended, expect_end(s));
  (void)ended;
  return r;
}

}  // namespace

}  // namespace parse_detail

using parse_detail::finish;
using parse_detail::Parser;

Result<DeriveInput> parse_derive_input(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  return finish(s, parse_detail::parse_derive_input(p, s));
}

Result<Path> parse_path(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  // Checked up front so that empty input is reported as a missing path.
  if (s.is_empty()) return s.error_here("expected path");
  return finish(s, parse_detail::parse_path(p, s, parse_detail::PathStyle::Type));
}

Result<ExprPath> parse_expr_path(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  if (s.is_empty()) return s.error_here("expected path");
  ExprPath out;
  // `peek_punct` rather than `peek_single`, because a qualified path may open with `<<`, as in
  // `<<T as A>::B as C>::f`, where the first `<` is joint with the second.
  if (s.peek_punct('<')) {
    WEXEL_PARSE_TRY(auto qpath, parse_detail::parse_qpath(p, s, parse_detail::PathStyle::Expr));
    out.qself = std::move(qpath.first);
    out.path = std::move(qpath.second);
  } else {
    WEXEL_PARSE_TRY(out.path, parse_detail::parse_path(p, s, parse_detail::PathStyle::Expr));
  }
  return finish(s, Result<ExprPath>(std::move(out)));
}

Result<Type> parse_type(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  return finish(s, parse_detail::parse_type(p, s, parse_detail::TypeCtx{}));
}

Result<Expr> parse_expr(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  return finish(s, parse_detail::parse_expr(p, s));
}

Result<WhereClause> parse_where_clause(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  return finish(s, parse_detail::parse_where_clause(p, s));
}

// BorrowedLifetimes : Lifetime (`+` Lifetime)*
Result<std::vector<Lifetime>> parse_borrowed_lifetimes(const TokenStream& tokens) {
  ParseStream s(tokens);
  std::vector<Lifetime> out;
  while (true) {
    WEXEL_PARSE_TRY(Lifetime lt, parse_detail::parse_lifetime(s));
    out.push_back(std::move(lt));
    // After a `+` the loop requires another lifetime, so both empty input and a trailing `+` are
    // errors.
    if (!parse_detail::peek_single(s, '+')) break;
    s.next();
  }
  WEXEL_PARSE_TRY(bool ended, parse_detail::expect_end(s));
  (void)ended;
  return out;
}

Result<Meta> parse_meta(const Attribute& attr) {
  Parser p;
  // The path was read when the attribute was parsed, so only the arguments are read here: `= "x"`
  // for `#[doc = "x"]`. Passing the bracket's span makes an error at the end, as in `#[doc =]`,
  // point at the attribute.
  ParseStream s(attr.args, attr.bracket);
  return finish(s, parse_detail::parse_meta_after_path(p, attr.path, s));
}

// Only attributes may be present: the loop stops at the first token that is not `#`, and `finish`
// then rejects it. An empty stream gives an empty vector.
Result<std::vector<Attribute>> parse_outer_attributes(const TokenStream& tokens) {
  Parser p;
  ParseStream s(tokens);
  return finish(s, parse_detail::parse_outer_attrs(p, s));
}

}  // namespace wexel::syntax
