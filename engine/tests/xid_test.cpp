// Identifier characters: the XID_Start / XID_Continue classes (plus `_` as a start) that the
// lexer builds identifiers from, on characters of every kind, and properties of the whole
// tables. The tables themselves are checked against the compiler by
// engine/tools/check_xid_rustc.py.
#include "syntax/xid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wexel::syntax {
namespace {

// One row of the suites below: a code point and the two answers expected for it. A row never sets
// `start` without `continues`, the implication that WholeRange asserts over the whole range.
struct CharCase {
  // Wide enough for values that are not code points, so rows can also hold 0x110000 and
  // 0xFFFFFFFF.
  char32_t c;
  bool start;
  // Differs from `start` only for characters that may follow but not begin an identifier: '0' has
  // `start` false and `continues` true.
  bool continues;
  const char* what;
};

// Holds no state; it only ties the value suites to the one TEST_P body. Each suite needs its own
// prefix, which gtest puts before the test name along with the row's index: the row for '0' runs
// as Ascii/IdentChars.StartAndContinue/5, so inserting a row renumbers the ones after it.
class IdentChars : public ::testing::TestWithParam<CharCase> {};

// Runs once per row. Both checks are EXPECT, so a wrong start answer does not hide the continue
// answer for the same character.
TEST_P(IdentChars, StartAndContinue) {
  const CharCase& c = GetParam();
  // A mismatch of two bools does not tell which character failed, so the row's description is
  // streamed into the message.
  EXPECT_EQ(is_ident_start_char(c.c), c.start) << c.what;
  EXPECT_EQ(is_ident_continue_char(c.c), c.continues) << c.what;
}

// Covers the ends of the letter ranges and their direct neighbours, where an off-by-one bound
// would show: '@' (0x40) precedes 'A' (0x41), '[' (0x5B) follows 'Z' (0x5A), '`' (0x60) precedes
// 'a' (0x61) and '{' (0x7B) follows 'z' (0x7A).
INSTANTIATE_TEST_SUITE_P(
    Ascii, IdentChars,
    ::testing::Values(CharCase{.c = 'a', .start = true, .continues = true, .what = "a"},
                      CharCase{.c = 'z', .start = true, .continues = true, .what = "z"},
                      CharCase{.c = 'A', .start = true, .continues = true, .what = "A"},
                      CharCase{.c = 'Z', .start = true, .continues = true, .what = "Z"},
                      CharCase{.c = '_', .start = true, .continues = true, .what = "underscore"},
                      CharCase{.c = '0', .start = false, .continues = true, .what = "0"},
                      CharCase{.c = '9', .start = false, .continues = true, .what = "9"},
                      CharCase{.c = '$', .start = false, .continues = false, .what = "$"},
                      CharCase{.c = '-', .start = false, .continues = false, .what = "-"},
                      CharCase{.c = ' ', .start = false, .continues = false, .what = "space"},
                      CharCase{.c = '`', .start = false, .continues = false, .what = "backtick"},
                      CharCase{.c = '@', .start = false, .continues = false, .what = "@"},
                      CharCase{.c = '[', .start = false, .continues = false, .what = "["},
                      CharCase{.c = '{', .start = false, .continues = false, .what = "{"},
                      CharCase{.c = 0x7F, .start = false, .continues = false, .what = "DEL"},
                      CharCase{.c = 0, .start = false, .continues = false, .what = "NUL"}));

// Not every row has a letter category: U+2160 is a letter number, and U+2118 is a symbol that
// Unicode admits as a start by exception, so a plain "is a letter" test would fail here. U+20000
// also guards against cutting the value to 16 bits, which would turn it into 0, a value the Ascii
// suite expects to be neither.
INSTANTIATE_TEST_SUITE_P(
    Letters, IdentChars,
    ::testing::Values(
        CharCase{.c = 0xE9, .start = true, .continues = true, .what = "e acute"},
        CharCase{.c = 0xC0, .start = true, .continues = true, .what = "A grave"},
        CharCase{.c = 0xDF, .start = true, .continues = true, .what = "sharp s"},
        CharCase{.c = 0x0142, .start = true, .continues = true, .what = "l stroke"},
        CharCase{.c = 0xAA, .start = true, .continues = true, .what = "feminine ordinal"},
        CharCase{.c = 0x03B1, .start = true, .continues = true, .what = "Greek alpha"},
        CharCase{.c = 0x0436, .start = true, .continues = true, .what = "Cyrillic zhe"},
        CharCase{.c = 0x05D0, .start = true, .continues = true, .what = "Hebrew alef"},
        CharCase{.c = 0x0628, .start = true, .continues = true, .what = "Arabic beh"},
        CharCase{.c = 0x4E2D, .start = true, .continues = true, .what = "CJK zhong"},
        CharCase{.c = 0x6587, .start = true, .continues = true, .what = "CJK wen"},
        CharCase{.c = 0x3042, .start = true, .continues = true, .what = "Hiragana a"},
        CharCase{.c = 0xAC00, .start = true, .continues = true, .what = "Hangul ga"},
        CharCase{.c = 0x20000, .start = true, .continues = true, .what = "CJK extension B"},
        CharCase{.c = 0x2160, .start = true, .continues = true, .what = "Roman numeral one"},
        CharCase{.c = 0x2118, .start = true, .continues = true, .what = "script P (other start)"},
        CharCase{.c = 0x1D400, .start = true, .continues = true, .what = "bold capital A"}));

// Marks, digits and connectors continue an identifier but cannot begin one.
INSTANTIATE_TEST_SUITE_P(
    ContinueOnly, IdentChars,
    ::testing::Values(
        CharCase{.c = 0x0301, .start = false, .continues = true, .what = "combining acute"},
        CharCase{.c = 0x0308, .start = false, .continues = true, .what = "combining diaeresis"},
        CharCase{.c = 0x093F, .start = false, .continues = true, .what = "Devanagari sign i"},
        CharCase{.c = 0x0E33, .start = false, .continues = true, .what = "Thai sara am (NFKC)"},
        CharCase{.c = 0x0663, .start = false, .continues = true, .what = "Arabic-Indic three"},
        CharCase{.c = 0xFF10, .start = false, .continues = true, .what = "fullwidth zero"},
        CharCase{.c = 0x203F, .start = false, .continues = true, .what = "undertie"},
        CharCase{.c = 0xFE4D, .start = false, .continues = true, .what = "dashed low line"},
        CharCase{.c = 0x00B7, .start = false, .continues = true, .what = "middle dot"},
        CharCase{.c = 0x1369, .start = false, .continues = true, .what = "Ethiopic digit one"},
        CharCase{.c = 0xE0100, .start = false, .continues = true, .what = "variation selector"}));

// Spaces, invisible format characters, symbols, emoji and what is not a character at all.
INSTANTIATE_TEST_SUITE_P(
    Neither, IdentChars,
    ::testing::Values(
        CharCase{.c = 0xA0, .start = false, .continues = false, .what = "no-break space"},
        CharCase{.c = 0x200B, .start = false, .continues = false, .what = "zero-width space"},
        // The compilers of Unicode 15.1 and later take the joiners as continues; the oldest
        // supported one does not, and what is accepted here must suit every compiler.
        CharCase{.c = 0x200C, .start = false, .continues = false, .what = "zero-width non-joiner"},
        CharCase{.c = 0x200D, .start = false, .continues = false, .what = "zero-width joiner"},
        CharCase{.c = 0xFEFF, .start = false, .continues = false, .what = "byte-order mark"},
        CharCase{.c = 0x2060, .start = false, .continues = false, .what = "word joiner"},
        CharCase{.c = 0x3000, .start = false, .continues = false, .what = "ideographic space"},
        CharCase{.c = 0x2028, .start = false, .continues = false, .what = "line separator"},
        CharCase{.c = 0x0085, .start = false, .continues = false, .what = "next line"},
        CharCase{.c = 0x00AD, .start = false, .continues = false, .what = "soft hyphen"},
        CharCase{.c = 0x00D7, .start = false, .continues = false, .what = "multiplication sign"},
        CharCase{.c = 0x037A, .start = false, .continues = false, .what = "ypogegrammeni (NFKC)"},
        CharCase{.c = 0x2E2F, .start = false, .continues = false, .what = "vertical tilde"},
        CharCase{.c = 0x00A9, .start = false, .continues = false, .what = "copyright sign"},
        CharCase{.c = 0x1F600, .start = false, .continues = false, .what = "grinning face"},
        CharCase{.c = 0x1F980, .start = false, .continues = false, .what = "crab"},
        CharCase{.c = 0x2764, .start = false, .continues = false, .what = "heavy heart"},
        CharCase{.c = 0xFF08, .start = false, .continues = false, .what = "fullwidth paren"},
        CharCase{.c = 0xE000, .start = false, .continues = false, .what = "private use"},
        CharCase{.c = 0x0378, .start = false, .continues = false, .what = "unassigned"},
        CharCase{.c = 0xD800, .start = false, .continues = false, .what = "surrogate"},
        CharCase{.c = 0xFFFD, .start = false, .continues = false, .what = "replacement"},
        CharCase{.c = 0x110000, .start = false, .continues = false, .what = "past U+10FFFF"},
        CharCase{.c = 0xFFFFFFFF, .start = false, .continues = false, .what = "end of input"}));

// Over every code point (and a little beyond): a start always continues, surrogates and
// values past U+10FFFF are neither, and the ranges are found at both of their ends.
TEST(IdentCharTables, WholeRange) {
  // Totals gathered during the walk and compared after it, so they mean something only if no
  // ASSERT ended the test early.
  size_t starts = 0, continues = 0;
  // The bound is inclusive and goes past the last code point: 0x110000 to 0x110100 adds 257 values
  // that must be rejected.
  for (char32_t c = 0; c <= 0x110100; ++c) {
    const bool start = is_ident_start_char(c);
    const bool cont = is_ident_continue_char(c);
    if (start) {
      // ASSERT stops at the first bad code point; with EXPECT, a broken table could report a
      // failure for a huge number of characters. The cast makes the stream print a hex number
      // instead of being handed a char32_t.
      ASSERT_TRUE(cont) << std::hex << static_cast<uint32_t>(c);
      ++starts;
    }
    if (cont) ++continues;
    // Takes in the 2,048 surrogates and the values past the last code point. Testing `cont` alone
    // is enough: a start that did not continue has already failed above, so a false `cont` means
    // `start` is false too.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      ASSERT_FALSE(cont) << std::hex << static_cast<uint32_t>(c);
    }
  }
  // Unicode 14.0: 131,975 starts (`_` included) and 135,053 continues.
  EXPECT_EQ(std::string(xid_unicode_version()), "14.0.0");
  // The totals catch what the per-character checks cannot, such as a range one character too
  // short. They belong to the Unicode version checked above and have to change together with it.
  EXPECT_EQ(starts, 131975u);
  // `_` needs no special addition here, as XID_Continue already contains it. The difference of the
  // two totals, 135,053 - 131,975 = 3,078, is the number of characters that continue an identifier
  // but cannot begin one.
  EXPECT_EQ(continues, 135053u);
}

}  // namespace
}  // namespace wexel::syntax
