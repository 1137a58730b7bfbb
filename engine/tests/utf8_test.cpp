// UTF-8 decoding is strict (overlong forms, surrogates, values above U+10FFFF and truncated
// sequences are malformed) and always makes progress; encoding inverts decoding.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/utf8.h"

namespace {

using wexel::syntax::append_utf8;
using wexel::syntax::decode_utf8;
using wexel::syntax::invalid_utf8_offset;
using wexel::syntax::kReplacement;
using wexel::syntax::utf8_length;

// Runs one table of byte sequences through the decoder, the length and validity helpers and the
// encoder, so that they must agree on what is well formed. Each row gives the expected code point
// and how far the position moves.
struct Case {
  const char* name;
  std::string_view bytes;
  char32_t cp;
  size_t advance;
  bool well_formed;
};

TEST(Utf8, DecodesOneCodePointStrictly) {
  // Malformed rows advance by one byte whatever their length, so truncated E2 82 moves 1, not 2.
  // F4 90 80 80 would decode to 0x110000, just past the limit.
  const Case cases[] = {
      {.name = "ascii", .bytes = "a", .cp = 'a', .advance = 1, .well_formed = true},
      {.name = "two bytes", .bytes = "\xC3\xA9", .cp = 0xE9, .advance = 2, .well_formed = true},
      {.name = "three bytes", .bytes = "\xE2\x82\xAC", .cp = 0x20AC, .advance = 3, .well_formed = true},
      {.name = "four bytes", .bytes = "\xF0\x9F\x98\x80", .cp = 0x1F600, .advance = 4, .well_formed = true},
      {.name = "overlong", .bytes = "\xC0\x80", .cp = kReplacement, .advance = 1, .well_formed = false},
      {.name = "surrogate", .bytes = "\xED\xA0\x80", .cp = kReplacement, .advance = 1, .well_formed = false},
      {.name = "above U+10FFFF", .bytes = "\xF4\x90\x80\x80", .cp = kReplacement, .advance = 1, .well_formed = false},
      {.name = "truncated", .bytes = "\xE2\x82", .cp = kReplacement, .advance = 1, .well_formed = false},
      {.name = "stray continuation", .bytes = "\x80", .cp = kReplacement, .advance = 1, .well_formed = false},
      {.name = "bad continuation", .bytes = "\xC3(", .cp = kReplacement, .advance = 1, .well_formed = false},
  };
  for (const Case& c : cases) {
    size_t i = 0;
    // Starts as true, so a malformed row passes only if the decoder clears it.
    bool ok = true;
    EXPECT_EQ(decode_utf8(c.bytes, i, &ok), c.cp) << c.name;
    EXPECT_EQ(i, c.advance) << c.name;
    EXPECT_EQ(ok, c.well_formed) << c.name;
    EXPECT_EQ(utf8_length(c.bytes, 0), c.well_formed ? c.advance : 0) << c.name;
    // The two valid bytes in front put the first bad byte at offset 2, which tells a real offset
    // from a constant 0.
    EXPECT_EQ(invalid_utf8_offset(std::string("ok") + std::string(c.bytes)),
              c.well_formed ? std::string_view::npos : 2)
        << c.name;
    // Malformed rows are left out because their replacement character would not encode back to the
    // original bytes.
    if (c.well_formed) {
      std::string encoded;
      append_utf8(encoded, c.cp);
      EXPECT_EQ(encoded, c.bytes) << c.name;
    }
  }
}

}  // namespace
