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

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/print.h"
#include "syntax/token.h"

namespace wexel::syntax {

// One binding of a call: the name and where its value is. It owns nothing and needs no
// destructor: it points at the caller's value, which outlives the call (a temporary lives to
// the end of the full expression that holds the call). The generators bind hundreds of names;
// a binding that held tokens of its own would have every call site compile their moves and
// frees, and the cleanup of a partly built list of them.
struct QuoteArg {
  enum class Kind : uint8_t {
    Stream,   // a `TokenStream`
    Streams,  // a `std::vector<TokenStream>`: a repetition binding
    Tree,     // one `TokenTree`
    Ident,    // an `Ident`, written as its token
    Node,     // a syntax node, printed into tokens by `print_node`
  };

  std::string_view name;
  Kind kind;
  // The value is a temporary or was moved: a name the template uses once has its tokens moved
  // into the output rather than copied. A binding made from an lvalue borrows it, and its
  // tokens are only ever copied.
  bool owned = false;
  const void* value;
  TokenStream (*print_node)(const void* node) = nullptr;

  QuoteArg(std::string_view n, TokenStream&& t) : name(n), kind(Kind::Stream), owned(true), value(&t) {}
  QuoteArg(std::string_view n, const TokenStream& t) : name(n), kind(Kind::Stream), value(&t) {}
  QuoteArg(std::string_view n, std::vector<TokenStream>&& v)
      : name(n), kind(Kind::Streams), owned(true), value(&v) {}
  QuoteArg(std::string_view n, const std::vector<TokenStream>& v)
      : name(n), kind(Kind::Streams), value(&v) {}
  QuoteArg(std::string_view n, TokenTree&& t) : name(n), kind(Kind::Tree), owned(true), value(&t) {}
  QuoteArg(std::string_view n, const TokenTree& t) : name(n), kind(Kind::Tree), value(&t) {}
  QuoteArg(std::string_view n, const Ident& ident) : name(n), kind(Kind::Ident), value(&ident) {}

  // Any other syntax node.
  template <class T>
  QuoteArg(std::string_view n, const T& node)
      : name(n), kind(Kind::Node), value(&node), print_node(&print_one<T>) {}

 private:
  template <class T>
  static TokenStream print_one(const void* node) {
    return tokens_of(*static_cast<const T*>(node));
  }
};

TokenStream quote(std::string_view tmpl, std::initializer_list<QuoteArg> args = {});
// Appends to `out` instead of returning a new stream.
void quote_into(TokenStream& out, std::string_view tmpl, std::initializer_list<QuoteArg> args = {});

// An identifier with the call-site span (or `span`), e.g. `make_ident("__field" + std::to_string(i))`.
TokenTree make_ident(std::string_view name, Span span = {});

}  // namespace wexel::syntax
