// Helpers every engine test file shares: lexing source text (with one span handle per token
// when a test must tell tokens apart, and the text each span covers), parsing an item with a
// clear failure message, comparing tokens by their shape or by pieces of Rust, finding the
// spans tokens carry, building the container model of an item with its errors, taking a
// derive's output apart (the constant block, the impl, the `serialize` body), comparing output
// with a golden file (or rewriting it), and naming parameterized cases. A failed lex or parse
// is a test failure, never a crash: the helper reports it and hands back an empty value.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fault.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "lib.h"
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
        out += (t.raw ? "r#" : "") + std::string(t.text());
        break;
      case TokenKind::Punct:
        out += t.ch;
        break;
      case TokenKind::Literal:
        out += t.text();
        break;
      case TokenKind::Group: {
        static constexpr const char* open[] = {"(", "{", "[", ""};
        static constexpr const char* close[] = {")", "}", "]", ""};
        out += open[static_cast<int>(t.delim)];
        shape_into(t.stream(), out);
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

// ---- Spans ----------------------------------------------------------------------------------

// The spans of the trees `matches` accepts in `stream`, at any depth, in source order (a group
// before its contents).
template <class Matches>
std::vector<Span> spans_where(const TokenStream& stream, const Matches& matches) {
  std::vector<Span> found;
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& s) {
    for (const TokenTree& t : s) {
      if (matches(t)) found.push_back(t.span);
      if (t.is_group()) walk(t.stream());
    }
  };
  walk(stream);
  return found;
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
        same = s[i + k].kind == want[k].kind && s[i + k].text() == want[k].text() &&
               s[i + k].ch == want[k].ch;
      if (!same) continue;
      std::vector<Span> spans;
      for (size_t k = 0; k < want.size(); ++k) spans.push_back(s[i + k].span);
      found.push_back(std::move(spans));
    }
    for (const TokenTree& t : s)
      if (t.is_group()) walk(t.stream());
  };
  walk(stream);
  return found;
}

// ---- Models ---------------------------------------------------------------------------------

// The model of `item` (which must outlive it); every error its building records is a test
// failure, and a missing model a fault.
inline internals::ast::Container model(const syntax::DeriveInput& item,
                                       internals::Derive derive = internals::Derive::Serialize) {
  internals::Ctxt cx;
  Option<internals::ast::Container> cont =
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
  Option<internals::ast::Container> cont;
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

// ---- Derive output --------------------------------------------------------------------------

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
    ADD_FAILURE() << "no constant block in " << syntax::to_string(output);
    return {};
  }
  const TokenStream& inner = block->stream();
  for (size_t i = 2; i + 3 < inner.size(); ++i) {
    if (inner[i].is_ident("macro_rules") && inner[i + 2].is_ident("try")) {
      // `#[allow(unused_macros)]` precedes the macro.
      return Output{TokenStream(inner.begin(), inner.begin() + static_cast<long>(i) - 2),
                    TokenStream(inner.begin() + static_cast<long>(i) + 4, inner.end())};
    }
  }
  ADD_FAILURE() << "no try macro in " << syntax::to_string(output);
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
  for (const TokenTree& t : last->stream())
    if (t.is_group(Delimiter::Brace)) body = &t;
  return body == nullptr ? TokenStream{} : body->stream();
}

// The Serialize derive's `serialize` body for an item.
inline TokenStream body_of(std::string_view item) {
  return serialize_body(split_output(derive_serialize(lex_ok(item))).impl);
}

// The Deserialize derive's whole output for an item.
inline TokenStream expand_deserialize(std::string_view item) {
  return derive_deserialize(lex_ok(item));
}

// The contents of the constant block, or nothing when the output is only errors.
inline TokenStream const_block(const TokenStream& output) {
  for (const TokenTree& t : output)
    if (t.is_group(Delimiter::Brace)) return t.stream();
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
        out.body = block[k].stream();
        return out;
      }
      out.header.push_back(block[k]);
    }
  }
  ADD_FAILURE() << "no impl in " << syntax::to_string(output);
  return {};
}

// An item and pieces of Rust (see piece_shape) that its Deserialize expansion must, or must
// not, contain.
struct PiecesCase {
  const char* name;
  const char* input;
  std::vector<std::string> wanted;
  std::vector<std::string> unwanted = {};
};

// The Deserialize expansion of the case's item has a constant block, and the block has the
// case's pieces.
inline void expect_deserialize_pieces(const PiecesCase& c) {
  const TokenStream output = expand_deserialize(c.input);
  const TokenStream block = const_block(output);
  ASSERT_FALSE(block.empty()) << c.input << ": " << syntax::to_string(output);
  expect_pieces(shape(block), c.wanted, c.unwanted, c.input);
}

// The item as the compiler hands it to a derive: its `#[derive(...)]` attributes removed.
inline TokenStream without_derive_attributes(const TokenStream& tokens) {
  TokenStream out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].is_punct('#') && i + 1 < tokens.size() &&
        tokens[i + 1].is_group(Delimiter::Bracket) && !tokens[i + 1].stream().empty() &&
        tokens[i + 1].stream().front().is_ident("derive")) {
      ++i;
      continue;
    }
    out.push_back(tokens[i]);
  }
  return out;
}

// ---- Golden files ---------------------------------------------------------------------------
//
// A golden file holds the expected output of one input, compared byte for byte; with
// WEXEL_BLESS=1 in the environment it is rewritten from the actual output instead.

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The files of `dir` whose names start with `prefix` and end in `extension`, sorted.
inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir,
                                                   std::string_view prefix,
                                                   std::string_view extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) == 0 && entry.path().extension() == extension)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline bool blessing() {
  const char* bless = std::getenv("WEXEL_BLESS");
  return bless != nullptr && std::string(bless) == "1";
}

// `actual`, the output of `input`, equals the golden file `expected_path`; when blessing,
// `actual` is written there instead. A missing golden file is a fatal failure.
inline void expect_golden(const std::filesystem::path& input,
                          const std::filesystem::path& expected_path, const std::string& actual) {
  if (blessing()) {
    std::ofstream(expected_path, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(expected_path))
      << expected_path << " is missing; run with WEXEL_BLESS=1 to write it";
  EXPECT_EQ(actual, read_file(expected_path))
      << input << " expands differently; run with WEXEL_BLESS=1 to accept the new output";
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
