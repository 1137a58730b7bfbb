// UTF-8 for the syntax layer: decoding one code point (strictly: overlong forms, surrogates,
// values above U+10FFFF and truncated sequences are malformed) and encoding one. The lexer
// validates sources with it, literal printing and unescaping walk texts with it, and the
// rename rules read identifiers with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wexel::syntax {

// The replacement character that a malformed sequence decodes to.
inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `s[i]` (which must be inside `s`) and moves `i` past it. A
// malformed sequence decodes to kReplacement, moves `i` past its first byte only (so any walk
// makes progress), and clears `*well_formed` when given.
char32_t decode_utf8(std::string_view s, size_t& i, bool* well_formed = nullptr);

// The length of the well-formed sequence at `s[i]`, or 0 when it is malformed.
size_t utf8_length(std::string_view s, size_t i);

// Byte offset of the first malformed sequence in `s`, or npos.
size_t invalid_utf8_offset(std::string_view s);

// Appends the UTF-8 form of `cp` (a Unicode scalar value) to `out`.
void append_utf8(std::string& out, char32_t cp);

}  // namespace wexel::syntax
