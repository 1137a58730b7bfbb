#include "internals/case.h"

#include <cstdint>

#include "internals/quoted.h"

namespace wexel::internals::case_ {

namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string map_ascii(std::string_view s, char (*f)(char)) {
  std::string out(s);
  for (char& c : out) c = f(c);
  return out;
}

std::string replace_underscores(std::string s) {
  for (char& c : s)
    if (c == '_') c = '-';
  return s;
}

// Length of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes, so a
// walk never stalls on malformed text).
size_t utf8_len(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

uint32_t decode(std::string_view s, size_t pos, size_t len) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  if (len == 1) return b(0);
  if (len == 2) return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
  if (len == 3) return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
  return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
}

// Uppercase letters of the scripts identifiers are commonly written in. Ranges where upper
// and lower case alternate are marked `alternating` (the even code points are uppercase).
struct UpperRange {
  uint32_t first, last;
  bool alternating;
};
constexpr UpperRange UPPER_RANGES[] = {
    {0x41, 0x5A, false},     {0xC0, 0xD6, false},     {0xD8, 0xDE, false},
    {0x100, 0x137, true},    {0x14A, 0x177, true},    {0x391, 0x3A1, false},
    {0x3A3, 0x3AB, false},   {0x3D8, 0x3EF, true},    {0x400, 0x42F, false},
    {0x460, 0x481, true},    {0x48A, 0x4BF, true},    {0x4D0, 0x52F, true},
    {0x531, 0x556, false},   {0x10A0, 0x10C5, false}, {0x1E00, 0x1E95, true},
    {0x1EA0, 0x1EFF, true},  {0xFF21, 0xFF3A, false},
};

bool is_upper(uint32_t cp) {
  for (const auto& r : UPPER_RANGES) {
    if (cp >= r.first && cp <= r.last) return !r.alternating || (cp - r.first) % 2 == 0;
  }
  // Latin Extended-A between the alternating runs: odd code points are uppercase there.
  if (cp >= 0x139 && cp <= 0x148) return cp % 2 == 1;
  if (cp >= 0x179 && cp <= 0x17E) return cp % 2 == 1;
  return cp == 0x178;
}

std::string variant_snake(std::string_view v) {
  std::string out;
  out.reserve(v.size() + 4);
  for (size_t pos = 0; pos < v.size();) {
    size_t len = utf8_len(static_cast<unsigned char>(v[pos]));
    if (pos + len > v.size()) len = v.size() - pos;
    if (pos > 0 && is_upper(decode(v, pos, len))) out.push_back('_');
    if (len == 1) {
      out.push_back(ascii_lower(v[pos]));
    } else {
      out.append(v.substr(pos, len));
    }
    pos += len;
  }
  return out;
}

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

FromStrResult from_str(std::string_view name) {
  for (const auto& [rule_name, rule] : RENAME_RULES) {
    if (rule_name == name) return {rule, std::nullopt};
  }
  return {std::nullopt, ParseError{name}};
}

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
      return map_ascii(variant_snake(variant), ascii_upper);
    case RenameRule::KebabCase:
      return replace_underscores(variant_snake(variant));
    case RenameRule::ScreamingKebabCase:
      return replace_underscores(map_ascii(variant_snake(variant), ascii_upper));
  }
  return std::string(variant);
}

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
