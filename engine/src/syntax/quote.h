// Quasi-quote builder: token streams from Rust templates with holes, so that each generator
// reads like the code it emits.
//
//   quote("impl #impl_generics _wexel::Serialize for #ident #ty_generics #where_clause { #body }",
//         {{"impl_generics", ig}, {"ident", ident}, {"ty_generics", tg}, {"where_clause", wc},
//          {"body", body}})
//
// `#name` is replaced by the tokens bound to `name`. `#( ... )*` repeats its contents once per
// element of the repetition bindings used inside (all must have the same length; plain
// bindings inside repeat unchanged); `#( ... ),*` (any single punctuation as separator) puts
// the separator between repetitions. `##` is a literal `#`. Template tokens carry the call-site
// span; bound tokens keep theirs. Each template text is lexed once per thread and cached.
// Every call binds exactly the names its template uses: a name without a binding, or a binding
// the template never names, is an internal fault raised before any token is written, whether
// or not the hole would be filled (a repetition without items still needs its bindings).
// Mismatched repetition lengths are a fault too.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/print.h"
#include "syntax/token.h"

namespace wexel::syntax {

struct QuoteArg {
  std::string_view name;
  bool repeated = false;
  // A plain binding of exactly one tree, held in `single` rather than in a stream of its own.
  bool one = false;
  // Every binding owns its tokens for the one call it is made for; a name the template uses
  // once has them moved into the output rather than copied (hence `mutable`).
  mutable TokenStream tokens;              // plain binding
  mutable std::vector<TokenStream> items;  // repetition binding
  mutable TokenTree single;                // plain binding of one tree
  // A binding made from an lvalue borrows it instead: the caller's tokens outlive the call, and
  // are copied into the output, never moved out of. (The output stream itself, bound as a hole,
  // is copied first: it changes while the template is filled.)
  mutable const TokenStream* borrowed = nullptr;
  const std::vector<TokenStream>* borrowed_items = nullptr;

  QuoteArg(std::string_view n, TokenStream&& t) : name(n), tokens(std::move(t)) {}
  QuoteArg(std::string_view n, const TokenStream& t) : name(n), borrowed(&t) {}
  QuoteArg(std::string_view n, std::vector<TokenStream>&& v) : name(n), repeated(true), items(std::move(v)) {}
  QuoteArg(std::string_view n, const std::vector<TokenStream>& v)
      : name(n), repeated(true), borrowed_items(&v) {}
  QuoteArg(std::string_view n, const TokenTree& t) : name(n), one(true), single(t) {}
  QuoteArg(std::string_view n, const Ident& ident) : name(n), one(true), single(ident_token(ident)) {}
  // Any syntax node printable with `to_tokens`.
  template <class T>
  QuoteArg(std::string_view n, const T& node) : name(n), tokens(tokens_of(node)) {}
  // The tokens of a plain binding, and the items of a repetition binding, owned or borrowed.
  const TokenStream& plain() const { return borrowed ? *borrowed : tokens; }
  const std::vector<TokenStream>& list() const { return borrowed_items ? *borrowed_items : items; }

  // A repetition over printable nodes.
  template <class T>
  QuoteArg(std::string_view n, const std::vector<T>& nodes) : name(n), repeated(true) {
    items.reserve(nodes.size());
    for (const auto& node : nodes) items.push_back(tokens_of(node));
  }
};

TokenStream quote(std::string_view tmpl, std::initializer_list<QuoteArg> args = {});
// Appends to `out` instead of returning a new stream.
void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<QuoteArg> args = {});

// An identifier with the call-site span (or `span`), e.g. `make_ident("__field" + std::to_string(i))`.
TokenTree make_ident(std::string_view name, Span span = {});

}  // namespace wexel::syntax
