/*
 * The decoder holds all the validation: the length and offset queries run it and read its flag,
 * while the encoder is a separate path that relies on its caller for a valid value.
 */
#include "syntax/utf8.h"

namespace wexel::syntax {

char32_t decode_utf8(std::string_view s, size_t& i, bool* well_formed) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  auto malformed = [&] {
    ++i;
    if (well_formed) *well_formed = false;
    return kReplacement;
  };
  size_t len = 0;
  char32_t cp = 0;
  // Smallest value that needs `len` bytes: C0 80 yields 0, which is below 0x80, and so fails as
  // overlong.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return malformed();
  }
  // Must come before the loop, which reads up to `s[i + len - 1]`.
  if (i + len > s.size()) return malformed();
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return malformed();
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return malformed();
  // `i` stays on the lead byte until every check has passed, so `malformed` can step from there.
  i += len;
  return cp;
}

size_t utf8_length(std::string_view s, size_t i) {
  bool ok = true;
  size_t next = i;
  decode_utf8(s, next, &ok);
  return ok ? next - i : 0;
}

size_t invalid_utf8_offset(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    // Kept because the decoder moves `i` even when it fails.
    const size_t at = i;
    bool ok = true;
    decode_utf8(s, i, &ok);
    if (!ok) return at;
  }
  return std::string_view::npos;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC splits into 0x2, 0x02 and 0x2C, giving E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace wexel::syntax
