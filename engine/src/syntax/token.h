// Token model of the engine: the same trees the compiler hands a derive and takes back.
//
// A `TokenTree` is one of: a group (delimiter + inner stream), an identifier (text, raw flag),
// a punctuation character (with joint/alone spacing) or a literal (its source text verbatim).
// Every tree carries a `Span`, an opaque handle the bridge maps back to a compiler span.
// Handle 0 is the call site: tokens the engine writes from templates carry it.
//
// Multi-character punctuation is a run of single-character puncts, all but the last `Joint`
// (`::` is ':' Joint, ':' Alone). A lifetime `'a` is a '\'' Joint punct followed by the ident
// `a`. Trees are plain values; streams own their trees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wexel::syntax {

struct Span {
  uint32_t handle = 0;
  static constexpr Span call_site() { return Span{0}; }
  friend bool operator==(Span, Span) = default;
};

enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };
enum class TokenKind : uint8_t { Group, Ident, Punct, Literal };

struct TokenTree;
using TokenStream = std::vector<TokenTree>;

struct TokenTree {
  TokenKind kind = TokenKind::Punct;
  Span span;
  // Ident: the name without `r#`; Literal: the literal's source text (`"a\n"`, `1u8`, `b'x'`).
  std::string text;
  // Ident only: written as `r#name`.
  bool raw = false;
  // Punct only.
  char ch = 0;
  Spacing spacing = Spacing::Alone;
  // Group only.
  Delimiter delim = Delimiter::None;
  TokenStream stream;

  static TokenTree ident(std::string_view name, Span span = {}, bool raw = false);
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, Span span = {});
  static TokenTree literal(std::string_view source_text, Span span = {});
  static TokenTree group(Delimiter delim, TokenStream stream, Span span = {});

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(std::string_view name) const { return kind == TokenKind::Ident && !raw && text == name; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && ch == c; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delim == d; }

  friend bool operator==(const TokenTree&, const TokenTree&) = default;
};

// Literal constructors with the text the compiler expects.
TokenTree string_literal(std::string_view value, Span span = {});       // "..." escaped
TokenTree byte_string_literal(std::string_view value, Span span = {});  // b"..." escaped
TokenTree integer_literal(uint64_t value, std::string_view suffix = {}, Span span = {});  // 3usize
TokenTree unsuffixed_integer_literal(uint64_t value, Span span = {});  // 3

// Appends `src` to `dst`.
void extend(TokenStream& dst, const TokenStream& src);
void extend(TokenStream& dst, TokenStream&& src);

// Tokens printed as Rust source text, one space between trees except where spacing is joint;
// for tests, golden files and the command-line expander.
std::string to_string(const TokenStream& stream);
std::string to_string(const TokenTree& tree);

// The span of the first and of the last token of a stream (call site when empty); what an
// error "spanned by" the stream points at.
Span first_span(const TokenStream& stream);
Span last_span(const TokenStream& stream);

}  // namespace wexel::syntax
