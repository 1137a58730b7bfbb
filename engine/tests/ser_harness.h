// Helpers of the Serialize derive tests: expanding an item, taking the generated impl and its
// `serialize` body apart, comparing tokens by their shape (token texts and delimiters, one
// space between trees) so that expected code can be written as ordinary Rust, and finding the
// spans generated paths carry.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace ser_test {

using wexel::syntax::Delimiter;
using wexel::syntax::Span;
using wexel::syntax::TokenKind;
using wexel::syntax::TokenStream;
using wexel::syntax::TokenTree;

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

inline TokenStream lex_ok(std::string_view src) {
  auto tokens = wexel::syntax::lex(src);
  EXPECT_TRUE(tokens.ok()) << src;
  return tokens.ok() ? *tokens : TokenStream{};
}

// A distinct span handle per token (1, 2, ...), so tests can tell which token a span names.
inline TokenStream lex_spanned(std::string_view src) {
  uint32_t next = 1;
  auto tokens = wexel::syntax::lex(src, [&](uint32_t, uint32_t) { return Span{next++}; });
  EXPECT_TRUE(tokens.ok()) << src;
  return tokens.ok() ? *tokens : TokenStream{};
}

inline std::string shape_of(std::string_view src) { return shape(lex_ok(src)); }

inline std::string test_name(const char* text) {
  std::string name;
  for (const char* p = text; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// The contents of the constant block of a successful output, split into the framework import
// and what follows the `try` macro (the impl).
struct Output {
  TokenStream use_wexel;
  TokenStream impl;
};

inline Output split_output(const TokenStream& output) {
  const TokenTree* block = nullptr;
  for (const TokenTree& t : output) {
    if (t.is_group(Delimiter::Brace)) {
      block = &t;
      break;
    }
  }
  if (block == nullptr) {
    ADD_FAILURE() << "no constant block in " << wexel::syntax::to_string(output);
    return {};
  }
  const TokenStream& inner = block->stream;
  for (size_t i = 2; i + 3 < inner.size(); ++i) {
    if (inner[i].is_ident("macro_rules") && inner[i + 2].is_ident("try")) {
      // `#[allow(unused_macros)]` precedes the macro.
      return Output{TokenStream(inner.begin(), inner.begin() + static_cast<long>(i) - 2),
                    TokenStream(inner.begin() + static_cast<long>(i) + 4, inner.end())};
    }
  }
  ADD_FAILURE() << "no try macro in " << wexel::syntax::to_string(output);
  return {};
}

// The statements of the generated `serialize` function: the last brace group of the impl's
// last brace group.
inline TokenStream serialize_body(const TokenStream& impl) {
  const TokenTree* last = nullptr;
  for (const TokenTree& t : impl)
    if (t.is_group(Delimiter::Brace)) last = &t;
  if (last == nullptr) return {};
  const TokenTree* body = nullptr;
  for (const TokenTree& t : last->stream)
    if (t.is_group(Delimiter::Brace)) body = &t;
  return body == nullptr ? TokenStream{} : body->stream;
}

// The Serialize derive's `serialize` body for an item.
inline TokenStream body_of(std::string_view item) {
  return serialize_body(split_output(wexel::derive_serialize(lex_ok(item))).impl);
}

// The spans of every occurrence of the token sequence `path` in `stream`, at any depth, one
// list of spans (one per token of `path`) per occurrence, in order.
inline std::vector<std::vector<Span>> spans_of(const TokenStream& stream, std::string_view path) {
  const TokenStream want = lex_ok(path);
  std::vector<std::vector<Span>> found;
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& s) {
    for (size_t i = 0; i + want.size() <= s.size(); ++i) {
      bool same = true;
      for (size_t k = 0; k < want.size() && same; ++k)
        same = s[i + k].kind == want[k].kind && s[i + k].text == want[k].text &&
               s[i + k].ch == want[k].ch;
      if (!same) continue;
      std::vector<Span> spans;
      for (size_t k = 0; k < want.size(); ++k) spans.push_back(s[i + k].span);
      found.push_back(std::move(spans));
    }
    for (const TokenTree& t : s)
      if (t.is_group()) walk(t.stream);
  };
  walk(stream);
  return found;
}

}  // namespace ser_test
