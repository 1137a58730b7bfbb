// `RenameRule`: the case conventions `rename_all` converts names to. Variant names are taken
// to be PascalCase and field names snake_case; each conversion starts from that convention.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "option.h"

namespace wexel::internals::case_ {

enum class RenameRule {
  None,  // the no-op rule: no `rename_all`
  LowerCase,
  UpperCase,
  PascalCase,
  CamelCase,
  SnakeCase,
  ScreamingSnakeCase,
  KebabCase,
  ScreamingKebabCase,
};

// (name, rule) in the order names are looked up and listed in the error message.
inline constexpr std::pair<std::string_view, RenameRule> RENAME_RULES[] = {
    {"lowercase", RenameRule::LowerCase},
    {"UPPERCASE", RenameRule::UpperCase},
    {"PascalCase", RenameRule::PascalCase},
    {"camelCase", RenameRule::CamelCase},
    {"snake_case", RenameRule::SnakeCase},
    {"SCREAMING_SNAKE_CASE", RenameRule::ScreamingSnakeCase},
    {"kebab-case", RenameRule::KebabCase},
    {"SCREAMING-KEBAB-CASE", RenameRule::ScreamingKebabCase},
};

// An unknown rule name; `to_string` gives the message listing the accepted names.
struct ParseError {
  std::string_view unknown;
  std::string to_string() const;
};

struct FromStrResult {
  Option<RenameRule> rule;
  Option<ParseError> error;
};
FromStrResult from_str(std::string_view name);

std::string apply_to_variant(RenameRule rule, std::string_view variant);
std::string apply_to_field(RenameRule rule, std::string_view field);

}  // namespace wexel::internals::case_
