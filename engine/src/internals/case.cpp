/*
 * Converts variant and field names between case conventions and looks up a convention by its
 * written name. A lookup yields either a rule or an error that borrows the unknown name, and the
 * rule is then passed to one of two converters, depending on the kind of name. Each converter
 * builds its richer styles from one word-splitting helper followed by simple character maps.
 * Letters are changed only within ASCII, but word starts in variant names are found with a Unicode
 * uppercase table. No state is kept between calls.
 */
#include "internals/case.h"

#include <cstdint>

#include "internals/quoted.h"
#include "syntax/utf8.h"

namespace wexel::internals::case_ {

namespace {

// Works on single bytes and leaves everything outside a-z alone, so the bytes of a multi-byte
// UTF-8 character pass through intact. It also ignores the locale, unlike `toupper`.
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string map_ascii(std::string_view s, char (*f)(char)) {
  std::string out(s);
  for (char& c : out) c = f(c);
  return out;
}

// Takes its argument by value so that a freshly built string can be edited in place.
std::string replace_underscores(std::string s) {
  for (char& c : s)
    if (c == '_') c = '-';
  return s;
}


// The code points with the Unicode `Uppercase` property (Unicode 14), as runs from `first` to
// `last` taking every `stride`-th code point (stride 2 where upper and lower case alternate).
struct UpperRun {
  // Both ends are inclusive. With stride 2, {0x100, 0x136, 2} covers 0x100, 0x102 and so on up to
  // 0x136, but not 0x101.
  uint32_t first, last, stride;
};
// Must stay sorted by `first` and free of overlaps, since the lookup examines a single run.
constexpr UpperRun UPPER_RUNS[] = {
    {0x41, 0x5A, 1}, {0xC0, 0xD6, 1}, {0xD8, 0xDE, 1}, {0x100, 0x136, 2}, {0x139, 0x147, 2},
    {0x14A, 0x176, 2}, {0x178, 0x179, 1}, {0x17B, 0x17D, 2}, {0x181, 0x182, 1}, {0x184, 0x184, 1},
    {0x186, 0x187, 1}, {0x189, 0x18B, 1}, {0x18E, 0x191, 1}, {0x193, 0x194, 1}, {0x196, 0x198, 1},
    {0x19C, 0x19D, 1}, {0x19F, 0x1A0, 1}, {0x1A2, 0x1A4, 2}, {0x1A6, 0x1A7, 1}, {0x1A9, 0x1A9, 1},
    {0x1AC, 0x1AC, 1}, {0x1AE, 0x1AF, 1}, {0x1B1, 0x1B3, 1}, {0x1B5, 0x1B5, 1}, {0x1B7, 0x1B8, 1},
    {0x1BC, 0x1BC, 1}, {0x1C4, 0x1C4, 1}, {0x1C7, 0x1C7, 1}, {0x1CA, 0x1CA, 1}, {0x1CD, 0x1DB, 2},
    {0x1DE, 0x1EE, 2}, {0x1F1, 0x1F1, 1}, {0x1F4, 0x1F4, 1}, {0x1F6, 0x1F8, 1}, {0x1FA, 0x232, 2},
    {0x23A, 0x23B, 1}, {0x23D, 0x23E, 1}, {0x241, 0x241, 1}, {0x243, 0x246, 1}, {0x248, 0x24E, 2},
    {0x370, 0x372, 2}, {0x376, 0x376, 1}, {0x37F, 0x37F, 1}, {0x386, 0x386, 1}, {0x388, 0x38A, 1},
    {0x38C, 0x38C, 1}, {0x38E, 0x38F, 1}, {0x391, 0x3A1, 1}, {0x3A3, 0x3AB, 1}, {0x3CF, 0x3CF, 1},
    {0x3D2, 0x3D4, 1}, {0x3D8, 0x3EE, 2}, {0x3F4, 0x3F4, 1}, {0x3F7, 0x3F7, 1}, {0x3F9, 0x3FA, 1},
    {0x3FD, 0x42F, 1}, {0x460, 0x480, 2}, {0x48A, 0x4BE, 2}, {0x4C0, 0x4C1, 1}, {0x4C3, 0x4CD, 2},
    {0x4D0, 0x52E, 2}, {0x531, 0x556, 1}, {0x10A0, 0x10C5, 1}, {0x10C7, 0x10C7, 1},
    {0x10CD, 0x10CD, 1}, {0x13A0, 0x13F5, 1}, {0x1C90, 0x1CBA, 1}, {0x1CBD, 0x1CBF, 1},
    {0x1E00, 0x1E94, 2}, {0x1E9E, 0x1EFE, 2}, {0x1F08, 0x1F0F, 1}, {0x1F18, 0x1F1D, 1},
    {0x1F28, 0x1F2F, 1}, {0x1F38, 0x1F3F, 1}, {0x1F48, 0x1F4D, 1}, {0x1F59, 0x1F5F, 2},
    {0x1F68, 0x1F6F, 1}, {0x1FB8, 0x1FBB, 1}, {0x1FC8, 0x1FCB, 1}, {0x1FD8, 0x1FDB, 1},
    {0x1FE8, 0x1FEC, 1}, {0x1FF8, 0x1FFB, 1}, {0x2102, 0x2102, 1}, {0x2107, 0x2107, 1},
    {0x210B, 0x210D, 1}, {0x2110, 0x2112, 1}, {0x2115, 0x2115, 1}, {0x2119, 0x211D, 1},
    {0x2124, 0x2128, 2}, {0x212A, 0x212D, 1}, {0x2130, 0x2133, 1}, {0x213E, 0x213F, 1},
    {0x2145, 0x2145, 1}, {0x2160, 0x216F, 1}, {0x2183, 0x2183, 1}, {0x24B6, 0x24CF, 1},
    {0x2C00, 0x2C2F, 1}, {0x2C60, 0x2C60, 1}, {0x2C62, 0x2C64, 1}, {0x2C67, 0x2C6B, 2},
    {0x2C6D, 0x2C70, 1}, {0x2C72, 0x2C72, 1}, {0x2C75, 0x2C75, 1}, {0x2C7E, 0x2C80, 1},
    {0x2C82, 0x2CE2, 2}, {0x2CEB, 0x2CED, 2}, {0x2CF2, 0x2CF2, 1}, {0xA640, 0xA66C, 2},
    {0xA680, 0xA69A, 2}, {0xA722, 0xA72E, 2}, {0xA732, 0xA76E, 2}, {0xA779, 0xA77B, 2},
    {0xA77D, 0xA77E, 1}, {0xA780, 0xA786, 2}, {0xA78B, 0xA78D, 2}, {0xA790, 0xA792, 2},
    {0xA796, 0xA7A8, 2}, {0xA7AA, 0xA7AE, 1}, {0xA7B0, 0xA7B4, 1}, {0xA7B6, 0xA7C2, 2},
    {0xA7C4, 0xA7C7, 1}, {0xA7C9, 0xA7C9, 1}, {0xA7D0, 0xA7D0, 1}, {0xA7D6, 0xA7D8, 2},
    {0xA7F5, 0xA7F5, 1}, {0xFF21, 0xFF3A, 1}, {0x10400, 0x10427, 1}, {0x104B0, 0x104D3, 1},
    {0x10570, 0x1057A, 1}, {0x1057C, 0x1058A, 1}, {0x1058C, 0x10592, 1}, {0x10594, 0x10595, 1},
    {0x10C80, 0x10CB2, 1}, {0x118A0, 0x118BF, 1}, {0x16E40, 0x16E5F, 1}, {0x1D400, 0x1D419, 1},
    {0x1D434, 0x1D44D, 1}, {0x1D468, 0x1D481, 1}, {0x1D49C, 0x1D49C, 1}, {0x1D49E, 0x1D49F, 1},
    {0x1D4A2, 0x1D4A2, 1}, {0x1D4A5, 0x1D4A6, 1}, {0x1D4A9, 0x1D4AC, 1}, {0x1D4AE, 0x1D4B5, 1},
    {0x1D4D0, 0x1D4E9, 1}, {0x1D504, 0x1D505, 1}, {0x1D507, 0x1D50A, 1}, {0x1D50D, 0x1D514, 1},
    {0x1D516, 0x1D51C, 1}, {0x1D538, 0x1D539, 1}, {0x1D53B, 0x1D53E, 1}, {0x1D540, 0x1D544, 1},
    {0x1D546, 0x1D546, 1}, {0x1D54A, 0x1D550, 1}, {0x1D56C, 0x1D585, 1}, {0x1D5A0, 0x1D5B9, 1},
    {0x1D5D4, 0x1D5ED, 1}, {0x1D608, 0x1D621, 1}, {0x1D63C, 0x1D655, 1}, {0x1D670, 0x1D689, 1},
    {0x1D6A8, 0x1D6C0, 1}, {0x1D6E2, 0x1D6FA, 1}, {0x1D71C, 0x1D734, 1}, {0x1D756, 0x1D76E, 1},
    {0x1D790, 0x1D7A8, 1}, {0x1D7CA, 0x1D7CA, 1}, {0x1E900, 0x1E921, 1}, {0x1F130, 0x1F149, 1},
    {0x1F150, 0x1F169, 1}, {0x1F170, 0x1F189, 1},
};

// For 0x102 the search picks the run starting at 0x100, and the offset 2 is a multiple of the
// stride, so the answer is true; 0x101 fails on the stride. 0xD7 picks the run ending at 0xD6 and
// fails on the bound.
bool is_upper(uint32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
  // Runs are sorted and disjoint: binary search for the last run starting at or before `cp`.
  size_t lo = 0, hi = sizeof(UPPER_RUNS) / sizeof(UPPER_RUNS[0]);
  // Runs before `lo` start at or before `cp` and runs from `hi` on start after it, so the wanted
  // run ends up at `lo - 1`.
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (UPPER_RUNS[mid].first <= cp) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // Keeps `lo - 1` from wrapping around when no run starts at or before `cp`.
  if (lo == 0) return false;
  const UpperRun& run = UPPER_RUNS[lo - 1];
  return cp <= run.last && (cp - run.first) % run.stride == 0;
}

// Every uppercase letter after the first character opens a new word, so `FooBar` gives `foo_bar`
// and `HTTPServer` gives `h_t_t_p_server`. Runs of capitals are not kept together.
std::string variant_snake(std::string_view v) {
  std::string out;
  // Room for four underscores without growing; longer names merely reallocate.
  out.reserve(v.size() + 4);
  for (size_t pos = 0; pos < v.size();) {
    size_t next = pos;
    const char32_t cp = syntax::decode_utf8(v, next);
    // The decoder advances `next`, so this is the character's length in bytes.
    const size_t len = next - pos;
    if (pos > 0 && is_upper(cp)) out.push_back('_');
    if (len == 1) {
      out.push_back(ascii_lower(v[pos]));
    } else {
      // A multi-byte character is copied unchanged: a non-ASCII capital gets its underscore but
      // keeps its case.
      out.append(v.substr(pos, len));
    }
    pos += len;
  }
  return out;
}

// Underscores are dropped and the next character is raised: `foo_bar` gives `FooBar`, and
// `_foo__bar` gives the same. A name of underscores alone gives an empty string.
std::string field_pascal(std::string_view f) {
  std::string out;
  out.reserve(f.size());
  bool capitalize = true;
  for (char c : f) {
    if (c == '_') {
      capitalize = true;
    } else if (capitalize) {
      out.push_back(ascii_upper(c));
      capitalize = false;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Lists the names in table order, so a rule added to the table shows up in the message by itself.
std::string ParseError::to_string() const {
  std::string out = "unknown rename rule `rename_all = " + quoted(unknown) + "`, expected one of ";
  bool first = true;
  for (const auto& [name, rule] : RENAME_RULES) {
    if (!first) out += ", ";
    first = false;
    out += quoted(name);
  }
  return out;
}

// Exactly one of the two results is set. Matching is exact, including case, and `None` is never
// returned because the table has no name for it.
FromStrResult from_str(std::string_view name) {
  for (const auto& [rule_name, rule] : RENAME_RULES) {
    if (rule_name == name) return {rule, std::nullopt};
  }
  // The error keeps a view of `name`, so the caller's string must outlive it.
  return {std::nullopt, ParseError{name}};
}

// The input is assumed to be PascalCase already, so that rule returns it untouched.
std::string apply_to_variant(RenameRule rule, std::string_view variant) {
  switch (rule) {
    case RenameRule::None:
    case RenameRule::PascalCase:
      return std::string(variant);
    case RenameRule::LowerCase:
      return map_ascii(variant, ascii_lower);
    case RenameRule::UpperCase:
      return map_ascii(variant, ascii_upper);
    case RenameRule::CamelCase: {
      std::string out(variant);
      if (!out.empty()) out[0] = ascii_lower(out[0]);
      return out;
    }
    case RenameRule::SnakeCase:
      return variant_snake(variant);
    case RenameRule::ScreamingSnakeCase:
      // Words must be split before raising: after `FOOBAR` the boundaries would be lost or found
      // at every letter. `FooBar` goes through `foo_bar` to `FOO_BAR`.
      return map_ascii(variant_snake(variant), ascii_upper);
    case RenameRule::KebabCase:
      return replace_underscores(variant_snake(variant));
    case RenameRule::ScreamingKebabCase:
      return replace_underscores(map_ascii(variant_snake(variant), ascii_upper));
  }
  return std::string(variant);
}

// The input is assumed to be snake_case, so words are already separated and several rules
// coincide: lower and snake leave it alone, and upper keeps its underscores, turning `foo_bar`
// into `FOO_BAR`.
std::string apply_to_field(RenameRule rule, std::string_view field) {
  switch (rule) {
    case RenameRule::None:
    case RenameRule::LowerCase:
    case RenameRule::SnakeCase:
      return std::string(field);
    case RenameRule::UpperCase:
    case RenameRule::ScreamingSnakeCase:
      return map_ascii(field, ascii_upper);
    case RenameRule::PascalCase:
      return field_pascal(field);
    case RenameRule::CamelCase: {
      std::string out = field_pascal(field);
      // The Pascal form can be empty even for a non-empty field name, so the first character is
      // tested for before it is touched.
      if (!out.empty()) out[0] = ascii_lower(out[0]);
      return out;
    }
    case RenameRule::KebabCase:
      return replace_underscores(std::string(field));
    case RenameRule::ScreamingKebabCase:
      return replace_underscores(map_ascii(field, ascii_upper));
  }
  return std::string(field);
}

}  // namespace wexel::internals::case_
