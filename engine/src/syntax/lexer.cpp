// Lexer: splits Rust source text into the token trees a macro would receive.
//
// The scanner works on bytes of a source already checked to be valid UTF-8, so decoding never
// fails mid-token. Groups are built with an explicit stack of open delimiters (bounded by
// `kMaxNesting`, nesting.h) rather than by recursion, so no input can exhaust the call stack. The first
// error stops the scan and is returned with the span of the offending bytes.
#include "syntax/lexer.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nesting.h"
#include "syntax/utf8.h"
#include "syntax/xid.h"

namespace wexel::syntax {

namespace {

constexpr char32_t kEof = 0xFFFFFFFF;


bool is_whitespace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Identifier characters are the Unicode identifier classes (syntax/xid.h), as the compiler
// has them. The lexer reads text the compiler never checked (attribute strings, files given
// to the tools), so a character outside them ends the identifier and, being no token either,
// is an error: it never becomes part of an identifier the compiler would refuse. kEof is
// neither.
bool is_id_start(char32_t c) { return is_ident_start_char(c); }

bool is_id_continue(char32_t c) { return is_ident_continue_char(c); }

bool is_punct_char(char c) { return c != 0 && std::strchr("~!@#$%^&*-=+|;:,.<>/?", c) != nullptr; }

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// A character as shown inside an error message: printable ASCII as itself, anything else as
// a `\u{..}` escape.
std::string display_char(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  for (char32_t v = c; v != 0 || digits.empty(); v >>= 4)
    digits.insert(digits.begin(), kHex[v & 0xF]);
  return "\\u{" + digits + "}";
}

// The literal families, which differ in the escapes and characters they accept.
enum class QuoteKind : uint8_t { Char, Byte, Str, ByteStr, CStr };

bool is_byte_kind(QuoteKind k) { return k == QuoteKind::Byte || k == QuoteKind::ByteStr; }

class Lexer {
 public:
  Lexer(std::string_view source, const SpanAllocator& spans) : s_(source), spans_(spans) {}

  Result<TokenStream> run() {
    const size_t bad = invalid_utf8_offset(s_);
    if (bad != std::string_view::npos) return Error(span(bad, bad + 1), "invalid UTF-8");
    stack_.push_back(Frame{Delimiter::None, 0, {}});
    skip_preamble();
    while (scan_token()) {
    }
    if (error_) return std::move(*error_);
    if (stack_.size() > 1) {
      const size_t open = stack_.back().open;
      return Error(span(open, open + 1), "unclosed delimiter");
    }
    return std::move(stack_.front().tokens);
  }

 private:
  struct Frame {
    Delimiter delim;
    size_t open;
    TokenStream tokens;
  };

  Span span(size_t begin, size_t end) {
    return spans_ ? spans_(static_cast<uint32_t>(begin), static_cast<uint32_t>(end))
                  : Span::call_site();
  }
  TokenStream& out() { return stack_.back().tokens; }

  bool fail(size_t begin, size_t end, std::string message) {
    if (!error_) error_ = Error(span(begin, end), std::move(message));
    return false;
  }

  char byte_at(size_t p) const { return p < s_.size() ? s_[p] : '\0'; }

  // The code point at byte offset `p` (kEof past the end) and its length in bytes.
  char32_t cp_at(size_t p, size_t* len = nullptr) const {
    if (p >= s_.size()) {
      if (len) *len = 0;
      return kEof;
    }
    // The source is valid UTF-8 (checked before scanning).
    size_t next = p;
    const char32_t cp = decode_utf8(s_, next);
    const size_t n = next - p;
    if (len) *len = n;
    return cp;
  }

  void eat_ident_continue() {
    size_t len = 0;
    while (is_id_continue(cp_at(pos_, &len))) pos_ += len;
  }

  // A byte-order mark, then a `#!` line that does not begin an inner attribute `#![`.
  void skip_preamble() {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    if (s_.substr(pos_, 2) != "#!") return;
    if (byte_at(next_significant(pos_ + 2)) == '[') return;
    const size_t nl = s_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? s_.size() : nl;
  }

  // The first offset from `p` that is not whitespace or an ordinary (non-doc) comment.
  size_t next_significant(size_t p) const {
    for (;;) {
      size_t len = 0;
      const char32_t c = cp_at(p, &len);
      if (c != kEof && is_whitespace(c)) {
        p += len;
      } else if (c == '/' && byte_at(p + 1) == '/' &&
                 !(byte_at(p + 2) == '/' && byte_at(p + 3) != '/') && byte_at(p + 2) != '!') {
        const size_t nl = s_.find('\n', p);
        p = nl == std::string_view::npos ? s_.size() : nl;
      } else if (c == '/' && byte_at(p + 1) == '*' && byte_at(p + 2) != '!' &&
                 !(byte_at(p + 2) == '*' && byte_at(p + 3) != '*' && byte_at(p + 3) != '/')) {
        size_t depth = 0;
        size_t q = p;
        do {
          if (q + 1 >= s_.size()) return s_.size();
          if (s_[q] == '/' && s_[q + 1] == '*') {
            ++depth, q += 2;
          } else if (s_[q] == '*' && s_[q + 1] == '/') {
            --depth, q += 2;
          } else {
            ++q;
          }
        } while (depth > 0);
        p = q;
      } else {
        return p;
      }
    }
  }

  // `#[doc = "text"]`, or `#![doc = "text"]` for an inner doc comment, all with the span of
  // the comment, as the compiler hands doc comments to macros.
  void emit_doc(bool inner, std::string_view text, size_t begin, size_t end) {
    const Span sp = span(begin, end);
    out().push_back(TokenTree::punct('#', Spacing::Alone, sp));
    if (inner) out().push_back(TokenTree::punct('!', Spacing::Alone, sp));
    TokenStream inside;
    inside.reserve(3);
    inside.push_back(TokenTree::ident("doc", sp));
    inside.push_back(TokenTree::punct('=', Spacing::Alone, sp));
    inside.push_back(string_literal(text, sp));
    out().push_back(TokenTree::group(Delimiter::Bracket, std::move(inside), sp));
  }

  // Whitespace and comments; doc comments become tokens. False on an unterminated comment.
  bool skip_trivia() {
    while (pos_ < s_.size()) {
      size_t len = 0;
      const char32_t c = cp_at(pos_, &len);
      if (is_whitespace(c)) {
        pos_ += len;
      } else if (c == '/' && byte_at(pos_ + 1) == '/') {
        line_comment();
      } else if (c == '/' && byte_at(pos_ + 1) == '*') {
        if (!block_comment()) return false;
      } else {
        return true;
      }
    }
    return true;
  }

  void line_comment() {
    const size_t begin = pos_;
    const size_t nl = s_.find('\n', pos_);
    const size_t end = nl == std::string_view::npos ? s_.size() : nl;
    pos_ = end;
    std::string_view body = s_.substr(begin + 2, end - begin - 2);
    // `///x` is outer documentation, `////x` an ordinary comment, `//!x` inner documentation.
    const bool outer = !body.empty() && body[0] == '/' && (body.size() < 2 || body[1] != '/');
    const bool inner = !body.empty() && body[0] == '!';
    if (!outer && !inner) return;
    std::string_view text = body.substr(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const size_t token_end = text.data() + text.size() - s_.data();
    emit_doc(inner, text, begin, token_end);
  }

  bool block_comment() {
    const size_t begin = pos_;
    pos_ += 2;
    size_t depth = 1;
    while (depth > 0) {
      if (pos_ + 1 >= s_.size()) {
        pos_ = s_.size();
        return fail(begin, begin + 2, "unterminated block comment");
      }
      if (s_[pos_] == '/' && s_[pos_ + 1] == '*') {
        ++depth, pos_ += 2;
      } else if (s_[pos_] == '*' && s_[pos_ + 1] == '/') {
        --depth, pos_ += 2;
      } else {
        ++pos_;
      }
    }
    std::string_view body = s_.substr(begin + 2, pos_ - begin - 4);
    // `/** x */` is outer documentation except `/***...` and the empty `/**/`; `/*! x */` inner.
    const bool outer = body.size() >= 2 && body[0] == '*' && body[1] != '*';
    const bool inner = !body.empty() && body[0] == '!';
    if (outer || inner) emit_doc(inner, body.substr(1), begin, pos_);
    return true;
  }

  // Scans one token (or a closing delimiter); false at the end of input or on error.
  bool scan_token() {
    if (!skip_trivia()) return false;
    if (pos_ >= s_.size()) return false;
    const size_t start = pos_;
    const char c = s_[pos_];
    switch (c) {
      case '(':
        return open(Delimiter::Parenthesis);
      case '[':
        return open(Delimiter::Bracket);
      case '{':
        return open(Delimiter::Brace);
      case ')':
        return close(Delimiter::Parenthesis);
      case ']':
        return close(Delimiter::Bracket);
      case '}':
        return close(Delimiter::Brace);
      case '\'':
        return apostrophe();
      case '"':
        ++pos_;
        return quoted(start, QuoteKind::Str);
      case 'r': {
        const char n1 = byte_at(pos_ + 1);
        if (n1 == '#' && is_id_start(cp_at(pos_ + 2))) return raw_ident();
        if (n1 == '#' || n1 == '"') return raw_string(start, QuoteKind::Str);
        return ident();
      }
      case 'b': {
        const char n1 = byte_at(pos_ + 1);
        const char n2 = byte_at(pos_ + 2);
        if (n1 == '\'') {
          pos_ += 2;
          return char_literal(start, QuoteKind::Byte);
        }
        if (n1 == '"') {
          pos_ += 2;
          return quoted(start, QuoteKind::ByteStr);
        }
        if (n1 == 'r' && (n2 == '"' || n2 == '#')) {
          ++pos_;
          return raw_string(start, QuoteKind::ByteStr);
        }
        return ident();
      }
      case 'c': {
        const char n1 = byte_at(pos_ + 1);
        const char n2 = byte_at(pos_ + 2);
        if (n1 == '"') {
          pos_ += 2;
          return quoted(start, QuoteKind::CStr);
        }
        if (n1 == 'r' && (n2 == '"' || n2 == '#')) {
          ++pos_;
          return raw_string(start, QuoteKind::CStr);
        }
        return ident();
      }
      default:
        break;
    }
    if (is_ascii_digit(static_cast<unsigned char>(c))) return number();
    if (is_punct_char(c)) return punct();
    size_t len = 0;
    const char32_t cp = cp_at(pos_, &len);
    if (is_id_start(cp)) return ident();
    pos_ += len;
    return fail(start, start + len, "unknown start of token: " + display_char(cp));
  }

  bool open(Delimiter d) {
    if (stack_.size() > kMaxNesting) return fail(pos_, pos_ + 1, "nesting too deep");
    stack_.push_back(Frame{d, pos_, {}});
    ++pos_;
    return true;
  }

  bool close(Delimiter d) {
    const char ch = s_[pos_];
    if (stack_.size() == 1)
      return fail(pos_, pos_ + 1, std::string("unexpected closing delimiter `") + ch + "`");
    if (stack_.back().delim != d)
      return fail(pos_, pos_ + 1, std::string("mismatched closing delimiter `") + ch + "`");
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    ++pos_;
    out().push_back(TokenTree::group(d, std::move(f.tokens), span(f.open, pos_)));
    return true;
  }

  bool punct() {
    const size_t start = pos_;
    const char c = s_[pos_++];
    const char next = byte_at(pos_);
    // Joint means "immediately followed by another punctuation character"; a comment in
    // between separates the two like whitespace does.
    const bool comment = next == '/' && (byte_at(pos_ + 1) == '/' || byte_at(pos_ + 1) == '*');
    const Spacing spacing = is_punct_char(next) && !comment ? Spacing::Joint : Spacing::Alone;
    out().push_back(TokenTree::punct(c, spacing, span(start, pos_)));
    return true;
  }

  bool ident() {
    const size_t start = pos_;
    eat_ident_continue();
    out().push_back(TokenTree::ident(s_.substr(start, pos_ - start), span(start, pos_)));
    return true;
  }

  static bool forbidden_raw(std::string_view name) {
    return name == "_" || name == "self" || name == "super" || name == "crate" || name == "Self";
  }

  // `r#name`, with `pos_` at the `r`.
  bool raw_ident() {
    const size_t start = pos_;
    pos_ += 2;
    const size_t name_start = pos_;
    eat_ident_continue();
    const std::string_view name = s_.substr(name_start, pos_ - name_start);
    if (forbidden_raw(name))
      return fail(start, pos_, "`" + std::string(name) + "` cannot be a raw identifier");
    out().push_back(TokenTree::ident(name, span(start, pos_), true));
    return true;
  }

  // After `'`: a lifetime or label (`'a`, `'r#a`) or a character literal (`'a'`, `'\n'`).
  // A quote two characters on decides for a character; otherwise an identifier character
  // starts a lifetime.
  bool apostrophe() {
    const size_t start = pos_;
    size_t len1 = 0;
    const char32_t c1 = cp_at(pos_ + 1, &len1);
    const char32_t c2 = cp_at(pos_ + 1 + len1);
    const bool can_be_lifetime = c2 != '\'' && (is_id_start(c1) || is_ascii_digit(c1));
    if (!can_be_lifetime) {
      ++pos_;
      return char_literal(start, QuoteKind::Char);
    }
    bool raw = false;
    size_t name_start = pos_ + 1;
    if (c1 == 'r' && c2 == '#' && is_id_start(cp_at(pos_ + 3))) {
      raw = true;
      name_start = pos_ + 3;
    }
    pos_ = name_start;
    eat_ident_continue();
    const std::string_view name = s_.substr(name_start, pos_ - name_start);
    if (!raw && byte_at(pos_) == '\'') {
      ++pos_;
      return fail(start, pos_, "character literal may only contain one codepoint");
    }
    if (is_ascii_digit(c1)) return fail(start, pos_, "lifetimes cannot start with a number");
    if (raw && forbidden_raw(name))
      return fail(start, pos_, "`" + std::string(name) + "` cannot be a raw lifetime");
    out().push_back(TokenTree::punct('\'', Spacing::Joint, span(start, start + 1)));
    out().push_back(TokenTree::ident(name, span(start + 1, pos_), raw));
    return true;
  }

  void eat_suffix() {
    if (is_id_start(cp_at(pos_))) eat_ident_continue();
  }

  bool emit_literal(size_t start) {
    out().push_back(TokenTree::literal(s_.substr(start, pos_ - start), span(start, pos_)));
    return true;
  }

  // One escape sequence with `pos_` at the backslash. `in_string` allows line continuation.
  bool escape(QuoteKind kind, bool in_string) {
    const size_t begin = pos_++;
    if (pos_ >= s_.size()) return true;  // the caller reports the unterminated literal
    const char e = s_[pos_];
    const bool cstr = kind == QuoteKind::CStr;
    switch (e) {
      case 'n':
      case 'r':
      case 't':
      case '\\':
      case '\'':
      case '"':
        ++pos_;
        return true;
      case '0':
        ++pos_;
        if (cstr)
          return fail(begin, pos_, "null characters in C string literals are not supported");
        return true;
      case 'x': {
        if (!is_hex_digit(byte_at(pos_ + 1)) || !is_hex_digit(byte_at(pos_ + 2))) {
          ++pos_;
          return fail(begin, pos_, "numeric character escape is too short");
        }
        const unsigned v = hex_value(s_[pos_ + 1]) * 16 + hex_value(s_[pos_ + 2]);
        pos_ += 3;
        if (v > 0x7F && (kind == QuoteKind::Char || kind == QuoteKind::Str)) {
          return fail(begin, pos_, "out of range hex escape");
        }
        if (v == 0 && cstr)
          return fail(begin, pos_, "null characters in C string literals are not supported");
        return true;
      }
      case 'u':
        return unicode_escape(begin, kind);
      case '\n':
        if (!in_string) break;
        ++pos_;
        return true;
      case '\r':
        if (!in_string || byte_at(pos_ + 1) != '\n') break;
        pos_ += 2;
        return true;
      default:
        break;
    }
    size_t len = 0;
    const char32_t cp = cp_at(pos_, &len);
    pos_ += len;
    return fail(begin, pos_, "unknown character escape: `" + display_char(cp) + "`");
  }

  // `\u{XXXX}` with `pos_` at the `u`: 1-6 hex digits (underscores allowed after the first),
  // naming a code point that is not a surrogate.
  bool unicode_escape(size_t begin, QuoteKind kind) {
    ++pos_;
    if (is_byte_kind(kind)) return fail(begin, pos_, "unicode escape in byte string");
    if (byte_at(pos_) != '{') return fail(begin, pos_, "incorrect unicode escape sequence");
    ++pos_;
    if (byte_at(pos_) == '_') return fail(begin, pos_ + 1, "invalid start of unicode escape: `_`");
    uint32_t value = 0;
    size_t digits = 0;
    for (;;) {
      const char d = byte_at(pos_);
      if (d == '}') break;
      if (pos_ >= s_.size() || d == '"' || d == '\'' || d == '\n') {
        return fail(begin, pos_, "unterminated unicode escape");
      }
      if (d == '_') {
        ++pos_;
        continue;
      }
      if (!is_hex_digit(d)) {
        size_t len = 0;
        const char32_t cp = cp_at(pos_, &len);
        pos_ += len;
        return fail(begin, pos_, "invalid character in unicode escape: `" + display_char(cp) + "`");
      }
      if (++digits > 6) {
        ++pos_;
        return fail(begin, pos_, "overlong unicode escape");
      }
      value = value * 16 + hex_value(d);
      ++pos_;
    }
    ++pos_;
    if (digits == 0) return fail(begin, pos_, "empty unicode escape");
    if (value > 0x10FFFF) return fail(begin, pos_, "invalid unicode character escape");
    if (value >= 0xD800 && value <= 0xDFFF)
      return fail(begin, pos_, "unicode escape must not be a surrogate");
    if (value == 0 && kind == QuoteKind::CStr) {
      return fail(begin, pos_, "null characters in C string literals are not supported");
    }
    return true;
  }

  // A character or byte literal with `pos_` just after the opening quote.
  bool char_literal(size_t start, QuoteKind kind) {
    const bool byte = kind == QuoteKind::Byte;
    const char* unterminated =
        byte ? "unterminated byte constant" : "unterminated character literal";
    if (pos_ >= s_.size()) return fail(start, pos_, unterminated);
    const char c = s_[pos_];
    if (c == '\'') {
      ++pos_;
      return fail(start, pos_, byte ? "empty byte literal" : "empty character literal");
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      return fail(start, pos_ + 1,
                  "character constant must be escaped: `" +
                      display_char(static_cast<unsigned char>(c)) + "`");
    }
    if (c == '\\') {
      if (!escape(kind, false)) return false;
    } else {
      size_t len = 0;
      const char32_t cp = cp_at(pos_, &len);
      if (byte && cp >= 0x80) return fail(pos_, pos_ + len, "non-ASCII character in byte literal");
      pos_ += len;
    }
    if (byte_at(pos_) != '\'' || pos_ >= s_.size()) return fail(start, pos_, unterminated);
    ++pos_;
    eat_suffix();
    return emit_literal(start);
  }

  // A double-quoted string of any family with `pos_` just after the opening quote.
  bool quoted(size_t start, QuoteKind kind) {
    for (;;) {
      if (pos_ >= s_.size()) return fail(start, pos_, "unterminated double quote string");
      const char c = s_[pos_];
      if (c == '"') break;
      if (c == '\\') {
        if (!escape(kind, true)) return false;
        continue;
      }
      if (!plain_char(kind, "string")) return false;
    }
    ++pos_;
    eat_suffix();
    return emit_literal(start);
  }

  // One unescaped character inside a string; rejects bare CR, non-ASCII in byte strings and
  // NUL in C strings.
  bool plain_char(QuoteKind kind, const char* what) {
    size_t len = 0;
    const char32_t cp = cp_at(pos_, &len);
    if (cp == '\r' && byte_at(pos_ + 1) != '\n')
      return fail(pos_, pos_ + 1, std::string("bare CR not allowed in ") + what);
    if (is_byte_kind(kind) && cp >= 0x80) {
      return fail(pos_, pos_ + len,
                  std::string("non-ASCII character in byte ") + what + " literal");
    }
    if (kind == QuoteKind::CStr && cp == 0) {
      return fail(pos_, pos_ + 1, "null characters in C string literals are not supported");
    }
    pos_ += len;
    return true;
  }

  // `r"..."`, `r#"..."#` and the byte and C forms, with `pos_` at the `r`.
  bool raw_string(size_t start, QuoteKind kind) {
    ++pos_;
    size_t hashes = 0;
    while (byte_at(pos_) == '#') ++hashes, ++pos_;
    if (hashes > 255) {
      return fail(start, pos_,
                  "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols");
    }
    if (byte_at(pos_) != '"') {
      size_t len = 0;
      const char32_t cp = cp_at(pos_, &len);
      return fail(
          start, pos_ + len,
          cp == kEof ? std::string("unterminated raw string")
                     : "found invalid character; only `#` is allowed in raw string delimitation: " +
                           display_char(cp));
    }
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size()) return fail(start, pos_, "unterminated raw string");
      if (s_[pos_] == '"') {
        size_t k = 0;
        while (k < hashes && byte_at(pos_ + 1 + k) == '#') ++k;
        if (k == hashes) {
          pos_ += 1 + hashes;
          break;
        }
      }
      if (!plain_char(kind, "raw string")) return false;
    }
    eat_suffix();
    return emit_literal(start);
  }

  // Decimal digits and underscores; true when at least one digit was seen.
  bool eat_decimal_digits() {
    bool any = false;
    for (;;) {
      const char c = byte_at(pos_);
      if (c == '_') {
        ++pos_;
      } else if (is_ascii_digit(static_cast<unsigned char>(c))) {
        any = true;
        ++pos_;
      } else {
        return any;
      }
    }
  }

  bool eat_hex_digits() {
    bool any = false;
    for (;;) {
      const char c = byte_at(pos_);
      if (c == '_') {
        ++pos_;
      } else if (is_hex_digit(c)) {
        any = true;
        ++pos_;
      } else {
        return any;
      }
    }
  }

  // Integer and float literals as the compiler splits them: `1.` is a float unless a `.` or an
  // identifier follows (`1..2`, `1.max(2)`), an exponent makes a float, and any identifier
  // directly after the digits is the suffix.
  bool number() {
    const size_t start = pos_;
    unsigned base = 10;
    const char first = s_[pos_++];
    if (first == '0') {
      const char c = byte_at(pos_);
      if (c == 'b' || c == 'o' || c == 'x') {
        base = c == 'b' ? 2 : c == 'o' ? 8 : 16;
        ++pos_;
        const bool any = base == 16 ? eat_hex_digits() : eat_decimal_digits();
        if (!any) {
          eat_suffix();
          return fail(start, pos_, "no valid digits found for number");
        }
      } else {
        eat_decimal_digits();
      }
    } else {
      eat_decimal_digits();
    }
    const size_t digits_end = pos_;
    bool is_float = false;
    bool empty_exponent = false;
    const char c = byte_at(pos_);
    if (c == '.' && byte_at(pos_ + 1) != '.' && !is_id_start(cp_at(pos_ + 1))) {
      is_float = true;
      ++pos_;
      if (is_ascii_digit(static_cast<unsigned char>(byte_at(pos_)))) {
        eat_decimal_digits();
        if (byte_at(pos_) == 'e' || byte_at(pos_) == 'E') {
          ++pos_;
          empty_exponent = !eat_exponent();
        }
      }
    } else if (c == 'e' || c == 'E') {
      if (base != 16) {
        is_float = true;
        ++pos_;
        empty_exponent = !eat_exponent();
      }
    }
    eat_suffix();
    if (base == 2 || base == 8) {
      for (size_t i = start + 2; i < digits_end; ++i) {
        const char d = s_[i];
        if (d != '_' && static_cast<unsigned>(d - '0') >= base) {
          return fail(i, i + 1, "invalid digit for a base " + std::to_string(base) + " literal");
        }
      }
    }
    if (is_float && base != 10) {
      const char* name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
      return fail(start, pos_, std::string(name) + " float literal is not supported");
    }
    if (empty_exponent) return fail(start, pos_, "expected at least one digit in exponent");
    return emit_literal(start);
  }

  bool eat_exponent() {
    if (byte_at(pos_) == '+' || byte_at(pos_) == '-') ++pos_;
    return eat_decimal_digits();
  }

  std::string_view s_;
  const SpanAllocator& spans_;
  size_t pos_ = 0;
  // stack_[0] is the top level; every further frame an open delimiter.
  std::vector<Frame> stack_;
  std::optional<Error> error_;
};

}  // namespace

Result<TokenStream> lex(std::string_view source, const SpanAllocator& spans) {
  if (source.size() > UINT32_MAX) return Error(Span::call_site(), "source too large");
  Lexer lexer(source, spans);
  return lexer.run();
}

}  // namespace wexel::syntax
