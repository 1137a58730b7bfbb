// Checker for engine answers: a strict little Rust token lexer (identifiers, lifetimes,
// literals with their escapes and suffixes, punctuation, delimiters) and the bridge's own
// checks on records, so that anything the compiler would reject is caught inside the fuzzer.
#include "output_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace wexel_fuzz {

namespace {

// Validates generated Rust text and tokens by scanning forward over byte offsets, with no state
// kept between calls. The scanners take a start offset and return the offset just past the token;
// getting the start back means no such token begins there, and kBad means one began but is broken.
// valid_ident and valid_literal demand that a single scan reaches the end of the text, while
// valid_source_run chains scans and tracks delimiters. check_output walks an answer's records in
// order, picks the validator by record kind and stops at the first problem. output_bytes and
// to_source only render an answer and judge nothing.
constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";
// What a scanner returns for an invalid token.
constexpr size_t kBad = static_cast<size_t>(-1);

// Decodes one UTF-8 code point at `i`; returns false (and leaves `i`) on a bad sequence.
bool decode_utf8(std::string_view s, size_t& i, uint32_t& cp) {
  if (static_cast<uint8_t>(s[i]) < 0x80) {
    cp = static_cast<uint8_t>(s[i++]);
    return true;
  }
  auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  size_t n = 0;
  if (c < 0x80) {
    cp = c;
    n = 1;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F;
    n = 2;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F;
    n = 3;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07;
    n = 4;
  } else {
    return false;
  }
  // The whole sequence must fit before the loop reads its continuation bytes; a lead byte cut off
  // at the end of the text fails here.
  if (i + n > s.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr std::array<uint32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
  // kMin is indexed by sequence length and rejects overlong forms: C1 81 decodes to 0x41 with n =
  // 2, below 0x80, so it fails. Surrogates and values past 0x10FFFF are not characters either.
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += n;
  return true;
}

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  uint32_t cp = 0;
  while (i < s.size())
    if (!decode_utf8(s, i, cp)) return false;
  return true;
}

// The non-ASCII letters the generator puts into identifiers, with their case forms.
constexpr std::array<uint32_t, 36> kLetters = {
    0xE9,   0xC9,   0xFC,  0xDC,  0xDF,  0x1E9E, 0x3BB, 0x39B, 0x436, 0x416,  0x540D, 0x524D,
    0xF1,   0xD1,   0x1C4, 0x1C5, 0x1C6, 0x17F,  0x130, 0x3A3, 0x3C3, 0x3C2,  0x65E5, 0x672C,
    0xF6,   0xD6,   0xFA,  0xDA,  0x391, 0x3B1,  0xEF,  0xCF,  0x69,  0x49,   0x1F2,  0x1F1};

bool ascii_start(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ascii_cont(uint32_t c) { return ascii_start(c) || (c >= '0' && c <= '9'); }
bool ident_start(uint32_t c) {
  if (c < 0x80) return ascii_start(c);
  return std::find(kLetters.begin(), kLetters.end(), c) != kLetters.end();
}
// Continues only: the dot above of a lowercased `İ`, and the combining acute and Arabic-Indic
// digit three the generator puts into attribute strings.
bool ident_cont(uint32_t c) {
  if (c < 0x80) return ascii_cont(c);
  return c == 0x307 || c == 0x301 || c == 0x663 || ident_start(c);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Expects a character that is_hex accepts; anything else falls through to the last line and yields
// a meaningless number.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Rust has no raw form of the path keywords or of `_`, so `r#self` is an error although `self`
// alone is a fine identifier.
bool raw_allowed(std::string_view s) {
  return s != "self" && s != "super" && s != "crate" && s != "Self" && s != "_";
}

// Scans an identifier body at `i`; returns its end, or `i` when none starts there.
size_t scan_ident(std::string_view s, size_t i) {
  size_t k = i;
  uint32_t cp = 0;
  if (k >= s.size() || !decode_utf8(s, k, cp) || !ident_start(cp)) return i;
  size_t end = k;
  while (end < s.size()) {
    size_t next = end;
    // Decoding into `next` keeps `end` at the last accepted character, so a malformed byte or a
    // foreign character ends the identifier without being swallowed.
    if (!decode_utf8(s, next, cp) || !ident_cont(cp)) break;
    end = next;
  }
  return end;
}

enum class Quote { Char, Str, Byte, ByteStr };

// Scans one escape after a backslash at `i` (which points at the backslash). Returns the end
// or kBad when the escape is invalid for this kind of literal.
size_t scan_escape(std::string_view s, size_t i, Quote q) {
  bool bytes = q == Quote::Byte || q == Quote::ByteStr;
  if (i + 1 >= s.size()) return kBad;
  char e = s[i + 1];
  switch (e) {
    case 'n':
    case 'r':
    case 't':
    case '\\':
    case '0':
    case '\'':
    case '"':
      return i + 2;
    case 'x': {
      if (i + 3 >= s.size() || !is_hex(s[i + 2]) || !is_hex(s[i + 3])) return kBad;
      // In text literals `\x` stops at 7F, so a first digit above 7 is refused; byte literals take
      // the full range up to `\xFF`.
      if (!bytes && hex_value(s[i + 2]) > 7) return kBad;
      return i + 4;
    }
    case 'u': {
      if (bytes) return kBad;
      size_t k = i + 2;
      if (k >= s.size() || s[k] != '{') return kBad;
      ++k;
      uint32_t v = 0;
      int digits = 0;
      bool first = true;
      for (; k < s.size() && s[k] != '}'; ++k) {
        if (s[k] == '_') {
          if (first) return kBad;
          continue;
        }
        if (!is_hex(s[k]) || ++digits > 6) return kBad;
        v = v * 16 + static_cast<uint32_t>(hex_value(s[k]));
        first = false;
      }
      if (k >= s.size() || digits == 0) return kBad;
      if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return kBad;
      return k + 1;
    }
    // A backslash before a line break continues the string: the break and all whitespace after it
    // are dropped. Character and byte literals have no such form.
    case '\n': {
      if (q != Quote::Str && q != Quote::ByteStr) return kBad;
      size_t k = i + 2;
      while (k < s.size() && (s[k] == ' ' || s[k] == '\t' || s[k] == '\n' || s[k] == '\r')) ++k;
      return k;
    }
    default:
      return kBad;
  }
}

// Scans a quoted body starting at the opening quote `i`. Returns the end after the closing
// quote, or kBad when invalid.
size_t scan_quoted(std::string_view s, size_t i, Quote q) {
  char close = (q == Quote::Char || q == Quote::Byte) ? '\'' : '"';
  bool bytes = q == Quote::Byte || q == Quote::ByteStr;
  size_t k = i + 1;
  // An escape counts as one character, which lets the final test accept `'\n'` and refuse both
  // `''` and `'ab'`. The count matters only for the single-quoted kinds.
  int chars = 0;
  while (k < s.size() && s[k] != close) {
    if (s[k] == '\\') {
      k = scan_escape(s, k, q);
      if (k == kBad) return kBad;
    } else {
      char c = s[k];
      // A bare carriage return is not allowed inside a Rust literal; it has to be written as an
      // escape.
      if (c == '\r') return kBad;
      if ((q == Quote::Char || q == Quote::Byte) && (c == '\n' || c == '\t' || c == '\''))
        return kBad;
      if (bytes && static_cast<uint8_t>(c) >= 0x80) return kBad;
      uint32_t cp = 0;
      // Advances by a whole code point, so `'é'` counts as one character although it takes two
      // bytes.
      if (!decode_utf8(s, k, cp)) return kBad;
    }
    ++chars;
  }
  if (k >= s.size()) return kBad;
  if ((q == Quote::Char || q == Quote::Byte) && chars != 1) return kBad;
  return k + 1;
}

// Raw string at `i` pointing at the `r`. Returns the end or kBad.
size_t scan_raw(std::string_view s, size_t i, bool bytes) {
  size_t k = i + 1;
  size_t hashes = 0;
  while (k < s.size() && s[k] == '#') ++hashes, ++k;
  if (hashes > 255 || k >= s.size() || s[k] != '"') return kBad;
  ++k;
  for (;;) {
    if (k >= s.size()) return kBad;
    // A quote closes the string only when as many hashes follow as opened it. In `r##"a"#b"##` the
    // second quote has one hash after it, so it falls through and is read as content; the last one
    // has two and ends the token.
    if (s[k] == '"') {
      size_t h = 0;
      while (h < hashes && k + 1 + h < s.size() && s[k + 1 + h] == '#') ++h;
      if (h == hashes) return k + 1 + hashes;
    }
    if (s[k] == '\r') return kBad;
    if (bytes && static_cast<uint8_t>(s[k]) >= 0x80) return kBad;
    uint32_t cp = 0;
    if (!decode_utf8(s, k, cp)) return kBad;
  }
}

bool int_suffix(std::string_view x) {
  static constexpr std::array<std::string_view, 12> k = {"u8",  "u16", "u32",  "u64", "u128", "usize",
                                                         "i8",  "i16", "i32",  "i64", "i128", "isize"};
  return std::find(k.begin(), k.end(), x) != k.end();
}
bool float_suffix(std::string_view x) { return x == "f32" || x == "f64"; }
// The compiler makes a literal of an integer with any identifier as its suffix (an unknown
// one is an error where the literal is used, at its span, as for `[u8; 1i]` written in a
// `from` type); a suffix starting with `e` would be read as a broken exponent instead.
bool integer_suffix(std::string_view x) { return int_suffix(x) || (x[0] != 'e' && x[0] != 'E'); }

// A number at `i` (a digit). Returns the end or kBad.
size_t scan_number(std::string_view s, size_t i) {
  size_t k = i;
  // Moves `k` past digits and underscores but counts only the digits, so `0x_` yields zero and is
  // refused below.
  auto digits = [&](auto ok) {
    size_t n = 0;
    while (k < s.size() && (ok(s[k]) || s[k] == '_')) n += s[k++] != '_';
    return n;
  };
  if (s[k] == '0' && k + 1 < s.size() && (s[k + 1] == 'x' || s[k + 1] == 'o' || s[k + 1] == 'b')) {
    char base = s[k + 1];
    k += 2;
    // Octal and binary read every decimal digit first and then check the range, so `0b12` is one
    // bad literal instead of `0b1` followed by `2`. Hex digits win over suffixes: `0x1f32` is a
    // plain integer with no suffix.
    size_t n = base == 'x' ? digits(is_hex) : digits(is_digit);
    if (n == 0) return kBad;
    for (size_t j = i + 2; j < k; ++j) {
      if (base == 'o' && s[j] != '_' && s[j] > '7') return kBad;
      if (base == 'b' && s[j] != '_' && s[j] > '1') return kBad;
    }
    size_t end = scan_ident(s, k);
    if (end != k && !int_suffix(s.substr(k, end - k))) return kBad;
    return end;
  }
  digits(is_digit);
  bool is_float = false;
  // The dot belongs to the number only when it cannot mean something else: `1..2` keeps its dots
  // for the range, and `1.max` keeps its dot for the member access, so both end after `1`.
  if (k < s.size() && s[k] == '.' && !(k + 1 < s.size() && s[k + 1] == '.')) {
    size_t after = k + 1;
    if (after < s.size() && is_digit(s[after])) {
      k = after;
      digits(is_digit);
      is_float = true;
    } else if (scan_ident(s, after) == after) {
      return after;  // `1.`: a float without fraction or suffix
    }
  }
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    size_t save = k++;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    size_t n = digits(is_digit);
    if (n == 0) {
      // Without digits this is no exponent, so `k` steps back and the `e` is read as a suffix,
      // which integer_suffix refuses. `1e+` therefore ends as kBad.
      k = save;
    } else {
      is_float = true;
    }
  }
  size_t end = scan_ident(s, k);
  if (end != k) {
    auto suffix = s.substr(k, end - k);
    // `1f32` passes because an integer may take a float suffix, whereas `1.5u8` fails. The suffix
    // is never empty here, which integer_suffix needs because it reads the first character.
    if (!(float_suffix(suffix) || (!is_float && integer_suffix(suffix)))) return kBad;
  }
  return end;
}

// A quoted or raw literal ending at `end` (or kBad), with the identifier suffix that may follow:
// the compiler's literal tokens take any suffix on strings, characters and bytes (`'_'_de`,
// `"s"_x`), as the parser of `Literal` does; only where the literal is used is it refused.
size_t with_suffix(std::string_view s, size_t end) { return end == kBad ? kBad : scan_ident(s, end); }

// A literal starting at `i`; returns its end, kBad when invalid, `i` when no literal starts here.
size_t scan_literal(std::string_view s, size_t i) {
  char c = s[i];
  if (is_digit(c)) return scan_number(s, i);
  if (c == '"') return with_suffix(s, scan_quoted(s, i, Quote::Str));
  if (c == '\'') return with_suffix(s, scan_quoted(s, i, Quote::Char));
  auto at = [&](size_t k, char ch) { return k < s.size() && s[k] == ch; };
  if (c == 'b' && at(i + 1, '"')) return with_suffix(s, scan_quoted(s, i + 1, Quote::ByteStr));
  if (c == 'b' && at(i + 1, '\'')) return with_suffix(s, scan_quoted(s, i + 1, Quote::Byte));
  if (c == 'b' && at(i + 1, 'r') && (at(i + 2, '"') || at(i + 2, '#')))
    return with_suffix(s, scan_raw(s, i + 1, true));
  if (c == 'r' && (at(i + 1, '"') || (at(i + 1, '#') && (at(i + 2, '"') || at(i + 2, '#')))))
    return with_suffix(s, scan_raw(s, i, false));
  return i;
}

}  // namespace

bool valid_ident(std::string_view s, bool raw) {
  if (s.empty()) return false;
  // `$crate` needs its own case because `$` cannot start an identifier in scan_ident.
  if (!raw && s == "$crate") return true;
  if (scan_ident(s, 0) != s.size()) return false;
  return !raw || raw_allowed(s);
}

bool valid_literal(std::string_view s) {
  if (s.empty() || !valid_utf8(s)) return false;
  size_t i = 0;
  if (s[0] == '-') {
    if (s.size() < 2 || !is_digit(s[1])) return false;
    i = 1;
  }
  size_t end = scan_literal(s, i);
  // Each test rules out one outcome: a broken literal, no literal at all as with `true`, and text
  // left over after the first literal as with `1 2`.
  return end != kBad && end != i && end == s.size();
}

bool valid_source_run(std::string_view s, std::string& why) {
  if (!valid_utf8(s)) {
    why = "not UTF-8";
    return false;
  }
  // Holds the closing delimiters still expected, innermost last. For `([)` it contains `)` and
  // `]`, so the `)` fails against the `]` on top.
  std::vector<char> open;
  size_t i = 0;
  size_t tokens = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\n' || c == '\t') {
      ++i;
      continue;
    }
    ++tokens;
    // Must come before the punctuation test, which would otherwise accept `/` and `*` as ordinary
    // operators.
    if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
      why = "comment at " + std::to_string(i);
      return false;
    }
    if (c == '(' || c == '[' || c == '{') {
      open.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
      ++i;
      continue;
    }
    if (c == ')' || c == ']' || c == '}') {
      if (open.empty() || open.back() != c) {
        why = "unbalanced delimiter at " + std::to_string(i);
        return false;
      }
      open.pop_back();
      ++i;
      continue;
    }
    if (c == '\'') {
      // A lifetime unless a char literal: `'x'`.
      size_t end = scan_ident(s, i + 1);
      // `'a` followed by no quote is a lifetime. `'a'` falls through to scan_literal, and so does
      // `'\n'`, where no identifier follows the quote.
      if (end != i + 1 && !(end < s.size() && s[end] == '\'')) {
        if (end < s.size() && s[end] == '#') {
          why = "reserved lifetime prefix at " + std::to_string(i);
          return false;
        }
        i = end;
        continue;
      }
    }
    size_t lit = scan_literal(s, i);
    if (lit == kBad) {
      why = "bad literal at " + std::to_string(i);
      return false;
    }
    if (lit != i) {
      // Nothing may stick to a literal's end that would extend it.
      if (lit < s.size() && (s[lit] == '"' || s[lit] == '\'' || s[lit] == '#' || scan_ident(s, lit) != lit)) {
        why = "literal followed by a joined token at " + std::to_string(lit);
        return false;
      }
      i = lit;
      continue;
    }
    size_t id = scan_ident(s, i);
    if (id != i) {
      std::string_view word = s.substr(i, id - i);
      // Raw strings were already taken by scan_literal, so `r#` here can only begin a raw
      // identifier. `id` then moves to the end of the name so the prefix test below looks at what
      // follows it.
      if (word == "r" && id + 1 < s.size() && s[id] == '#') {
        size_t end = scan_ident(s, id + 1);
        if (end == id + 1 || !raw_allowed(s.substr(id + 1, end - id - 1))) {
          why = "bad raw identifier at " + std::to_string(i);
          return false;
        }
        id = end;
      }
      // Rust reserves an identifier glued to a quote or hash, as in `foo"x"` or `foo#`, as a
      // literal prefix. A space between them avoids this.
      if (id < s.size() && (s[id] == '"' || s[id] == '\'' || s[id] == '#')) {
        why = "reserved prefix at " + std::to_string(i);
        return false;
      }
      i = id;
      continue;
    }
    // Operators are taken one character at a time, so `->` counts as two tokens; whether a
    // sequence forms a real operator is not checked.
    if (kPunctChars.find(c) != std::string_view::npos && c != '\'') {
      ++i;
      continue;
    }
    why = "stray character at " + std::to_string(i);
    return false;
  }
  if (!open.empty()) {
    why = "unclosed delimiter";
    return false;
  }
  if (tokens == 0) {
    why = "empty run";
    return false;
  }
  return true;
}

std::string check_output(const WexelOutput& out, uint32_t span_count) {
  const WexelBuffer& b = out.buffer;
  // The status is judged first, because after a fault the text holds the message and not token
  // text.
  if (out.status == WEXEL_FAULT) return "internal fault: " + std::string(b.text ? b.text : "", b.text_len);
  if (out.status != WEXEL_OK) return "unknown status " + std::to_string(out.status);
  if (b.record_count != 0 && b.records == nullptr) return "records missing";
  if (b.text_len != 0 && b.text == nullptr) return "text missing";
  std::vector<uint8_t> open;
  for (size_t i = 0; i < b.record_count; ++i) {
    const WexelRecord& r = b.records[i];
    std::string at = "record " + std::to_string(i) + ": ";
    // Span 0 is accepted even when `span_count` is 0. With a count of 5, handles 0 to 4 pass and 5
    // is refused.
    if (r.span >= span_count && r.span != 0) return at + "unknown span " + std::to_string(r.span);
    bool has_text = r.kind == WEXEL_IDENT || r.kind == WEXEL_LITERAL || r.kind == WEXEL_SOURCE_RUN;
    std::string_view text;
    if (has_text) {
      // Widening before the addition keeps the sum from wrapping: 0xFFFFFFF0 + 0x20 is 0x100000010
      // in 64 bits but would be 0x10 in 32, and would pass.
      if (uint64_t{r.text_off} + r.text_len > b.text_len) return at + "text out of range";
      text = std::string_view(b.text + r.text_off, r.text_len);
      if (!valid_utf8(text)) return at + "text not UTF-8";
    }
    switch (r.kind) {
      case WEXEL_GROUP_OPEN:
        // Relies on WEXEL_NONE being the highest delimiter value.
        if (r.flag > WEXEL_NONE) return at + "bad delimiter";
        open.push_back(r.flag);
        break;
      // A close record's own flag is not looked at; it ends whichever group was opened last, so
      // only the nesting depth can be wrong.
      case WEXEL_GROUP_CLOSE:
        if (open.empty()) return at + "close without open";
        open.pop_back();
        break;
      case WEXEL_IDENT:
        if (r.flag > 1) return at + "bad ident flag";
        if (!valid_ident(text, r.flag == 1))
          return at + "invalid identifier " + std::string(r.flag ? "r#" : "") + std::string(text);
        break;
      case WEXEL_PUNCT:
        if (r.flag > 1) return at + "bad punct flag";
        // The quote is in kPunctChars because a lifetime arrives as a `'` punct followed by an
        // identifier.
        if (r.ch == 0 || kPunctChars.find(static_cast<char>(r.ch)) == std::string_view::npos)
          return at + "bad punct " + std::to_string(r.ch);
        break;
      case WEXEL_LITERAL:
        if (!valid_literal(text)) return at + "invalid literal " + std::string(text);
        break;
      case WEXEL_SOURCE_RUN: {
        std::string why;
        if (!valid_source_run(text, why)) return at + "invalid source run (" + why + "): " + std::string(text);
        break;
      }
      default:
        return at + "bad kind " + std::to_string(r.kind);
    }
  }
  if (!open.empty()) return std::to_string(open.size()) + " group(s) left open";
  return {};
}

std::string output_bytes(const WexelOutput& out) {
  std::string bytes;
  bytes += std::to_string(out.status) + ":";
  // Copies the records' raw memory, so two answers that differ only in a span handle compare as
  // different.
  if (out.buffer.record_count != 0)
    bytes.append(reinterpret_cast<const char*>(out.buffer.records), out.buffer.record_count * sizeof(WexelRecord));
  bytes += "|";
  if (out.buffer.text_len != 0) bytes.append(out.buffer.text, out.buffer.text_len);
  return bytes;
}

std::string to_source(const WexelBuffer& b) {
  std::string out;
  std::vector<uint8_t> open;
  bool space = false;
  // `space` says whether the next token needs a blank before it. Calling this sets it for the
  // token after, so a case that wants the next token glued on must clear it afterwards.
  auto sep = [&] {
    if (space) out += ' ';
    space = true;
  };
  for (size_t i = 0; i < b.record_count; ++i) {
    const WexelRecord& r = b.records[i];
    std::string_view text;
    // Text that lies out of range is rendered as empty instead of being read, so a malformed
    // record still prints.
    if (uint64_t{r.text_off} + r.text_len <= b.text_len && r.text_len != 0)
      text = std::string_view(b.text + r.text_off, r.text_len);
    switch (r.kind) {
      case WEXEL_GROUP_OPEN:
        sep();
        open.push_back(r.flag);
        out += r.flag == WEXEL_PAREN ? "(" : r.flag == WEXEL_BRACE ? "{" : r.flag == WEXEL_BRACKET ? "[" : "/*«*/";
        space = r.flag == WEXEL_NONE;
        break;
      case WEXEL_GROUP_CLOSE: {
        // The delimiter comes from the matching open record; a close with nothing open is shown as
        // the end of a None group.
        uint8_t d = open.empty() ? uint8_t{WEXEL_NONE} : open.back();
        if (!open.empty()) open.pop_back();
        if (d == WEXEL_NONE) out += ' ';
        out += d == WEXEL_PAREN ? ")" : d == WEXEL_BRACE ? "}" : d == WEXEL_BRACKET ? "]" : "/*»*/";
        space = true;
        break;
      }
      case WEXEL_IDENT:
        sep();
        if (r.flag) out += "r#";
        out += text;
        break;
      case WEXEL_PUNCT:
        sep();
        out += static_cast<char>(r.ch);
        // A nonzero flag joins this character to the next token: `-` with flag 1 and then `>`
        // print as `->`, and a joined `'` before `a` prints as `'a`.
        space = r.flag == 0;
        break;
      case WEXEL_LITERAL:
      case WEXEL_SOURCE_RUN:
        sep();
        out += text;
        break;
      default:
        sep();
        out += "/*?*/";
    }
  }
  return out;
}

}  // namespace wexel_fuzz
