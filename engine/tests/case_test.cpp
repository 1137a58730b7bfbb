// Rename rules: lookup by name, the conversions of variant and field names under every rule,
// and the order of a name's accepted aliases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internals/attr.h"
#include "internals/case.h"

namespace {

using namespace wexel::internals;
using case_::RenameRule;

// The results under, in this order: no-op, lowercase, UPPERCASE, PascalCase, camelCase,
// snake_case, SCREAMING_SNAKE_CASE, kebab-case, SCREAMING-KEBAB-CASE.
constexpr RenameRule kRules[] = {
    RenameRule::None,
    RenameRule::LowerCase,
    RenameRule::UpperCase,
    RenameRule::PascalCase,
    RenameRule::CamelCase,
    RenameRule::SnakeCase,
    RenameRule::ScreamingSnakeCase,
    RenameRule::KebabCase,
    RenameRule::ScreamingKebabCase,
};

// One row of a conversion table, shared by the variant and the field tests. The results run
// parallel to kRules, and the loops index both with the same i and no bounds check, so a row must
// hold nine entries and a rule added to kRules needs a new entry in each row.
struct Conversion {
  const char* name;
  std::vector<std::string> results;
};

// A variant name is taken to be PascalCase already, so the no-op and PascalCase rules return it
// unchanged and camelCase lowers just its first letter. The snake form starts a new word at each
// capital after the first character, without grouping runs of capitals: IOError becomes i_o_error,
// and A1B becomes a1_b because a digit starts no word. The kebab and screaming forms split at the
// same places.
TEST(RenameRule, VariantNames) {
  const Conversion cases[] = {
      {.name = "VariantName",
       .results = {"VariantName", "variantname", "VARIANTNAME", "VariantName", "variantName",
                   "variant_name", "VARIANT_NAME", "variant-name", "VARIANT-NAME"}},
      {.name = "Get", .results = {"Get", "get", "GET", "Get", "get", "get", "GET", "get", "GET"}},
      {.name = "IOError",
       .results = {"IOError", "ioerror", "IOERROR", "IOError", "iOError", "i_o_error", "I_O_ERROR",
                   "i-o-error", "I-O-ERROR"}},
      {.name = "ABCDef",
       .results = {"ABCDef", "abcdef", "ABCDEF", "ABCDef", "aBCDef", "a_b_c_def", "A_B_C_DEF",
                   "a-b-c-def", "A-B-C-DEF"}},
      {.name = "A1B",
       .results = {"A1B", "a1b", "A1B", "A1B", "a1B", "a1_b", "A1_B", "a1-b", "A1-B"}},
      // A leading non-ASCII letter keeps its case; a later one starts a word but keeps its case.
      {.name = "ÉtatCivil",
       .results = {"ÉtatCivil", "Étatcivil", "ÉTATCIVIL", "ÉtatCivil", "ÉtatCivil", "État_civil",
                   "ÉTAT_CIVIL", "État-civil", "ÉTAT-CIVIL"}},
      {.name = "FooÉtat",
       .results = {"FooÉtat", "fooÉtat", "FOOÉTAT", "FooÉtat", "fooÉtat", "foo_État", "FOO_ÉTAT",
                   "foo-État", "FOO-ÉTAT"}},
      {.name = "ΣigmaΔ",
       .results = {"ΣigmaΔ", "ΣigmaΔ", "ΣIGMAΔ", "ΣigmaΔ", "ΣigmaΔ", "Σigma_Δ", "ΣIGMA_Δ",
                   "Σigma-Δ", "ΣIGMA-Δ"}},
      {.name = "already_snake",
       .results = {"already_snake", "already_snake", "ALREADY_SNAKE", "already_snake",
                   "already_snake", "already_snake", "ALREADY_SNAKE", "already-snake",
                   "ALREADY-SNAKE"}},
      {.name = "", .results = {"", "", "", "", "", "", "", "", ""}},
  };
  for (const Conversion& c : cases) {
    for (size_t i = 0; i < std::size(kRules); ++i) {
      // The rule number in a failure message is the position in kRules, counted from 0, so rule #3
      // is PascalCase.
      EXPECT_EQ(case_::apply_to_variant(kRules[i], c.name), c.results[i])
          << c.name << " rule #" << i;
    }
  }
}

// A field name is taken to be snake_case already, so here it is PascalCase and camelCase that do
// the work: they drop each underscore and raise the letter after it. Thus a__b_ gives AB and aB,
// and a name made of underscores alone gives an empty string, which camelCase must accept before
// it lowers a first letter. Kebab replaces underscores one for one, so a__b_ keeps its doubled and
// trailing separators as a--b-.
TEST(RenameRule, FieldNames) {
  const Conversion cases[] = {
      {.name = "field_name",
       .results = {"field_name", "field_name", "FIELD_NAME", "FieldName", "fieldName", "field_name",
                   "FIELD_NAME", "field-name", "FIELD-NAME"}},
      {.name = "__", .results = {"__", "__", "__", "", "", "__", "__", "--", "--"}},
      {.name = "_private_field",
       .results = {"_private_field", "_private_field", "_PRIVATE_FIELD", "PrivateField",
                   "privateField", "_private_field", "_PRIVATE_FIELD", "-private-field",
                   "-PRIVATE-FIELD"}},
      {.name = "a__b_",
       .results = {"a__b_", "a__b_", "A__B_", "AB", "aB", "a__b_", "A__B_", "a--b-", "A--B-"}},
      // Not lowercased by "lowercase": field names are taken to be snake_case already.
      {.name = "mixedCase_x",
       .results = {"mixedCase_x", "mixedCase_x", "MIXEDCASE_X", "MixedCaseX", "mixedCaseX",
                   "mixedCase_x", "MIXEDCASE_X", "mixedCase-x", "MIXEDCASE-X"}},
      {.name = "épée_x",
       .results = {"épée_x", "épée_x", "éPéE_X", "épéeX", "épéeX", "épée_x", "éPéE_X", "épée-x",
                   "éPéE-X"}},
      {.name = "0", .results = {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {.name = "", .results = {"", "", "", "", "", "", "", "", ""}},
  };
  for (const Conversion& c : cases) {
    for (size_t i = 0; i < std::size(kRules); ++i) {
      EXPECT_EQ(case_::apply_to_field(kRules[i], c.name), c.results[i]) << c.name << " rule #" << i;
    }
  }
}

TEST(RenameRule, FromStrIsExactAndCaseSensitive) {
  struct Lookup {
    const char* name;
    // Left empty in the rows whose name must be rejected, so a row that gives just a name expects
    // an error.
    wexel::Option<RenameRule> rule = std::nullopt;
  };
  const Lookup cases[] = {
      {.name = "lowercase", .rule = RenameRule::LowerCase},
      {.name = "UPPERCASE", .rule = RenameRule::UpperCase},
      {.name = "PascalCase", .rule = RenameRule::PascalCase},
      {.name = "camelCase", .rule = RenameRule::CamelCase},
      {.name = "snake_case", .rule = RenameRule::SnakeCase},
      {.name = "SCREAMING_SNAKE_CASE", .rule = RenameRule::ScreamingSnakeCase},
      {.name = "kebab-case", .rule = RenameRule::KebabCase},
      {.name = "SCREAMING-KEBAB-CASE", .rule = RenameRule::ScreamingKebabCase},
      {.name = "Snake_Case"},
      {.name = "pascalcase"},
      {.name = "kebab_case"},
      {.name = " snake_case"},
      {.name = ""},
  };
  for (const Lookup& c : cases) {
    case_::FromStrResult result = case_::from_str(c.name);
    EXPECT_EQ(result.rule, c.rule) << c.name;
    // A lookup yields either a rule or an error: the error has to be present exactly when the rule
    // is absent.
    EXPECT_EQ(result.error.has_value(), !c.rule.has_value()) << c.name;
  }
}

TEST(RenameRule, ParseErrorListsEveryRuleInTableOrder) {
  // The error is dereferenced without a check, which relies on the name being rejected. The no-op
  // rule has no name to look up, so the list holds eight entries.
  EXPECT_EQ(
      case_::from_str("Snake").error->to_string(),
      "unknown rename rule `rename_all = \"Snake\"`, expected one of \"lowercase\", \"UPPERCASE\", "
      "\"PascalCase\", \"camelCase\", \"snake_case\", \"SCREAMING_SNAKE_CASE\", \"kebab-case\", "
      "\"SCREAMING-KEBAB-CASE\"");
  // The rejected name holds a quote, a backslash and a newline, and the message must show each one
  // escaped. Cutting at the first comma drops the list of rules, which works because the name
  // itself has no comma.
  std::string quoted_name = case_::from_str("a\"b\\\n").error->to_string();
  EXPECT_EQ(quoted_name.substr(0, quoted_name.find(',')),
            "unknown rename rule `rename_all = \"a\\\"b\\\\\\n\"`");
}

// The aliases come out in byte order, so B precedes a. A deserialize name that is also an alias is
// listed once: with a as the name and {b, a} as aliases the result is {a, b}.
TEST(Name, AliasesAreSortedThenTheDeserializeName) {
  struct AliasCase {
    wexel::Option<std::string> de_name = std::nullopt;
    std::set<std::string> aliases;
    std::vector<std::string> expected;
  };
  const AliasCase cases[] = {
      {.aliases = {"b", "a"}, .expected = {"a", "b", "f"}},
      {.de_name = "a", .aliases = {"b", "a"}, .expected = {"a", "b"}},
      {.de_name = "z", .aliases = {}, .expected = {"z"}},
      {.aliases = {"f", "B", "a"}, .expected = {"B", "a", "f"}},
  };
  for (const AliasCase& c : cases) {
    // With no explicit deserialize name the source name f takes its place, as the first row shows.
    // The serialize name is never given here, so it stays f even where the deserialize name is
    // set.
    attr::Name name = attr::Name::from_attrs("f", std::nullopt, c.de_name, c.aliases);
    EXPECT_EQ(name.deserialize_aliases(), c.expected);
    EXPECT_EQ(name.serialize_name(), "f");
  }
}

TEST(Name, RulesRenameOnlyNamesNotSetExplicitly) {
  attr::Name name = attr::Name::from_attrs("field_name", "Explicit", std::nullopt);
  // The first rule acts on the serialize name and the second on the deserialize name, so an
  // explicit name on one side does not shield the other.
  name.rename_by_rules(RenameRule::CamelCase, RenameRule::UpperCase, /*is_variant=*/false);
  EXPECT_EQ(name.serialize_name(), "Explicit");
  EXPECT_EQ(name.deserialize_name(), "FIELD_NAME");
  attr::Name variant = attr::Name::from_attrs("VariantName", std::nullopt, "kept");
  // The flag selects the conversion. Treated as a field, VariantName has no underscore to replace
  // and would stay as it is; variant-name shows that the variant conversion ran.
  variant.rename_by_rules(RenameRule::KebabCase, RenameRule::KebabCase, /*is_variant=*/true);
  EXPECT_EQ(variant.serialize_name(), "variant-name");
  EXPECT_EQ(variant.deserialize_name(), "kept");
}

}  // namespace
