// Helpers every engine test file shares: lexing source text (with one span handle per token
// when a test must tell tokens apart), parsing an item with a clear failure message, comparing
// tokens by their shape, building the container model of an item, and naming parameterized
// cases. A failed lex or parse is a test failure, never a crash: the helper reports it and
// hands back an empty value.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fault.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/token.h"

namespace wexel::test {

using syntax::Delimiter;
using syntax::Span;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

// ---- Lexing ---------------------------------------------------------------------------------

// The tokens of `src`, every one at the call site.
inline TokenStream lex_ok(std::string_view src) {
  syntax::Result<TokenStream> tokens = syntax::lex(src);
  if (tokens.ok()) return std::move(tokens.value());
  ADD_FAILURE() << "lex failed: " << tokens.error().message() << "\n  source: " << src;
  return {};
}

// A distinct span handle per token (1, 2, ...), so tests can tell which token a span names.
inline TokenStream lex_spanned(std::string_view src) {
  uint32_t next = 1;
  syntax::Result<TokenStream> tokens =
      syntax::lex(src, [&next](uint32_t, uint32_t) { return Span{next++}; });
  if (tokens.ok()) return std::move(tokens.value());
  ADD_FAILURE() << "lex failed: " << tokens.error().message() << "\n  source: " << src;
  return {};
}

// ---- Parsing --------------------------------------------------------------------------------

// The parsed node, or (after reporting the parse error and `source`) a default one.
template <class T>
T parsed(syntax::Result<T> result, std::string_view source) {
  if (result.ok()) return std::move(result.value());
  ADD_FAILURE() << "parse failed: " << result.error().message() << "\n  source: " << source;
  return T{};
}

inline syntax::DeriveInput parse_item(std::string_view src) {
  return parsed(syntax::parse_derive_input(lex_ok(src)), src);
}

inline syntax::DeriveInput parse_item(const TokenStream& tokens) {
  return parsed(syntax::parse_derive_input(tokens), syntax::to_string(tokens));
}

// ---- Shapes ---------------------------------------------------------------------------------
//
// Tokens as text with one space between trees, so that expectations can be written as Rust
// without caring how the printer and the lexer join punctuation.

inline void shape_into(const TokenStream& stream, std::string& out) {
  for (const TokenTree& t : stream) {
    if (!out.empty() && out.back() != ' ') out += ' ';
    switch (t.kind) {
      case TokenKind::Ident:
        out += (t.raw ? "r#" : "") + t.text;
        break;
      case TokenKind::Punct:
        out += t.ch;
        break;
      case TokenKind::Literal:
        out += t.text;
        break;
      case TokenKind::Group: {
        static constexpr const char* open[] = {"(", "{", "[", ""};
        static constexpr const char* close[] = {")", "}", "]", ""};
        out += open[static_cast<int>(t.delim)];
        shape_into(t.stream, out);
        if (!out.empty() && out.back() != ' ') out += ' ';
        out += close[static_cast<int>(t.delim)];
        break;
      }
    }
  }
}

inline std::string shape(const TokenStream& stream) {
  std::string out;
  shape_into(stream, out);
  return out;
}

inline std::string shape_of(std::string_view src) { return shape(lex_ok(src)); }

// ---- Models ---------------------------------------------------------------------------------

// The model of `item` (which must outlive it); every error its building records is a test
// failure, and a missing model a fault.
inline internals::ast::Container model(const syntax::DeriveInput& item,
                                       internals::Derive derive = internals::Derive::Serialize) {
  internals::Ctxt cx;
  std::optional<internals::ast::Container> cont =
      internals::ast::Container::from_ast(cx, item, derive);
  std::vector<syntax::Error> errors = cx.check();
  for (const syntax::Error& e : errors) ADD_FAILURE() << e.message();
  if (!cont) fault("no model");
  return std::move(*cont);
}

// ---- Case names -----------------------------------------------------------------------------

// A parameterized case's name: its description with every other character than a letter or a
// digit turned into `_`.
inline std::string test_name(const char* text) {
  std::string name;
  for (const char* p = text; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

}  // namespace wexel::test
