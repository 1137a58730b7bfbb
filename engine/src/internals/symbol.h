// `Symbol`: a name constant for every attribute word the derive recognises. A path equals a
// symbol when it is exactly that one identifier (no leading `::`, one segment, no arguments).
#pragma once

#include <string_view>

#include "syntax/ast.h"

namespace wexel::internals {

// Holds a view, not a copy, so the text must outlive the symbol; the constants below view string
// literals, which live as long as the program. Both comparisons are friends found through their
// arguments, and C++20 also accepts them with the operands swapped or as `!=`.
struct Symbol {
  std::string_view text;
  friend bool operator==(const syntax::Path& path, Symbol sym) { return path.is_ident(sym.text); }
  // A raw identifier is unequal even when its text agrees: `r#default` does not match DEFAULT.
  friend bool operator==(const syntax::Ident& ident, Symbol sym) {
    return !ident.raw && ident.text == sym.text;
  }
};

// The whole text is compared, case included, so words sharing a prefix stay distinct: `rename_all`
// equals RENAME_ALL and not RENAME. Being inline, each constant is one object across all sources
// that include this header.
inline constexpr Symbol ALIAS{"alias"};
inline constexpr Symbol BORROW{"borrow"};
inline constexpr Symbol BOUND{"bound"};
inline constexpr Symbol CONTENT{"content"};
inline constexpr Symbol CRATE{"crate"};
inline constexpr Symbol DEFAULT{"default"};
inline constexpr Symbol DENY_UNKNOWN_FIELDS{"deny_unknown_fields"};
inline constexpr Symbol DESERIALIZE{"deserialize"};
inline constexpr Symbol DESERIALIZE_WITH{"deserialize_with"};
inline constexpr Symbol EXPECTING{"expecting"};
inline constexpr Symbol FIELD_IDENTIFIER{"field_identifier"};
inline constexpr Symbol FLATTEN{"flatten"};
inline constexpr Symbol FROM{"from"};
inline constexpr Symbol GETTER{"getter"};
inline constexpr Symbol INTO{"into"};
inline constexpr Symbol OTHER{"other"};
inline constexpr Symbol REMOTE{"remote"};
inline constexpr Symbol RENAME{"rename"};
inline constexpr Symbol RENAME_ALL{"rename_all"};
inline constexpr Symbol SERIALIZE{"serialize"};
inline constexpr Symbol SERIALIZE_WITH{"serialize_with"};
inline constexpr Symbol SKIP{"skip"};
inline constexpr Symbol SKIP_DESERIALIZING{"skip_deserializing"};
inline constexpr Symbol SKIP_SERIALIZING{"skip_serializing"};
inline constexpr Symbol SKIP_SERIALIZING_IF{"skip_serializing_if"};
inline constexpr Symbol TAG{"tag"};
inline constexpr Symbol TRANSPARENT{"transparent"};
inline constexpr Symbol TRY_FROM{"try_from"};
inline constexpr Symbol UNTAGGED{"untagged"};
inline constexpr Symbol VARIANT_IDENTIFIER{"variant_identifier"};
inline constexpr Symbol WEXEL{"wexel"};
inline constexpr Symbol WITH{"with"};

}  // namespace wexel::internals
