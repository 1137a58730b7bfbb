// Helpers every engine test file shares: lexing source text (with one span handle per token
// when a test must tell tokens apart, and the text each span covers), parsing an item with a
// clear failure message, comparing tokens by their shape, building the container model of an
// item with its errors, and naming parameterized cases. A failed lex or parse is a test
// failure, never a crash: the helper reports it and hands back an empty value.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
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

// Source text lexed with a distinct span handle per token and group (1, 2, ..., so that no
// source token has the call-site span), each remembered with the byte range it covers, so
// that tests can tell which token a span names and which text an error points at.
class SpannedSource {
 public:
  explicit SpannedSource(std::string source) : source_(std::move(source)) {
    ranges_.push_back({0, 0});
    syntax::Result<TokenStream> lexed = syntax::lex(source_, [this](uint32_t begin, uint32_t end) {
      ranges_.push_back({begin, end});
      return Span{static_cast<uint32_t>(ranges_.size() - 1)};
    });
    if (lexed.ok())
      tokens_ = std::move(lexed.value());
    else
      ADD_FAILURE() << "lex failed: " << lexed.error().message() << "\n  source: " << source_;
  }

  const TokenStream& tokens() const { return tokens_; }

  // The source text of the one token or group `span` names; "" for the call site.
  std::string at(Span span) const {
    if (span.handle == 0 || span.handle >= ranges_.size()) return "";
    auto [begin, end] = ranges_[span.handle];
    return source_.substr(begin, end - begin);
  }

  // The source text from the start of `first` to the end of `last`.
  std::string text(Span first, Span last) const {
    if (first.handle == 0 || last.handle == 0) return "<call site>";
    if (first.handle >= ranges_.size() || last.handle >= ranges_.size()) return "<unknown span>";
    uint32_t begin = ranges_[first.handle].first;
    uint32_t end = ranges_[last.handle].second;
    if (end < begin) return "<reversed span>";
    return source_.substr(begin, end - begin);
  }

  // "message @ text" for every message of every error, in order.
  std::vector<std::string> render(const std::vector<syntax::Error>& errors) const {
    std::vector<std::string> out;
    for (const syntax::Error& error : errors)
      for (const syntax::ErrorMessage& m : error.messages())
        out.push_back(m.message + " @ " + text(m.first, m.last));
    return out;
  }

 private:
  std::string source_;
  // The byte range of each span handle; handle 0, the call site, covers nothing.
  std::vector<std::pair<uint32_t, uint32_t>> ranges_;
  TokenStream tokens_;
};

// The tokens of `src` with a distinct span handle per token (see SpannedSource).
inline TokenStream lex_spanned(std::string_view src) {
  return SpannedSource(std::string(src)).tokens();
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

// The model of one item with the errors its building recorded, rendered as "message @ text"
// (see SpannedSource::render). The parsed item lives on the heap so the model's references
// stay valid when the `Built` moves.
struct Built {
  std::unique_ptr<SpannedSource> source;
  std::unique_ptr<syntax::DeriveInput> item;
  std::optional<internals::ast::Container> cont;
  std::vector<std::string> errors;
};

inline Built build(std::string_view source,
                   internals::Derive derive = internals::Derive::Serialize) {
  Built out;
  out.source = std::make_unique<SpannedSource>(std::string(source));
  syntax::Result<syntax::DeriveInput> parsed = syntax::parse_derive_input(out.source->tokens());
  if (!parsed.ok()) {
    ADD_FAILURE() << "parse failed: " << parsed.error().message() << "\n  source: " << source;
    return out;
  }
  out.item = std::make_unique<syntax::DeriveInput>(std::move(parsed.value()));
  internals::Ctxt cx;
  out.cont = internals::ast::Container::from_ast(cx, *out.item, derive);
  out.errors = out.source->render(cx.check());
  return out;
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
