// Unicode identifier characters: XID_Start and XID_Continue, the classes Rust identifiers are
// made of (plus `_` as a start). ASCII is answered inline; other code points by a binary
// search in the range tables that engine/tools/gen_xid.py generates (xid_tables.inc).
//
// The tables come from an older Unicode version than the newest compilers know, never a newer
// one than the oldest supported compiler's: what they accept, every supported compiler takes
// as an identifier; a few characters made identifier characters later are refused here.
#pragma once

namespace wexel::syntax {

// Non-ASCII code points only; false for anything at or above 0x110000.
bool is_xid_start_non_ascii(char32_t c);
bool is_xid_continue_non_ascii(char32_t c);

// A character that may begin a Rust identifier: XID_Start or `_`.
inline bool is_ident_start_char(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return is_xid_start_non_ascii(c);
}

// A character that may follow the first of a Rust identifier: XID_Continue.
inline bool is_ident_continue_char(char32_t c) {
  if (c < 0x80)
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return is_xid_continue_non_ascii(c);
}

// The Unicode version of the tables, e.g. "14.0.0".
const char* xid_unicode_version();

}  // namespace wexel::syntax
