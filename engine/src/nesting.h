// The engine's one nesting limit. Input nested deeper than `kMaxNesting` groups is refused
// where it enters, before any recursive walk or destructor could exhaust the stack: the C
// interface while decoding (bridge.cpp), `derive` for callers that hand over token trees
// themselves (lib.cpp), and the lexer for source text. The parser counts the nesting of what it
// builds against the same limit, because types, bounds and expressions nest without groups
// too (`Box<Box<u8>>`, `&&u8`, `a + b + c`).
#pragma once

#include <cstddef>
#include <string>

namespace wexel {

inline constexpr size_t kMaxNesting = 128;

// The compile error for derive input nested deeper than `kMaxNesting` groups, spanned at the
// first group beyond the limit.
inline std::string too_deep_message() {
  return "derive input nested more than " + std::to_string(kMaxNesting) + " groups deep";
}

}  // namespace wexel
