// Literal tokens to their values: strings, raw strings, byte and C strings, chars, bytes,
// integers and floats, with suffixes; `true`/`false` identifiers as booleans.
#include <cstdint>

#include "syntax/parse_internal.h"
#include "syntax/utf8.h"

namespace wexel::syntax {

namespace {

// What a quoted literal may contain: text (`"..."`, `'.'`), bytes (`b"..."`, `b'.'`) or a
// C string (`c"..."`: text plus any byte escape, but no NUL).
enum class Mode : uint8_t { Text, Bytes, CStr };

// Works on single bytes: any byte from 0x80 up counts, so non-ASCII letters pass without being
// decoded. The parameter is unsigned because a plain `char` may be negative for those bytes and
// would fail the comparison.
bool is_ident_start(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
bool is_ident_continue(unsigned char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

// Checks the form and not the meaning: no suffix at all is fine, and `1foo` passes with the suffix
// `foo`.
bool is_suffix(std::string_view s) {
  if (s.empty()) return true;
  if (!is_ident_start(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!is_ident_continue(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Returns -1 for anything that is not a hex digit, which callers must test before using the value.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}



// One source character or escape at `t[i]` (not the closing quote), appended to `out`.
// Returns false when malformed. A line continuation (backslash-newline, in strings only)
// appends nothing.
bool unescape_one(std::string_view t, size_t& i, Mode mode, bool in_string, std::string& out) {
  // `i` must be within `t`; both callers check this first. A plain character is copied with all
  // its bytes, so `é` appends two and moves `i` by two, while a byte literal accepts single-byte
  // characters only.
  if (t[i] != '\\') {
    size_t len = utf8_length(t, i);
    if (len == 0) return false;
    if (mode == Mode::Bytes && len != 1) return false;
    out.append(t.substr(i, len));
    i += len;
    return true;
  }
  if (i + 1 >= t.size()) return false;
  char e = t[i + 1];
  // From here `i` is just after the escape letter, so for `\x41` it points at the `4`.
  i += 2;
  switch (e) {
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case '\\':
      out.push_back('\\');
      return true;
    case '0':
      out.push_back('\0');
      return true;
    case '\'':
      out.push_back('\'');
      return true;
    case '"':
      out.push_back('"');
      return true;
    case 'x': {
      if (i + 2 > t.size()) return false;
      int hi = hex_digit_value(t[i]), lo = hex_digit_value(t[i + 1]);
      if (hi < 0 || lo < 0) return false;
      int v = hi * 16 + lo;
      // `\xFF` gives 15 * 16 + 15 = 255. Text refuses values above 0x7F, because such a byte alone
      // is not valid UTF-8; byte and C strings take the full range.
      if (mode == Mode::Text && v > 0x7F) return false;
      out.push_back(static_cast<char>(v));
      i += 2;
      return true;
    }
    case 'u': {
      if (mode == Mode::Bytes || i >= t.size() || t[i] != '{') return false;
      ++i;
      uint32_t cp = 0;
      int ndigits = 0;
      while (i < t.size() && t[i] != '}') {
        if (t[i] == '_' && ndigits > 0) {
          ++i;
          continue;
        }
        int v = hex_digit_value(t[i]);
        if (v < 0 || ++ndigits > 6) return false;
        cp = cp * 16 + static_cast<uint32_t>(v);
        ++i;
      }
      if (i >= t.size() || ndigits == 0) return false;
      ++i;
      // Surrogates and values beyond the last code point are not characters and have no valid
      // UTF-8 form.
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      append_utf8(out, cp);
      return true;
    }
    case '\n':
    case '\r':
      // A char literal must hold one character and this escape yields none. In a string, the
      // whitespace that follows is skipped too, further line breaks included.
      if (!in_string) return false;
      while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
      return true;
    default:
      return false;
  }
}

// `value` owns its text because escapes change it; `suffix` is a view into the scanned text and
// must not outlive it.
struct Scanned {
  std::string value;
  std::string_view suffix;
};

// `"..."` from `t[i]` (the opening quote) with escapes.
bool scan_string(std::string_view t, size_t i, Mode mode, Scanned& out) {
  if (i >= t.size() || t[i] != '"') return false;
  ++i;
  while (true) {
    if (i >= t.size()) return false;
    // An escaped quote has already been consumed by `unescape_one`, so a quote seen here closes
    // the string.
    if (t[i] == '"') break;
    if (!unescape_one(t, i, mode, true, out.value)) return false;
  }
  // Whatever follows the quote is handed back unchecked; `parse_lit` tests it with `is_suffix`.
  out.suffix = t.substr(i + 1);
  return true;
}

// `#*"..."#*` from `t[i]` (after the `r`), no escapes.
bool scan_raw_string(std::string_view t, size_t i, Mode mode, Scanned& out) {
  size_t hashes = 0;
  while (i < t.size() && t[i] == '#') {
    ++hashes;
    ++i;
  }
  if (i >= t.size() || t[i] != '"') return false;
  size_t begin = ++i;
  // The closing mark needs as many hashes as the opening one. In `r##"a"#b"##` it is `"##`, so the
  // inner `"#` belongs to the contents, which are `a"#b`.
  std::string closing = "\"" + std::string(hashes, '#');
  size_t end = t.find(closing, begin);
  if (end == std::string_view::npos) return false;
  std::string_view contents = t.substr(begin, end - begin);
  // The contents are copied as they stand, so this loop only validates them: well-formed UTF-8,
  // and single-byte characters for byte strings.
  for (size_t k = 0; k < contents.size();) {
    size_t len = utf8_length(contents, k);
    if (len == 0 || (mode == Mode::Bytes && len != 1)) return false;
    k += len;
  }
  out.value = std::string(contents);
  out.suffix = t.substr(end + closing.size());
  return true;
}

// `'.'` from `t[i]` (the opening quote): exactly one character or escape.
bool scan_char(std::string_view t, size_t i, Mode mode, Scanned& out) {
  if (i >= t.size() || t[i] != '\'') return false;
  ++i;
  // An empty `''` is refused here; `'ab'` fails below, where the closing quote is expected after
  // one character.
  if (i >= t.size() || t[i] == '\'') return false;
  if (!unescape_one(t, i, mode, false, out.value)) return false;
  if (i >= t.size() || t[i] != '\'') return false;
  out.suffix = t.substr(i + 1);
  return true;
}

bool is_digit_in(char c, int radix) {
  int v = hex_digit_value(c);
  return v >= 0 && v < radix;
}

// INTEGER_LITERAL | FLOAT_LITERAL, with suffix. `value` keeps the radix prefix, the point
// and the exponent, drops underscores and the suffix.
bool scan_number(std::string_view t, Lit& lit) {
  size_t i = 0;
  int radix = 10;
  std::string digits;
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'o' || t[1] == 'b')) {
    radix = t[1] == 'x' ? 16 : t[1] == 'o' ? 8 : 2;
    digits.append(t.substr(0, 2));
    i = 2;
  }
  // Counts digits after the prefix, so that `0x` and `0x_` are refused although `digits` is not
  // empty.
  size_t count = 0;
  // Decimal digits are read even in binary/octal so that `0b102` is rejected, not split.
  int accept = radix == 16 ? 16 : 10;
  while (i < t.size() && (t[i] == '_' || is_digit_in(t[i], accept))) {
    if (t[i] != '_') {
      if (!is_digit_in(t[i], radix)) return false;
      digits.push_back(t[i]);
      ++count;
    }
    ++i;
  }
  if (count == 0) return false;
  bool is_float = false;
  if (radix == 10) {
    // A point followed by another point or by an identifier, as in `1..2` or `1.foo`, is not
    // taken. It then starts the suffix, which makes the literal invalid. `1.` at the end of the
    // text is a float.
    if (i < t.size() && t[i] == '.' &&
        (i + 1 == t.size() ||
         (t[i + 1] != '.' && !is_ident_start(static_cast<unsigned char>(t[i + 1]))))) {
      is_float = true;
      digits.push_back('.');
      ++i;
      while (i < t.size() && (t[i] == '_' || is_digit_in(t[i], 10))) {
        if (t[i] != '_') digits.push_back(t[i]);
        ++i;
      }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      // Looks ahead with `j` and commits only if a digit follows; otherwise the `e` is left to the
      // suffix, so `1e` is an integer with the suffix `e`. With all parts present, `1_0.5e-3f64`
      // gives the value `10.5e-3` and the suffix `f64`.
      size_t j = i + 1;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      while (j < t.size() && t[j] == '_') ++j;
      if (j < t.size() && is_digit_in(t[j], 10)) {
        is_float = true;
        digits.append(t.substr(i, 1));
        if (t[i + 1] == '+' || t[i + 1] == '-') digits.push_back(t[i + 1]);
        i = j;
        while (i < t.size() && (t[i] == '_' || is_digit_in(t[i], 10))) {
          if (t[i] != '_') digits.push_back(t[i]);
          ++i;
        }
      }
    }
  }
  std::string_view suffix = t.substr(i);
  if (!is_suffix(suffix)) return false;
  // A float suffix turns `1f32` into a float without a point, but `0b1f32` is refused. In hex, `f`
  // is a digit, so `0x1f32` is an integer with no suffix.
  if (suffix == "f32" || suffix == "f64") {
    if (radix != 10) return false;
    is_float = true;
  }
  lit.kind = is_float ? LitKind::Float : LitKind::Int;
  // The value stays text, so no number is too large here.
  lit.value = std::move(digits);
  lit.suffix = std::string(suffix);
  return true;
}

}  // namespace

// `repr` keeps the token as written and `value` holds the decoded contents. The first characters
// select kind and scanner; a partly filled `lit` is never returned, since each failure returns an
// error instead.
Result<Lit> parse_lit(const TokenTree& token) {
  Lit lit;
  lit.span = token.span;
  if (token.is_ident("true") || token.is_ident("false")) {
    lit.kind = LitKind::Bool;
    lit.repr = token.text();
    lit.value = token.text();
    return lit;
  }
  if (!token.is_literal()) return Error(token.span, "expected literal");
  std::string_view t = token.text();
  lit.repr = token.text();
  Error malformed(token.span, "invalid literal");
  if (t.empty()) return malformed;
  // A literal token built by another macro may carry its sign (`-1`).
  bool negative = t[0] == '-' && t.size() > 1 && t[1] >= '0' && t[1] <= '9';
  if (negative || (t[0] >= '0' && t[0] <= '9')) {
    // The scanner does not know signs, so the minus is cut off first and put back in front of the
    // value afterwards.
    if (!scan_number(t.substr(negative ? 1 : 0), lit)) return malformed;
    if (negative) lit.value.insert(0, "-");
    return lit;
  }
  Scanned sc;
  bool ok = false;
  auto starts = [&](std::string_view prefix) { return t.substr(0, prefix.size()) == prefix; };
  // Each prefix includes the quote or hash, so at most one branch can match. The number passed on
  // is the offset past the prefix letters: 2 for `br`, 1 for `b`, 0 for a plain quote.
  if (starts("br\"") || starts("br#")) {
    lit.kind = LitKind::ByteStr;
    ok = scan_raw_string(t, 2, Mode::Bytes, sc);
  } else if (starts("cr\"") || starts("cr#")) {
    lit.kind = LitKind::CStr;
    ok = scan_raw_string(t, 2, Mode::CStr, sc);
  } else if (starts("r\"") || starts("r#")) {
    lit.kind = LitKind::Str;
    ok = scan_raw_string(t, 1, Mode::Text, sc);
  } else if (starts("b\"")) {
    lit.kind = LitKind::ByteStr;
    ok = scan_string(t, 1, Mode::Bytes, sc);
  } else if (starts("c\"")) {
    lit.kind = LitKind::CStr;
    ok = scan_string(t, 1, Mode::CStr, sc);
  } else if (starts("\"")) {
    lit.kind = LitKind::Str;
    ok = scan_string(t, 0, Mode::Text, sc);
  } else if (starts("b'")) {
    lit.kind = LitKind::Byte;
    ok = scan_char(t, 1, Mode::Bytes, sc);
  } else if (starts("'")) {
    lit.kind = LitKind::Char;
    ok = scan_char(t, 0, Mode::Text, sc);
  }
  // `ok` is still false when no prefix matched, so unknown forms end here as well.
  if (!ok || !is_suffix(sc.suffix)) return malformed;
  // A C string ends at its terminator, so it cannot hold one inside.
  if (lit.kind == LitKind::CStr && sc.value.find('\0') != std::string::npos) return malformed;
  lit.value = std::move(sc.value);
  lit.suffix = std::string(sc.suffix);
  return lit;
}

}  // namespace wexel::syntax
