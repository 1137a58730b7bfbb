// Helpers of the Deserialize derive tests: expanding an item, and comparing generated tokens
// by their shape (token texts and delimiters, one space between trees), so that expected code
// can be written as ordinary Rust whatever the spacing of the generated tokens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace de_test {

using wexel::syntax::Delimiter;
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
  auto tokens =
      wexel::syntax::lex(src, [&](uint32_t, uint32_t) { return wexel::syntax::Span{next++}; });
  EXPECT_TRUE(tokens.ok()) << src;
  return tokens.ok() ? *tokens : TokenStream{};
}

inline std::string shape_of(std::string_view src) { return shape(lex_ok(src)); }

// The shape of a snippet that may leave delimiters open at its end (`impl X for Y {`): closed
// for lexing, and the closers taken off the shape again.
inline std::string piece_shape(std::string_view piece) {
  std::string closers;
  char quote = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    const char ch = piece[i];
    if (quote != 0) {
      if (ch == '\\')
        ++i;
      else if (ch == quote)
        quote = 0;
      continue;
    }
    if (ch == '"')
      quote = ch;
    else if (ch == '(')
      closers.push_back(')');
    else if (ch == '[')
      closers.push_back(']');
    else if (ch == '{')
      closers.push_back('}');
    else if ((ch == ')' || ch == ']' || ch == '}') && !closers.empty())
      closers.pop_back();
  }
  std::string closed(piece);
  for (auto it = closers.rbegin(); it != closers.rend(); ++it) closed += *it;
  std::string out = shape_of(closed);
  for (size_t k = 0; k < closers.size(); ++k) {
    if (out.size() >= 2) out.resize(out.size() - 2);
  }
  return out;
}

inline TokenStream expand(std::string_view src) { return wexel::derive_deserialize(lex_ok(src)); }

// The contents of the constant block, or nothing when the output is only errors.
inline TokenStream const_block(const TokenStream& output) {
  for (const TokenTree& t : output)
    if (t.is_group(Delimiter::Brace)) return t.stream;
  return {};
}

// The tokens between `impl` and the impl's braces, and the braces' contents.
struct Impl {
  TokenStream header;
  TokenStream body;
};

inline Impl find_impl(const TokenStream& output) {
  const TokenStream block = const_block(output);
  for (size_t i = 0; i < block.size(); ++i) {
    if (!block[i].is_ident("impl")) continue;
    Impl out;
    for (size_t k = i + 1; k < block.size(); ++k) {
      if (block[k].is_group(Delimiter::Brace)) {
        out.body = block[k].stream;
        return out;
      }
      out.header.push_back(block[k]);
    }
  }
  ADD_FAILURE() << "no impl in " << wexel::syntax::to_string(output);
  return {};
}

// Every piece of `wanted` occurs in `code`, and no piece of `unwanted` does; pieces are Rust
// snippets (see piece_shape).
inline void expect_pieces(const std::string& code, const std::vector<std::string>& wanted,
                          const std::vector<std::string>& unwanted, const std::string& context) {
  for (const std::string& piece : wanted)
    EXPECT_NE(code.find(piece_shape(piece)), std::string::npos)
        << context << "\nmissing: " << piece_shape(piece) << "\nin: " << code;
  for (const std::string& piece : unwanted)
    EXPECT_EQ(code.find(piece_shape(piece)), std::string::npos)
        << context << "\nunexpected: " << piece_shape(piece) << "\nin: " << code;
}

}  // namespace de_test
