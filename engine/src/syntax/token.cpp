// Token constructors, literal spelling and the textual form of token streams.
#include "syntax/token.h"

#include <cstdio>
#include <new>
#include <utility>

#include "syntax/utf8.h"

namespace wexel::syntax {

// The fields and the payload pack into 24 bytes, the payload's block address 8-aligned.
static_assert(sizeof(TokenTree) == 24);

// A text block: the header, then `size` bytes of text in the same allocation.
struct TokenTree::TextBlock : Block {
  size_t size = 0;
  char* chars() { return reinterpret_cast<char*>(this + 1); }
};

void TokenTree::free_block() noexcept {
  if (rep_ == kSharedText) {
    auto* b = static_cast<TextBlock*>(block());
    b->~TextBlock();
    ::operator delete(b);
  } else {
    delete static_cast<StreamBlock*>(block());
  }
}

std::string_view TokenTree::shared_text() const noexcept {
  auto* b = static_cast<TextBlock*>(block());
  return std::string_view(b->chars(), b->size);
}

void TokenTree::set_text(std::string_view text) {
  if (text.size() <= kInlineText) {
    release();
    if (!text.empty()) std::memcpy(inline_, text.data(), text.size());
    rep_ = static_cast<uint8_t>(text.size());
    return;
  }
  void* memory = ::operator new(sizeof(TextBlock) + text.size());
  auto* b = new (memory) TextBlock;
  b->size = text.size();
  std::memcpy(b->chars(), text.data(), text.size());
  release();
  set_block(kSharedText, b);
}

const TokenStream& TokenTree::empty_stream() noexcept {
  static const TokenStream empty;
  return empty;
}

TokenStream& TokenTree::stream_mut() {
  if (rep_ == kSharedStream) {
    auto* b = static_cast<StreamBlock*>(block());
    if (b->refs == 1) return b->stream;
    // Shared: this tree takes a copy of its own (of the trees, which share their blocks).
    auto* own = new StreamBlock;
    own->stream = b->stream;
    --b->refs;
    set_block(kSharedStream, own);
    return own->stream;
  }
  auto* own = new StreamBlock;
  release();
  set_block(kSharedStream, own);
  return own->stream;
}

void TokenTree::set_stream(TokenStream stream) {
  if (stream.empty()) {
    release();
    return;
  }
  auto* own = new StreamBlock;
  own->stream = std::move(stream);
  release();
  set_block(kSharedStream, own);
}

bool operator==(const TokenTree& a, const TokenTree& b) {
  if (a.kind != b.kind || !(a.span == b.span) || a.raw != b.raw || a.ch != b.ch ||
      a.spacing != b.spacing || a.delim != b.delim || a.text() != b.text())
    return false;
  if (a.rep_ == TokenTree::kSharedStream && b.rep_ == a.rep_ && a.block() == b.block()) return true;
  return a.stream() == b.stream();
}

TokenTree TokenTree::ident(std::string_view name, Span span, bool raw) {
  TokenTree t;
  t.kind = TokenKind::Ident;
  t.span = span;
  t.set_text(name);
  t.raw = raw;
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
  TokenTree t;
  t.kind = TokenKind::Punct;
  t.span = span;
  t.ch = ch;
  t.spacing = spacing;
  return t;
}

TokenTree TokenTree::literal(std::string_view source_text, Span span) {
  TokenTree t;
  t.kind = TokenKind::Literal;
  t.span = span;
  t.set_text(source_text);
  return t;
}

TokenTree TokenTree::group(Delimiter delim, TokenStream stream, Span span) {
  TokenTree t;
  t.kind = TokenKind::Group;
  t.span = span;
  t.delim = delim;
  t.set_stream(std::move(stream));
  return t;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";



// Code points a Rust string literal spells as `\u{..}`: control characters, line and
// paragraph separators and the invisible format characters, so that the literal text stays
// readable and unambiguous.
bool needs_unicode_escape(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  if (cp == 0x00AD || cp == 0x061C || cp == 0x180E || cp == 0xFEFF) return true;
  if (cp >= 0x200B && cp <= 0x200F) return true;
  if (cp >= 0x2028 && cp <= 0x202E) return true;
  if (cp >= 0x2060 && cp <= 0x206F) return true;
  return false;
}

void append_unicode_escape(std::string& out, char32_t cp) {
  out += "\\u{";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(cp));
  out += buf;
  out += '}';
}

}  // namespace

TokenTree string_literal(std::string_view value, Span span) {
  std::string text;
  text.reserve(value.size() + 2);
  text += '"';
  // Printable ASCII other than the quote and the backslash spells itself: such a value (names
  // of fields, variants and types, the common case) is copied whole.
  bool plain = true;
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    text += value;
    text += '"';
    return TokenTree::literal(text, span);
  }
  size_t i = 0;
  while (i < value.size()) {
    const char32_t cp = decode_utf8(value, i);
    switch (cp) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      case 0:
        text += "\\0";
        break;
      default:
        if (needs_unicode_escape(cp)) {
          append_unicode_escape(text, cp);
        } else {
          append_utf8(text, cp);
        }
    }
  }
  text += '"';
  return TokenTree::literal(text, span);
}

TokenTree byte_string_literal(std::string_view value, Span span) {
  std::string text;
  text.reserve(value.size() + 3);
  text += "b\"";
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          text += c;
        } else {
          text += "\\x";
          text += kHex[b >> 4];
          text += kHex[b & 0xF];
        }
    }
  }
  text += '"';
  return TokenTree::literal(text, span);
}

TokenTree integer_literal(uint64_t value, std::string_view suffix, Span span) {
  std::string text = std::to_string(value);
  text += suffix;
  return TokenTree::literal(text, span);
}

TokenTree unsuffixed_integer_literal(uint64_t value, Span span) {
  return TokenTree::literal(std::to_string(value), span);
}

void extend(TokenStream& dst, const TokenStream& src) {
  dst.insert(dst.end(), src.begin(), src.end());
}

void extend(TokenStream& dst, TokenStream&& src) {
  if (dst.empty()) {
    dst = std::move(src);
    return;
  }
  dst.insert(dst.end(), std::make_move_iterator(src.begin()), std::make_move_iterator(src.end()));
  src.clear();
}

namespace {

char open_char(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return '(';
    case Delimiter::Brace:
      return '{';
    case Delimiter::Bracket:
      return '[';
    case Delimiter::None:
      break;
  }
  return 0;
}

char close_char(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ')';
    case Delimiter::Brace:
      return '}';
    case Delimiter::Bracket:
      return ']';
    case Delimiter::None:
      break;
  }
  return 0;
}

// Writes trees with an explicit stack so that arbitrarily deep input cannot overflow the call
// stack. `space_` records whether the next token needs a separating space: always, except at
// the start of the output or of a group and after a joint punct. Parentheses and brackets hug
// their contents, `(a b)`, `[a]`; braces are padded, `{ a b }`, and an empty block is `{ }`,
// which keeps generated items readable in golden files.
class Printer {
 public:
  void print(const TokenTree* begin, const TokenTree* end) {
    struct Frame {
      const TokenTree* next;
      const TokenTree* end;
      Delimiter delim;
      bool empty;
    };
    std::vector<Frame> stack;
    stack.push_back({begin, end, Delimiter::None, begin == end});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.end) {
        const Delimiter d = f.delim;
        const bool nested = stack.size() > 1;
        const bool empty = f.empty;
        stack.pop_back();
        if (nested && d != Delimiter::None) {
          if (d == Delimiter::Brace && !empty) out_ += ' ';
          out_ += close_char(d);
          space_ = true;
        }
        continue;
      }
      const TokenTree& t = *f.next++;
      if (t.kind == TokenKind::Group) {
        if (t.delim != Delimiter::None) {
          sep();
          out_ += open_char(t.delim);
          if (t.delim == Delimiter::Brace) out_ += ' ';
          space_ = false;
        }
        const TokenStream& inner = t.stream();
        const TokenTree* data = inner.data();
        stack.push_back({data, data + inner.size(), t.delim, inner.empty()});
        continue;
      }
      leaf(t);
    }
  }

  void leaf(const TokenTree& t) {
    sep();
    switch (t.kind) {
      case TokenKind::Ident:
        if (t.raw) out_ += "r#";
        out_ += t.text();
        space_ = true;
        break;
      case TokenKind::Punct:
        out_ += t.ch;
        space_ = t.spacing == Spacing::Alone;
        break;
      case TokenKind::Literal:
        out_ += t.text();
        space_ = true;
        break;
      case TokenKind::Group:
        break;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  void sep() {
    if (space_) out_ += ' ';
    space_ = false;
  }

  std::string out_;
  bool space_ = false;
};

}  // namespace

std::string to_string(const TokenStream& stream) {
  Printer p;
  p.print(stream.data(), stream.data() + stream.size());
  return p.take();
}

std::string to_string(const TokenTree& tree) {
  Printer p;
  p.print(&tree, &tree + 1);
  return p.take();
}

Span first_span(const TokenStream& stream) {
  return stream.empty() ? Span::call_site() : stream.front().span;
}

Span last_span(const TokenStream& stream) {
  return stream.empty() ? Span::call_site() : stream.back().span;
}

}  // namespace wexel::syntax
