// Parser from token streams to syntax nodes (ast.h). Each entry consumes the whole stream;
// leftover tokens are an error ("unexpected token"). Errors are values: message plus the
// span range of the offending tokens (end of input points at the last token, or call site).
//
// `ParseStream` is the cursor the parser itself is written with; it is public so that other
// modules can read tokens one by one (attribute arguments). It borrows the stream it reads:
// the stream must outlive it.
#pragma once

#include <string_view>
#include <vector>

#include "syntax/ast.h"
#include "syntax/error.h"

namespace wexel::syntax {

Result<DeriveInput> parse_derive_input(const TokenStream& tokens);
// A path in type/module position: `a::b<T>`, `::x`, `Fn(A) -> B`.
Result<Path> parse_path(const TokenStream& tokens);
// A path usable as an expression, optionally qualified: `f::<T>`, `<T as Tr>::f`.
Result<ExprPath> parse_expr_path(const TokenStream& tokens);
Result<Type> parse_type(const TokenStream& tokens);
Result<Expr> parse_expr(const TokenStream& tokens);
// `where P1, P2,` including the `where` keyword.
Result<WhereClause> parse_where_clause(const TokenStream& tokens);
// `'a + 'b`: one or more lifetimes separated by `+`, nothing else.
Result<std::vector<Lifetime>> parse_borrowed_lifetimes(const TokenStream& tokens);
// The attribute as a meta item: `path`, `path(nested, ...)`, `path = lit`. The nested items
// of a list are meta items or literals separated by commas (trailing comma allowed).
Result<Meta> parse_meta(const Attribute& attr);
// Outer attributes `#[...]` at the start of a stream (doc comments arrive as `#[doc = ...]`).
Result<std::vector<Attribute>> parse_outer_attributes(const TokenStream& tokens);
// A single literal token to its value (unescaping); error for a malformed literal.
Result<Lit> parse_lit(const TokenTree& token);

class ParseStream {
 public:
  // `end_span` is where "unexpected end of input" points (the enclosing group's span).
  explicit ParseStream(const TokenStream& tokens, Span end_span = {});

  bool is_empty() const { return pos_ >= tokens_->size(); }
  // Inline: the parser's every decision starts with a peek, from units of its own.
  const TokenTree* peek(size_t ahead = 0) const {
    const size_t i = pos_ + ahead;
    return i < tokens_->size() ? tokens_->data() + i : nullptr;
  }
  const TokenTree& next();  // precondition: !is_empty()
  size_t position() const { return pos_; }
  void reset(size_t position) { pos_ = position; }

  bool peek_punct(char c, size_t ahead = 0) const;
  // `s` as a run of joint puncts (e.g. "::", "->", "=>").
  bool peek_puncts(std::string_view s) const;
  bool peek_ident(std::string_view name, size_t ahead = 0) const;
  // `'name`, also alone in an invisible group (a `$l:lifetime` fragment).
  bool peek_lifetime() const;
  // The token `ahead`, or the single token an invisible group around it holds (what a macro
  // fragment of one token becomes), however deeply wrapped.
  const TokenTree* peek_fragment(size_t ahead = 0) const;

  // Consume or fail with "expected `s`".
  Result<Span> expect_puncts(std::string_view s);
  Result<Span> expect_keyword(std::string_view kw);
  Result<Ident> expect_ident();  // any identifier that is not a reserved keyword unless raw

  Error error_here(std::string message) const;  // at the next token, or at end
  Span span_here() const;

 private:
  const TokenStream* tokens_;
  size_t pos_ = 0;
  Span end_span_;
};

// True for identifiers that are reserved words in the 2021 edition (`fn`, `struct`, ...).
bool is_keyword(std::string_view ident);
// `async`, `await`, `dyn`, `try`, `gen`: keywords of later editions only, identifiers in
// edition 2015. Such a token that reaches a derive as an identifier where a name stands is
// one: the compiler has already read the item in its own edition.
bool is_edition_keyword(std::string_view ident);

}  // namespace wexel::syntax
