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
//
// Representation: a tree is 24 bytes and cheap to copy. Its text or its group stream (never
// both: they share one payload) is held one of three ways:
//   - inline: text of at most `kInlineText` bytes lives in the tree itself;
//   - a shared text block: longer text, immutable, reference counted;
//   - a shared stream block: a group's non-empty contents, reference counted, copied on write.
// Copying a tree copies the fields and takes one more reference on its block, so copying a
// group (a template's literal braces, a parenthesised user type) is O(1) however large it is,
// and copying a stream costs one such copy per top-level tree.
// `stream_mut()` is the one way to change a group's contents: it first gives the tree a block
// of its own when the block is shared, so no other copy sees the change. A block lives while
// any tree refers to it; the last tree to let go frees it, and with it its contents. Text
// blocks are never changed: `set_text()` replaces the payload.
//
// Reference counts are not atomic: trees must not be shared between threads. The engine runs
// one derive on one thread, and its only long-lived trees (the template cache) are per thread.
#pragma once

#include <cstdint>
#include <cstring>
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

class TokenTree;
using TokenStream = std::vector<TokenTree>;

namespace token_detail {

// The fields of a tree, trivially copyable so that a tree copies them as one block; the
// payload (`rep_`, `inline_`) is managed by `TokenTree` alone.
struct alignas(8) TokenFields {
  Span span;
  TokenKind kind = TokenKind::Punct;
  // Ident only: written as `r#name`.
  bool raw = false;
  // Punct only.
  char ch = 0;
  Spacing spacing = Spacing::Alone;
  // Group only.
  Delimiter delim = Delimiter::None;

 protected:
  // `rep_` up to this value: that many bytes of inline text.
  static constexpr uint8_t kInlineText = 14;

  TokenFields() = default;
  TokenFields(const TokenFields&) = default;
  TokenFields& operator=(const TokenFields&) = default;
  ~TokenFields() = default;

  uint8_t rep_ = 0;
  char inline_[kInlineText] = {};
};

}  // namespace token_detail

class TokenTree : public token_detail::TokenFields {
 public:
  TokenTree() noexcept = default;
  TokenTree(const TokenTree& other) noexcept : TokenFields(other) { retain(); }
  TokenTree(TokenTree&& other) noexcept : TokenFields(other) { other.rep_ = 0; }
  // By value: `other` may live inside this tree's own stream, which releasing may free.
  TokenTree& operator=(TokenTree other) noexcept {
    release();
    TokenFields::operator=(other);
    other.rep_ = 0;
    return *this;
  }
  ~TokenTree() { release(); }

  static TokenTree ident(std::string_view name, Span span = {}, bool raw = false);
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, Span span = {});
  static TokenTree literal(std::string_view source_text, Span span = {});
  static TokenTree group(Delimiter delim, TokenStream stream, Span span = {});

  // Ident: the name without `r#`; Literal: the literal's source text (`"a\n"`, `1u8`, `b'x'`);
  // empty for groups and puncts. The view lives as long as this tree is neither changed nor
  // destroyed.
  std::string_view text() const {
    if (rep_ <= kInlineText) return std::string_view(inline_, rep_);
    if (rep_ == kSharedText) return shared_text();
    return {};
  }
  // Replaces the text (and drops any stream).
  void set_text(std::string_view text);

  // Group: the contents; empty for every other kind.
  const TokenStream& stream() const {
    if (rep_ == kSharedStream) return static_cast<const StreamBlock*>(block())->stream;
    return empty_stream();
  }
  // The contents, for changing them: unshared first if another tree holds them too. Any text
  // the tree held is dropped, so a tree can be turned into a group by setting `kind` and
  // filling this. Use the reference at once: it lives as long as the tree is neither assigned
  // nor destroyed, and a copy of the tree made meanwhile shares what it refers to, so changes
  // through it after such a copy would show in the copy too (call `stream_mut()` again).
  TokenStream& stream_mut();
  // Replaces the contents (and drops any text).
  void set_stream(TokenStream stream);

  bool is_ident() const { return kind == TokenKind::Ident; }
  bool is_ident(std::string_view name) const { return kind == TokenKind::Ident && !raw && text() == name; }
  bool is_punct() const { return kind == TokenKind::Punct; }
  bool is_punct(char c) const { return kind == TokenKind::Punct && ch == c; }
  bool is_literal() const { return kind == TokenKind::Literal; }
  bool is_group() const { return kind == TokenKind::Group; }
  bool is_group(Delimiter d) const { return kind == TokenKind::Group && delim == d; }

  friend bool operator==(const TokenTree& a, const TokenTree& b);

 private:
  static constexpr uint8_t kBlock = 0x80;
  static constexpr uint8_t kSharedText = kBlock | 1;
  static constexpr uint8_t kSharedStream = kBlock | 2;
  // Where in `inline_` a block's address is kept: the last 8 bytes, aligned in the tree.
  static constexpr size_t kPointerAt = 6;

  // The shared part of a text or stream block: how many trees refer to it.
  struct Block {
    size_t refs = 1;
  };
  struct TextBlock;
  struct StreamBlock : Block {
    TokenStream stream;
  };

  Block* block() const noexcept {
    Block* b;
    std::memcpy(&b, inline_ + kPointerAt, sizeof b);
    return b;
  }
  void set_block(uint8_t rep, Block* b) noexcept {
    rep_ = rep;
    std::memcpy(inline_ + kPointerAt, &b, sizeof b);
  }
  void retain() const noexcept {
    if (rep_ & kBlock) ++block()->refs;
  }
  void release() noexcept {
    if ((rep_ & kBlock) && --block()->refs == 0) free_block();
    rep_ = 0;
  }
  void free_block() noexcept;
  static const TokenStream& empty_stream() noexcept;
  std::string_view shared_text() const noexcept;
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
