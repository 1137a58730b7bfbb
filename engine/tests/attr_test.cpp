// Reading of the attribute language: each case is an item with its attributes, the errors
// its model building records (message and the source they point at) and the record values
// that come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "internals/attr_borrow.h"
#include "internals/attr_read.h"
#include "internals/quoted.h"
#include "lib.h"
#include "nesting.h"

namespace {

using namespace wexel;
using internals::Derive;
namespace ast = internals::ast;
namespace attr = internals::attr;

// The `text` overloads turn parsed syntax into plain strings so that a case can compare it with a
// literal. This one relies on the attribute layer's own `path_text`; the overloads for expression
// paths, types and where-predicates go through the token printer, whose spacing then shows up in
// the expected strings unless it is removed.
std::string text(const syntax::Path& path) { return attr::path_text(path); }
std::string text(const syntax::ExprPath* path) {
  if (path == nullptr) return "<none>";
  std::string out = syntax::to_string(syntax::tokens_of(*path));
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}
// Unlike the path overload this keeps the printer's spaces, so expected strings must follow its
// layout: `Vec<B>` is compared as `Vec < B >`, and `(C, D)` as `(C , D)` because parentheses hug
// their contents while the comma is a token with a space before it.
std::string text(const syntax::Type* ty) {
  return ty == nullptr ? "<none>" : syntax::to_string(syntax::tokens_of(*ty));
}
// The stored identifier holds the name without its quote, so the quote is put back here and the
// names are joined by single spaces: `a` and `b` give `'a 'b`. The order is that of the container,
// which lets the cases check ordering too. No lifetimes give an empty string.
std::string text(const attr::Lifetimes& lifetimes) {
  std::string out;
  for (const auto& lifetime : lifetimes) out += (out.empty() ? "'" : " '") + lifetime.ident.text;
  return out;
}
std::string text(const attr::WherePredicates* predicates) {
  if (predicates == nullptr) return "<none>";
  std::string out;
  // Each predicate is printed on its own and the separator is added here, so the comma between
  // predicates has no space before it, as in `T : Clone, U : 'a`. A comma printed as a token
  // inside a type would have one.
  for (const auto& p : *predicates)
    out += (out.empty() ? "" : ", ") + syntax::to_string(syntax::tokens_of(p));
  return out;
}
// Gives a braced list of names the type `std::vector<std::string>`. `EXPECT_EQ` is a macro and
// cannot take a bare braced list as an argument: the commas would split it. Inside the parentheses
// of this call they do not.
std::vector<std::string> strings(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

// This and the next two helpers return references into the model, so what they give must be used
// while the `Built` that owns the model is alive. `run` ensures that for the `expect` callbacks.
const attr::Container& container(const ast::Container& c) { return c.attrs; }
const attr::Variant& variant(const ast::Container& c, size_t i = 0) {
  return c.data.variants.at(i).attrs;
}
// For an enum the index picks a field of the first variant, whatever the number of variants; for a
// struct it picks one of the struct's own fields. An enum case that wants to look at a field
// through this helper therefore has to put it in its first variant.
const attr::Field& field(const ast::Container& c, size_t i = 0) {
  return c.data.is_enum() ? c.data.variants.at(0).fields.at(i).attrs : c.data.fields.at(i).attrs;
}

// One row of a test table. Rows use designated initializers, which must follow the order of
// declaration here, so moving a member means reordering the rows. Members left out take the
// defaults below.
struct Case {
  const char* name;
  const char* source;
  // Handed through `test::build` to `Container::from_ast`. Rows that do not name it read the item
  // for Serialize; a few untagged-variant rows ask for Deserialize instead.
  Derive derive = Derive::Serialize;
  // The full list of expected errors, each as `message @ source text`, in the order they were
  // recorded. Leaving it out is itself an expectation: the item must produce no error at all,
  // because `run` compares the list for every row.
  std::vector<std::string> errors = {};
  // Optional look at the resulting model. It is a plain function pointer, so the lambdas given
  // here cannot capture anything; whatever they need must come from the container or be constant.
  void (*expect)(const ast::Container&) = nullptr;
};

// Builds the model of each row, compares the recorded errors, then runs the row's own checks. The
// checks are non-fatal `EXPECT`s, so a failing row does not keep later rows from running, and the
// scoped trace puts the row's name into each failure message.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `built` owns the parsed item as well as the model that refers to it. It has to stay in scope
    // until `expect` has returned; keeping just the container from it would leave the model with
    // dangling references.
    test::Built built = test::build(c.source, c.derive);
    // Compares whole vectors, so the number and the order of the errors matter as much as their
    // text. Reordering checks in the model building can fail rows here even when each message is
    // unchanged.
    EXPECT_EQ(built.errors, c.errors) << c.source;
    // `cont` is empty when the item did not parse; `build` has already reported that as a failure.
    // The test on it keeps the dereference from touching an empty optional. `expect` does run
    // after errors, which is how rows check what an erroneous attribute leaves behind.
    if (c.expect != nullptr && built.cont) c.expect(*built.cont);
  }
}

// Covers rules that the attribute words share: repeated values, the split
// `serialize`/`deserialize` form, values that must be strings, strings that must parse as a path,
// type or predicate, and which `#[wexel...]` shapes count as a list at all. Containers stand in as
// the example for the words that variants and fields also take.
TEST(AttrRead, CommonValueForms) {
  run({
      {.name = "a repeated container rename keeps the first and is reported by both names",
       .source = R"(#[wexel(rename = "a", rename = "b")] struct S;)",
       .errors = {"duplicate wexel attribute `rename` @ rename",
                  "duplicate wexel attribute `rename` @ rename"},
       .expect =
           [](const ast::Container& c) {
             // One string sets both names, so the second `rename` collides once for serialize and
             // once for deserialize. That is why the row expects two identical errors, and why `a`
             // has to survive on both sides.
             EXPECT_EQ(container(c).name().serialize_name(), "a");
             EXPECT_EQ(container(c).name().deserialize_name(), "a");
           }},
      {.name = "two attributes behave like one",
       .source = "#[wexel(rename = \"a\")]\n#[wexel(rename = \"b\")] struct S;",
       .errors = {"duplicate wexel attribute `rename` @ rename",
                  "duplicate wexel attribute `rename` @ rename"},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(container(c).name().serialize_name(), "a"); }},
      {.name = "duplicate inside the split form points at the second serialize",
       .source = R"(#[wexel(rename(serialize = "a", serialize = "b"))] struct S;)",
       .errors = {"duplicate wexel attribute `rename` @ serialize"},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(container(c).name().serialize_name(), "S"); }},
      {.name = "only the serialize duplicate is reported when both sides repeat",
       .source =
           R"(#[wexel(rename(serialize = "a", deserialize = "c", serialize = "b", deserialize = "d"))] struct S;)",
       .errors = {"duplicate wexel attribute `rename` @ serialize"}},
      {.name = "malformed split form",
       .source = R"(#[wexel(rename(serialize = "a", other = "b"))] struct S;)",
       .errors = {"malformed rename attribute, expected `rename(serialize = ..., deserialize = "
                  "...)` @ other = \"b\""},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(container(c).name().serialize_name(), "S"); }},
      {.name = "malformed split form stops at the first bad item",
       .source = R"(#[wexel(bound(x, serialize = 1))] struct S;)",
       .errors =
           {"malformed bound attribute, expected `bound(serialize = ..., deserialize = ...)` @ x"}},
      {.name = "a non-string in the split form names its side",
       .source = R"(#[wexel(rename(deserialize = 1))] struct S;)",
       .errors = {"expected wexel rename attribute to be a string: `deserialize = \"...\"` @ 1"}},
      {.name = "a non-string value",
       .source = R"(#[wexel(rename = 1, expecting = b"x", tag = 'c')] enum E {})",
       .errors =
           {"expected wexel rename attribute to be a string: `rename = \"...\"` @ 1",
            "expected wexel expecting attribute to be a string: `expecting = \"...\"` @ b\"x\"",
            "expected wexel tag attribute to be a string: `tag = \"...\"` @ 'c'"}},
      {.name = "an empty bound clears the bounds",
       .source = R"(#[wexel(bound = "")] struct S<T>(T);)",
       .expect =
           [](const ast::Container& c) {
             EXPECT_EQ(text(container(c).ser_bound()), "");
             EXPECT_EQ(text(container(c).de_bound()), "");
           }},
      {.name = "bounds are where-predicates, split per side",
       .source =
           R"(#[wexel(bound(serialize = "T: Clone, U: 'a", deserialize = ""))] struct S<T>(T);)",
       .expect =
           [](const ast::Container& c) {
             // The two sides are independent: one gets two predicates, the other an explicit empty
             // list. The lifetime prints as `'a` without a gap because its quote is a joint punct,
             // which suppresses the space before the following identifier.
             EXPECT_EQ(text(container(c).ser_bound()), "T : Clone, U : 'a");
             EXPECT_EQ(text(container(c).de_bound()), "");
           }},
      {.name = "an unparsable path",
       .source = R"(#[wexel(remote = "a b", crate = "")] struct S;)",
       .errors = {"failed to parse path: \"a b\" @ \"a b\"", "failed to parse path: \"\" @ \"\""}},
      {.name = "an unparsable where-predicate",
       .source = R"(#[wexel(bound = "T Clone")] struct S<T>(T);)",
       .errors = {"expected `:` @ \"T Clone\""},
       .expect = [](const ast::Container& c) { EXPECT_EQ(container(c).ser_bound(), nullptr); }},
      {.name = "an unparsable type",
       .source = R"(#[wexel(from = "Vec<", into = "\"q\"")] struct S;)",
       .errors = {"failed to parse type: from = \"Vec<\" @ \"Vec<\"",
                  "failed to parse type: into = \"\\\"q\\\"\" @ \"\\\"q\\\"\""}},
      {.name = "not a wexel list",
       .source = "#[wexel] #[wexel = \"x\"] #[other(rename = \"x\")] #[doc = \"d\"] struct S;",
       .errors = {"expected #[wexel(...)] @ wexel", "expected #[wexel(...)] @ wexel = \"x\""}},
      {.name = "contents that do not parse give the parser's error",
       .source = R"(#[wexel(rename = )] #[wexel(a b)] #[wexel(rename = "n")] struct S;)",
       .errors = {"unexpected end of input, expected literal @ (rename = )", "expected `,` @ b"},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(container(c).name().serialize_name(), "n"); }},
      {.name = "the list must be parenthesised",
       .source = R"(#[wexel{rename = "x"}] #[wexel[tag = "t"]] enum E { A })",
       .errors = {"expected #[wexel(...)] @ wexel{rename = \"x\"}",
                  "expected #[wexel(...)] @ wexel[tag = \"t\"]"}},
      {.name = "a bad attribute does not stop the others",
       .source = R"(#[wexel] #[wexel(rename = "n")] struct S;)",
       .errors = {"expected #[wexel(...)] @ wexel"},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(container(c).name().serialize_name(), "n"); }},
      {.name = "raw identifiers lose their prefix in names",
       .source = R"(struct r#type { r#fn: u8 })",
       .expect =
           [](const ast::Container& c) {
             // The raw marker is a flag beside the identifier's text rather than part of it, so
             // `r#type` has to give `type` on the wire. The same is checked for the field below.
             EXPECT_EQ(container(c).name().serialize_name(), "type");
             EXPECT_EQ(field(c).name().serialize_name(), "fn");
           }},
  });
}

// The string is a list of lifetimes separated by `+`. The rows keep three outcomes apart: a
// repeated lifetime is an error but the first one is kept, a string that breaks the grammar leaves
// nothing borrowed, and an empty string parses but is refused for naming no lifetime.
TEST(AttrRead, BorrowedLifetimeStrings) {
  run({
      {.name = "a duplicate lifetime is reported once and kept once",
       .source = R"(struct S<'a> { #[wexel(borrow = "'a + 'a")] x: &'a str })",
       .errors = {"duplicate borrowed lifetime `'a` @ \"'a + 'a\""},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(text(field(c).borrowed_lifetimes()), "'a"); }},
      {.name = "lifetimes need a plus between them",
       .source = R"(struct S<'a, 'b> { #[wexel(borrow = "'a 'b")] x: &'a &'b str })",
       .errors = {"failed to parse borrowed lifetimes: \"'a 'b\" @ \"'a 'b\""},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(text(field(c).borrowed_lifetimes()), ""); }},
      {.name = "no leading or trailing plus",
       .source =
           R"(struct S<'a> { #[wexel(borrow = "'a +")] x: &'a str, #[wexel(borrow = "+'a")] y: &'a str })",
       .errors = {"failed to parse borrowed lifetimes: \"'a +\" @ \"'a +\"",
                  "failed to parse borrowed lifetimes: \"+'a\" @ \"+'a\""}},
      {.name = "an empty string borrows nothing",
       .source = R"(struct S<'a> { #[wexel(borrow = "")] x: &'a str })",
       .errors = {"at least one lifetime must be borrowed @ \"\""}},
  });
}

// Checks the container words one by one, with their placement rules. The place an error points at
// depends on the rule broken: the field list of a tuple struct, the `struct` or `enum` keyword,
// the offending word or value, the whole item, or the call site when a unit struct has no field
// list.
TEST(AttrContainer, MetaItems) {
  run({
      {.name = "split rename sets one side",
       .source = R"(#[wexel(rename(serialize = "a"))] struct S;)",
       .expect =
           [](const ast::Container& c) {
             // A side that the split form leaves out keeps the item's own name: `serialize = "a"`
             // changes one name and deserialize still reads `S`.
             EXPECT_EQ(container(c).name().serialize_name(), "a");
             EXPECT_EQ(container(c).name().deserialize_name(), "S");
           }},
      {.name = "an unknown rule on one side still sets the other",
       .source =
           R"(#[wexel(rename_all(serialize = "bogus", deserialize = "snake_case"))] struct S { aB: u8 })",
       .errors =
           {std::string(
                "unknown rename rule `rename_all = \"bogus\"`, expected one of \"lowercase\", ") +
            "\"UPPERCASE\", \"PascalCase\", \"camelCase\", \"snake_case\", "
            "\"SCREAMING_SNAKE_CASE\", " +
            "\"kebab-case\", \"SCREAMING-KEBAB-CASE\" @ \"bogus\""},
       .expect =
           [](const ast::Container& c) {
             // Each side is read on its own, so a bad rule on one must not discard the good one on
             // the other. The refused side is left at `None`, which means no renaming, and
             // `snake_case` still arrives.
             EXPECT_EQ(container(c).rename_all_rules().serialize, attr::RenameRule::None);
             EXPECT_EQ(container(c).rename_all_rules().deserialize, attr::RenameRule::SnakeCase);
           }},
      {.name = "rename_all renames the fields of a struct",
       .source =
           R"(#[wexel(rename_all = "SCREAMING-KEBAB-CASE")] struct S { field_name: u8, #[wexel(rename = "x")] other: u8 })",
       .expect =
           [](const ast::Container& c) {
             // The rule turns `field_name` into `FIELD-NAME` on both sides. The second field shows
             // the precedence: its explicit `rename = "x"` is taken literally and is not passed
             // through the rule, which would have made it `X`.
             EXPECT_EQ(field(c, 0).name().serialize_name(), "FIELD-NAME");
             EXPECT_EQ(field(c, 0).name().deserialize_name(), "FIELD-NAME");
             EXPECT_EQ(field(c, 1).name().serialize_name(), "x");
           }},
      {.name = "rename_all on an enum renames variants, not their fields",
       .source = R"(#[wexel(rename_all = "snake_case")] enum E { VariantOne { field_name: u8 } })",
       .expect =
           [](const ast::Container& c) {
             // On an enum the container rule applies to the variants, so `VariantOne` becomes
             // `variant_one`. To rename the fields inside a variant the rule has to stand on the
             // variant itself; the variant tests check that side.
             EXPECT_EQ(variant(c).name().serialize_name(), "variant_one");
             EXPECT_EQ(field(c).name().serialize_name(), "field_name");
           }},
      {.name = "an unknown rule name",
       .source = R"(#[wexel(rename_all = "Snake")] struct S;)",
       .errors =
           {std::string(
                "unknown rename rule `rename_all = \"Snake\"`, expected one of \"lowercase\", ") +
            "\"UPPERCASE\", \"PascalCase\", \"camelCase\", \"snake_case\", "
            "\"SCREAMING_SNAKE_CASE\", " +
            "\"kebab-case\", \"SCREAMING-KEBAB-CASE\" @ \"Snake\""}},
      {.name = "default on structs without named fields and on enums",
       .source = R"(#[wexel(default)] struct S(u8);)",
       .errors = {"#[wexel(default)] can only be used on structs with named fields @ (u8)"}},
      {.name = "default on an enum points at the keyword",
       .source = R"(#[wexel(default, default = "f")] enum E { A })",
       .errors =
           {"#[wexel(default)] can only be used on structs with named fields @ enum",
            "#[wexel(default = \"...\")] can only be used on structs with named fields @ enum"}},
      {.name = "default on a unit struct has no field list to point at",
       .source = R"(#[wexel(default = "f")] struct S;)",
       .errors = {"#[wexel(default = \"...\")] can only be used on structs with named fields @ "
                  "<call site>"}},
      {.name = "placement is checked only after the path parsed",
       .source = R"(#[wexel(default = "1 +")] enum E { A })",
       .errors = {"failed to parse path: \"1 +\" @ \"1 +\""}},
      {.name = "defaults on a struct with named fields",
       .source = R"(#[wexel(default = "make::<u8>")] struct S { a: u8 })",
       .expect =
           [](const ast::Container& c) {
             // A default with a value keeps the parsed path, while the bare word gives the kind
             // `Default`, which the field tests check. The path's generic arguments must survive
             // parsing, hence the example with `::<u8>`.
             EXPECT_EQ(container(c).default_().kind, attr::Default::Kind::Path);
             EXPECT_EQ(text(&*container(c).default_().path), "make::<u8>");
           }},
      {.name = "tag placement",
       .source = R"(#[wexel(tag = "t")] struct S(u8, u8);)",
       .errors = {"#[wexel(tag = \"...\")] can only be used on enums and structs with named fields "
                  "@ (u8, u8)"}},
      {.name = "tag on a struct with named fields",
       .source = R"(#[wexel(tag = "t")] struct S { a: u8 })",
       .expect =
           [](const ast::Container& c) {
             // A tag without content selects the internal representation. The word is accepted
             // here because the struct has named fields; the tuple struct in the row above is
             // refused.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::Internal);
             EXPECT_EQ(container(c).tag().tag, "t");
           }},
      {.name = "content and untagged only on enums",
       .source = R"(#[wexel(content = "c", untagged)] struct S { a: u8 })",
       .errors = {"#[wexel(content = \"...\")] can only be used on enums @ struct",
                  "#[wexel(untagged)] can only be used on enums @ struct"},
       .expect =
           [](const ast::Container& c) {
             // Both words were refused for their placement, and a refused word must not influence
             // the decision: the container ends up with the default, external tagging, rather than
             // untagged.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::External);
           }},
      {.name = "remote Self names the item itself",
       .source = R"(#[wexel(remote = "Self")] struct Local;)",
       .expect = [](const ast::Container& c) { EXPECT_EQ(text(*container(c).remote()), "Local"); }},
      {.name = "remote, crate, from, into, expecting, deny_unknown_fields",
       .source = R"rs(#[wexel(remote = "other::Thing<u8>", crate = "::my::wexel", from = "A",
                    into = "(C, D)", expecting = "a thing", deny_unknown_fields)] struct S;)rs",
       .expect =
           [](const ast::Container& c) {
             // One item carries many independent words, so this row also shows that they do not
             // disturb each other. The values come back in three forms: paths without spaces,
             // types in the printer's spacing, and `expecting` as the plain string.
             const attr::Container& a = container(c);
             EXPECT_EQ(text(*a.remote()), "other::Thing<u8>");
             EXPECT_EQ(text(*a.custom_wexel_path()), "::my::wexel");
             // `crate` is visible through both accessors. `custom_wexel_path` is empty unless the
             // word was given, while `wexel_path` falls back to a default name, as the row without
             // attributes shows.
             EXPECT_EQ(text(a.wexel_path()), "::my::wexel");
             EXPECT_EQ(text(a.type_from()), "A");
             EXPECT_EQ(text(a.type_into()), "(C , D)");
             EXPECT_EQ(a.expecting().value_or("<none>"), "a thing");
             EXPECT_FALSE(a.transparent());
             EXPECT_TRUE(a.deny_unknown_fields());
           }},
      {.name = "try_from and transparent",
       .source = R"(#[wexel(try_from = "Vec<B>")] #[wexel(transparent)] struct S(u8);)",
       .errors = {"#[wexel(transparent)] is not allowed with #[wexel(try_from = \"...\")] @ "
                  "#[wexel(try_from = \"Vec<B>\")] #[wexel(transparent)] struct S(u8);"},
       .expect =
           [](const ast::Container& c) {
             // The conflict is found after both words were read, so the error covers the whole
             // item and both values are still in the model. Code that uses the model must not take
             // the presence of one as proof that the other is absent.
             EXPECT_EQ(text(container(c).type_try_from()), "Vec < B >");
             EXPECT_TRUE(container(c).transparent());
           }},
      {.name = "defaults without attributes",
       .source = "struct S;",
       .expect =
           [](const ast::Container& c) {
             // Pins what an item without any attribute gives, so that generated code for plain
             // items does not shift unnoticed.
             const attr::Container& a = container(c);
             EXPECT_EQ(text(a.wexel_path()), "_wexel");
             EXPECT_FALSE(a.custom_wexel_path().has_value());
             EXPECT_FALSE(a.is_packed());
             EXPECT_EQ(a.identifier(), attr::Identifier::No);
             EXPECT_TRUE(a.default_().is_none());
             // Null rather than an empty list: nothing was said about bounds. Compare `bound =
             // ""`, which gives a list with no predicates.
             EXPECT_EQ(a.ser_bound(), nullptr);
           }},
      {.name = "packed layouts",
       .source = "#[repr(C, packed)] struct S;",
       .expect = [](const ast::Container& c) { EXPECT_TRUE(container(c).is_packed()); }},
      {.name = "packed with alignment",
       .source = "#[repr(packed(2))] struct S;",
       .expect = [](const ast::Container& c) { EXPECT_TRUE(container(c).is_packed()); }},
      {.name = "repr without packed",
       .source = "#[repr(C)] #[wexel(rename = \"packed\")] struct S;",
       .expect = [](const ast::Container& c) { EXPECT_FALSE(container(c).is_packed()); }},
      {.name = "a known word in another form is unknown",
       .source =
           R"(#[wexel(transparent = "yes", untagged(x), rename_all, tag, wexel::foo, ::rename = "x")] enum E {})",
       .errors = {"unknown wexel container attribute `transparent` @ transparent",
                  "unknown wexel container attribute `untagged` @ untagged",
                  "unknown wexel container attribute `rename_all` @ rename_all",
                  "unknown wexel container attribute `tag` @ tag",
                  "unknown wexel container attribute `wexel::foo` @ wexel::foo",
                  "unknown wexel container attribute `::rename` @ ::rename"}},
      {.name = "a bare literal",
       .source = R"(#[wexel("x")] struct S;)",
       .errors = {"unexpected literal in wexel container attribute @ \"x\""}},
      {.name = "duplicates of flags",
       .source =
           R"(#[wexel(transparent, transparent, deny_unknown_fields)] #[wexel(deny_unknown_fields)] struct S(u8);)",
       .errors = {"duplicate wexel attribute `transparent` @ transparent",
                  "duplicate wexel attribute `deny_unknown_fields` @ deny_unknown_fields"}},
  });
}

// Covers the decisions taken from several words together, after the words have been read one by
// one. A tag alone gives internal tagging, tag with content adjacent, `untagged` alone none, and
// nothing or a refused combination external. Errors therefore come in stages: first those of
// single words, then those of the tag, then those of the identifier.
TEST(AttrContainer, DecideTagAndIdentifier) {
  run({
      {.name = "internal tag rejects the first tuple variant only",
       .source = R"(#[wexel(tag = "t")] enum E { A(u8), B(u8, u8), C(), D { x: u8 }, U })",
       .errors = {"#[wexel(tag = \"...\")] cannot be used with tuple variants @ B(u8, u8)"},
       .expect =
           [](const ast::Container& c) {
             // A newtype variant passes, while a tuple variant with no field or with several does
             // not. Both `B` and `C` break the rule, but the check stops at the first, so one
             // error is expected. The representation stays internal in spite of it.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::Internal);
           }},
      {.name = "a rejected content leaves the default representation and no more errors",
       .source = R"(#[wexel(tag = "t", content = 1)] enum E { B(u8, u8) })",
       .errors = {"expected wexel content attribute to be a string: `content = \"...\"` @ 1"},
       .expect =
           [](const ast::Container& c) {
             // `content` was written but its value could not be read. Treating it as absent would
             // turn the enum into an internally tagged one and then complain about the tuple
             // variant `B`, an error that follows from the first. The default representation
             // avoids it.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::External);
             // `rejected` tells a word that was written and refused from one that was not written,
             // which the value alone cannot show. The combination checks need that difference to
             // stay quiet about consequences of an earlier error. `tag` was read properly and is
             // not marked.
             EXPECT_TRUE(container(c).rejected(internals::CONTENT));
             EXPECT_FALSE(container(c).rejected(internals::TAG));
           }},
      {.name = "a rejected tag beside untagged and content is its one error",
       .source = R"(#[wexel(untagged, tag(x), content = "c")] enum E { A(u8) })",
       .errors = {"unknown wexel container attribute `tag` @ tag"}},
      {.name = "internal tag with newtype, struct and unit variants",
       .source = R"(#[wexel(tag = "t")] enum E { A(u8), W { x: u8 }, U })"},
      {.name = "internal tag with an empty tuple variant",
       .source = R"(#[wexel(tag = "t")] enum E { #[doc = "d"] A() })",
       .errors =
           {"#[wexel(tag = \"...\")] cannot be used with tuple variants @ #[doc = \"d\"] A()"}},
      {.name = "adjacent tag",
       .source = R"(#[wexel(tag = "t", content = "c")] enum E { A(u8, u8) })",
       .expect =
           [](const ast::Container& c) {
             // The variant `A(u8, u8)` would be refused under internal tagging. With the contents
             // in a key of their own it is accepted, so this row expects no error.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::Adjacent);
             EXPECT_EQ(container(c).tag().tag, "t");
             EXPECT_EQ(container(c).tag().content, "c");
           }},
      {.name = "untagged",
       .source = R"(#[wexel(untagged)] enum E { A(u8, u8) })",
       .expect =
           [](const ast::Container& c) {
             // `Kind::None` is the answer for `untagged`, not a sign that nothing was decided; an
             // enum without any of these words gets `External`.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::None);
           }},
      {.name = "content alone",
       .source = R"(#[wexel(content = "c")] enum E {})",
       .errors = {"#[wexel(tag = \"...\", content = \"...\")] must be used together @ content"},
       .expect =
           [](const ast::Container& c) {
             // Content names where the data goes beside a tag, so without a tag it is refused and
             // the enum falls back to external tagging.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::External);
           }},
      {.name = "untagged and tag",
       .source = R"(#[wexel(tag = "t", untagged)] enum E {})",
       .errors = {"enum cannot be both untagged and internally tagged @ untagged",
                  "enum cannot be both untagged and internally tagged @ tag"}},
      {.name = "untagged and content",
       .source = R"(#[wexel(content = "c")] #[wexel(untagged)] enum E {})",
       .errors = {"untagged enum cannot have #[wexel(content = \"...\")] @ untagged",
                  "untagged enum cannot have #[wexel(content = \"...\")] @ content"}},
      {.name = "untagged, tag and content; meta-item errors come first",
       .source = R"(#[wexel(untagged, tag = "t", content = "c", bogus)] enum E {})",
       .errors = {"unknown wexel container attribute `bogus` @ bogus",
                  "untagged enum cannot have #[wexel(tag = \"...\", content = \"...\")] @ untagged",
                  "untagged enum cannot have #[wexel(tag = \"...\", content = \"...\")] @ tag",
                  "untagged enum cannot have #[wexel(tag = \"...\", content = \"...\")] @ content"},
       .expect =
           [](const ast::Container& c) {
             // Every word involved in the conflict gets its own error, so all three places are
             // marked in the source. `bogus` stands last in the list yet its error comes first,
             // because the combination is judged after the whole list has been read.
             EXPECT_EQ(container(c).tag().kind, attr::TagType::Kind::External);
           }},
      {.name = "field identifier",
       .source = R"(#[wexel(field_identifier)] enum E { A })",
       .expect =
           [](const ast::Container& c) {
             // The word is a flag on the enum; it is reported through `identifier()`, which has
             // the separate values `Field` and `Variant` and is `No` when neither applies.
             EXPECT_EQ(container(c).identifier(), attr::Identifier::Field);
           }},
      {.name = "variant identifier",
       .source = R"(#[wexel(variant_identifier)] enum E { A })",
       .expect =
           [](const ast::Container& c) {
             EXPECT_EQ(container(c).identifier(), attr::Identifier::Variant);
           }},
      {.name = "both identifiers; tag errors come before identifier errors",
       .source = R"(#[wexel(variant_identifier, field_identifier, content = "c")] enum E {})",
       .errors = {"#[wexel(tag = \"...\", content = \"...\")] must be used together @ content",
                  "#[wexel(field_identifier)] and #[wexel(variant_identifier)] cannot both be set "
                  "@ field_identifier",
                  "#[wexel(field_identifier)] and #[wexel(variant_identifier)] cannot both be set "
                  "@ variant_identifier"},
       .expect =
           [](const ast::Container& c) {
             // When both words are set neither wins. The errors follow a fixed order,
             // `field_identifier` first, although the source has `variant_identifier` first, and
             // they come after the tag error, although `content` is the last word.
             EXPECT_EQ(container(c).identifier(), attr::Identifier::No);
           }},
      {.name = "field identifier on a struct",
       .source = R"(#[wexel(field_identifier)] struct S;)",
       .errors = {"#[wexel(field_identifier)] can only be used on an enum @ struct"},
       .expect =
           [](const ast::Container& c) {
             // A word refused for its placement leaves no trace in the decision, so the struct is
             // treated as an ordinary one.
             EXPECT_EQ(container(c).identifier(), attr::Identifier::No);
           }},
      {.name = "variant identifier on a struct",
       .source = R"(#[wexel(variant_identifier)] struct S;)",
       .errors = {"#[wexel(variant_identifier)] can only be used on an enum @ struct"}},
      {.name = "a union reads its attributes before it is rejected",
       .source =
           R"(#[wexel(default, tag = "t", content = "c", untagged, field_identifier, bogus)] union U { a: u8 })",
       .errors = {"#[wexel(default)] can only be used on structs with named fields @ union",
                  "#[wexel(tag = \"...\")] can only be used on enums and structs with named fields "
                  "@ union",
                  "#[wexel(content = \"...\")] can only be used on enums @ union",
                  "#[wexel(untagged)] can only be used on enums @ union",
                  "unknown wexel container attribute `bogus` @ bogus",
                  "#[wexel(field_identifier)] can only be used on an enum @ union",
                  "Wexel does not support derive for unions @ #[wexel(default, tag = \"t\", "
                  "content = \"c\", "
                  "untagged, field_identifier, bogus)] union U { a: u8 }"}},
  });
}

// Variants share many words with containers but differ in `rename`: several deserialize names are
// allowed, and the extra ones become aliases. The rows also cover how `with` and `skip` overlap
// their halves, how `untagged` excludes other words, and how `borrow` on a variant is passed to
// its field.
TEST(AttrVariant, MetaItems) {
  run({
      {.name = "several deserialize names: the first is the name, all are aliases",
       .source = R"(enum E { #[wexel(rename(deserialize = "x", deserialize = "y"))] V })",
       .expect =
           [](const ast::Container& c) {
             // No serialize name is given, so that side keeps `V`. For reading, the first name
             // written is the main one, and the alias list holds every accepted name, the main one
             // included. `V` is not among them: a deserialize rename replaces the original name.
             EXPECT_EQ(variant(c).name().serialize_name(), "V");
             EXPECT_EQ(variant(c).name().deserialize_name(), "x");
             EXPECT_EQ(variant(c).aliases(), strings({"x", "y"}));
           }},
      {.name = "duplicate serialize names set nothing from the list",
       .source =
           R"(enum E { #[wexel(rename(serialize = "a", serialize = "b", deserialize = "d"))] V })",
       .errors = {"duplicate wexel attribute `rename` @ serialize"},
       .expect =
           [](const ast::Container& c) {
             // The list is read completely before anything is set, so the repeated `serialize`
             // also discards the valid `deserialize = "d"`. Both names stay at `V`.
             EXPECT_EQ(variant(c).name().serialize_name(), "V");
             EXPECT_EQ(variant(c).name().deserialize_name(), "V");
           }},
      {.name = "aliases are sorted and followed by the name",
       .source = R"(enum E { #[wexel(alias = "b", alias = "a", alias = "b")] V })",
       .expect =
           [](const ast::Container& c) {
             // The aliases `b`, `a`, `b` are reduced to `a`, `b` without an error, and the
             // variant's own name is appended after them, outside the sorting. It is present
             // because no rename has replaced it.
             EXPECT_EQ(variant(c).aliases(), strings({"a", "b", "V"}));
           }},
      {.name = "a repeated rename is one duplicate and still an alias",
       .source = R"(enum E { #[wexel(rename = "a", rename = "b")] V })",
       .errors = {"duplicate wexel attribute `rename` @ rename"},
       .expect =
           [](const ast::Container& c) {
             // On a container the same input gives two errors. Here a second deserialize name is
             // legal, so only the serialize side collides and one error is expected, while `b` is
             // still accepted when reading, as an alias.
             EXPECT_EQ(variant(c).name().serialize_name(), "a");
             EXPECT_EQ(variant(c).name().deserialize_name(), "a");
             EXPECT_EQ(variant(c).aliases(), strings({"a", "b"}));
           }},
      {.name = "with expands to both functions",
       .source = R"(enum E { #[wexel(with = "my_mod")] V(u8) })",
       .expect =
           [](const ast::Container& c) {
             // `with` names a module; the functions `serialize` and `deserialize` are appended to
             // its path, one for each side.
             EXPECT_EQ(text(variant(c).serialize_with()), "my_mod::serialize");
             EXPECT_EQ(text(variant(c).deserialize_with()), "my_mod::deserialize");
           }},
      {.name = "with and serialize_with collide on the second",
       .source =
           R"(enum E { #[wexel(serialize_with = "f", with = "m", deserialize_with = "g")] V(u8) })",
       .errors = {"duplicate wexel attribute `serialize_with` @ with",
                  "duplicate wexel attribute `deserialize_with` @ deserialize_with"},
       .expect =
           [](const ast::Container& c) {
             // Words are read left to right and the first value for each side stays.
             // `serialize_with` takes the serialize side, so `with` collides there but still fills
             // the deserialize side with `m::deserialize`; the final `deserialize_with` then finds
             // that side taken. Each error points at the later word.
             EXPECT_EQ(text(variant(c).serialize_with()), "f");
             EXPECT_EQ(text(variant(c).deserialize_with()), "m::deserialize");
           }},
      {.name = "skip and its halves",
       .source =
           R"(enum E { #[wexel(skip, skip_serializing)] A, #[wexel(skip, skip)] B, #[wexel(skip_deserializing, other)] C })",
       .errors = {"duplicate wexel attribute `skip_serializing` @ skip_serializing",
                  "duplicate wexel attribute `skip_serializing` @ skip",
                  "duplicate wexel attribute `skip_deserializing` @ skip"},
       .expect =
           [](const ast::Container& c) {
             // `skip` sets both halves, so a following `skip_serializing` collides with one of
             // them and gives one error, whereas a second `skip` collides with both and gives two.
             // In either case the flags remain set.
             EXPECT_TRUE(variant(c, 0).skip_serializing());
             EXPECT_TRUE(variant(c, 0).skip_deserializing());
             // Setting one half must leave the other alone, and `other` is read from the same list
             // without affecting either.
             EXPECT_FALSE(variant(c, 2).skip_serializing());
             EXPECT_TRUE(variant(c, 2).skip_deserializing());
             EXPECT_TRUE(variant(c, 2).other());
           }},
      {.name = "untagged is a flag",
       .source = R"(enum E { A, #[wexel(untagged)] B(u8), #[wexel(untagged, untagged)] C })",
       .errors = {"duplicate wexel attribute `untagged` @ untagged"},
       .expect =
           [](const ast::Container& c) {
             // The tokens of the word are kept beside the flag so that later checks can point at
             // it; they are null when the word is absent, so test the flag or the pointer before
             // using them. The third variant shows that a repeated word is an error but the flag
             // stays set.
             EXPECT_FALSE(variant(c, 0).untagged());
             EXPECT_EQ(variant(c, 0).untagged_tokens(), nullptr);
             EXPECT_TRUE(variant(c, 1).untagged());
             EXPECT_EQ(syntax::to_string(*variant(c, 1).untagged_tokens()), "untagged");
             EXPECT_TRUE(variant(c, 2).untagged());
           }},
      {.name = "untagged rejects other, rename and alias on the same variant",
       .source =
           R"(enum E { #[wexel(untagged, other)] A, #[wexel(alias = "x", untagged, rename = "y")] B(u8), #[wexel(rename(serialize = "z"))] #[wexel(untagged)] C(u8) })",
       .errors = {"#[wexel(other)] cannot be used on an untagged variant @ other",
                  "#[wexel(alias)] has no effect on an untagged variant @ alias",
                  "#[wexel(rename)] has no effect on an untagged variant @ rename"},
       .expect =
           [](const ast::Container& c) {
             // `other` is dropped as well as reported, so later steps see a variant that is simply
             // untagged. For `rename` and `alias` the rule reports just the first one written:
             // variant `B` has both, and its single error names `alias`.
             EXPECT_FALSE(variant(c, 0).other());
             EXPECT_TRUE(variant(c, 0).untagged());
           }},
      {.name = "untagged keeps every other variant attribute",
       .source =
           R"(enum E<'a> { #[wexel(untagged, skip_deserializing, serialize_with = "m", rename_all = "UPPERCASE")] A { x: u8 }, #[wexel(untagged, borrow)] B(&'a str) })"},
      {.name = "borrow on a newtype variant is kept for its field",
       .source = R"(enum E<'a> { #[wexel(borrow)] V(std::borrow::Cow<'a, str>) })",
       .expect =
           [](const ast::Container& c) {
             // The word is recorded on the variant and then acts on its one field as if written
             // there. The field thus borrows `'a`, and because its type is a `Cow` of `str` it
             // also gets the special deserialize function.
             EXPECT_TRUE(variant(c).borrow().has_value());
             EXPECT_EQ(text(field(c).borrowed_lifetimes()), "'a");
             EXPECT_EQ(text(field(c).deserialize_with()), "_wexel::__private::de::borrow_cow_str");
           }},
      {.name = "borrow on other variants",
       .source =
           R"(enum E<'a> { #[wexel(borrow)] A(&'a str, u8), #[wexel(borrow = "'a")] B { x: &'a str }, #[wexel(borrow(x))] C })",
       .errors = {"#[wexel(borrow)] may only be used on newtype variants @ #[wexel(borrow)] A(&'a "
                  "str, u8)",
                  "#[wexel(borrow)] may only be used on newtype variants @ #[wexel(borrow = "
                  "\"'a\")] B { x: &'a str }",
                  "#[wexel(borrow)] may only be used on newtype variants @ #[wexel(borrow(x))] C"}},
      {.name = "a variant borrow list reaches the field as an unknown attribute",
       .source = R"(enum E<'a> { #[wexel(borrow(x))] A(&'a str) })",
       .errors = {"unknown wexel field attribute `borrow` @ borrow"}},
      {.name = "borrow on both the variant and its field",
       .source = R"(enum E<'a> { #[wexel(borrow)] A(#[wexel(borrow = "'a")] &'a str) })",
       .errors = {"duplicate wexel attribute `borrow` @ borrow"}},
      {.name = "rename_all on a variant renames its fields only",
       .source = R"(enum E { #[wexel(rename_all = "camelCase")] VariantName { field_name: u8 } })",
       .expect =
           [](const ast::Container& c) {
             // This is the counterpart of the container rule: on a variant the rule leaves
             // `VariantName` alone and reaches the fields, turning `field_name` into `fieldName`.
             EXPECT_EQ(variant(c).name().serialize_name(), "VariantName");
             EXPECT_EQ(field(c).name().serialize_name(), "fieldName");
           }},
      {.name = "split rename_all and bounds on a variant",
       .source =
           R"(enum E<T> { #[wexel(rename_all(deserialize = "UPPERCASE"), bound(serialize = "T: A"), bound = "T: B")] V { field_name: T } })",
       .errors = {"duplicate wexel attribute `bound` @ bound"},
       .expect =
           [](const ast::Container& c) {
             // Only the deserialize side was given a rule, so the field is written as `field_name`
             // and read as `FIELD_NAME`.
             EXPECT_EQ(field(c).name().serialize_name(), "field_name");
             EXPECT_EQ(field(c).name().deserialize_name(), "FIELD_NAME");
             // The first `bound` fills just the serialize side. The plain `bound` after it
             // collides there, giving one error, but still fills the empty deserialize side with
             // `T: B`.
             EXPECT_EQ(text(variant(c).ser_bound()), "T : A");
             EXPECT_EQ(text(variant(c).de_bound()), "T : B");
           }},
      {.name = "literals and unknown words",
       .source = R"(enum E { #[wexel(1, skip = "x", other(x), alias(x), tag = "t")] V })",
       .errors = {"unexpected literal in wexel variant attribute @ 1",
                  "unknown wexel variant attribute `skip` @ skip",
                  "unknown wexel variant attribute `other` @ other",
                  "unknown wexel variant attribute `alias` @ alias",
                  "unknown wexel variant attribute `tag` @ tag"}},
      {.name = "a rejected alias or rename on an untagged variant is its one error",
       .source = R"(enum E { A, #[wexel(untagged, alias(x), rename = 1)] V(u8) })",
       .derive = Derive::Deserialize,
       .errors = {"unknown wexel variant attribute `alias` @ alias",
                  "expected wexel rename attribute to be a string: `rename = \"...\"` @ 1"},
       .expect =
           [](const ast::Container& c) {
             // Neither `alias(x)` nor `rename = 1` could be read, and each already has its error.
             // The rule that they have no effect on an untagged variant must not add a second one,
             // which is why both are remembered as rejected.
             EXPECT_TRUE(variant(c, 1).untagged());
             EXPECT_TRUE(variant(c, 1).rejected(internals::ALIAS));
             EXPECT_TRUE(variant(c, 1).rejected(internals::RENAME));
             // A word that was read properly is not marked, even though it stands in the same list
             // as two refused ones.
             EXPECT_FALSE(variant(c, 1).rejected(internals::UNTAGGED));
           }},
      {.name = "the first rename or alias read is reported, after a rejected one",
       .source = R"(enum E { A, #[wexel(untagged, rename = 1, alias = "a", rename = "r")] V(u8) })",
       .derive = Derive::Deserialize,
       .errors = {"expected wexel rename attribute to be a string: `rename = \"...\"` @ 1",
                  "#[wexel(alias)] has no effect on an untagged variant @ alias"}},
      {.name = "a rejected untagged is no tagged variant after untagged ones",
       .source = R"(enum E { #[wexel(untagged)] A(u8), #[wexel(untagged = "x")] B(u8), C(u8) })",
       .derive = Derive::Deserialize,
       .errors = {"unknown wexel variant attribute `untagged` @ untagged",
                  "variant `C` is tagged but follows the untagged variant `A`; untagged variants "
                  "must come after all tagged variants @ C(u8)"},
       .expect =
           [](const ast::Container& c) {
             // `B` was meant to be untagged but its word was refused. Counting it as tagged would
             // produce a misleading complaint that it follows `A`, so the order check passes over
             // it. `C` has no such word and is reported, with `A` named as the untagged variant
             // before it.
             EXPECT_TRUE(variant(c, 1).rejected(internals::UNTAGGED));
           }},
  });
}

// Covers the words of fields, including what a field takes from its container: a container default
// changes whether a skipped field needs one of its own, and a misplaced `flatten` depends on the
// shape of the struct. Unknown forms are reported with the field's own wording.
TEST(AttrField, MetaItems) {
  run({
      {.name = "rename and alias",
       .source = R"(struct S { #[wexel(rename = "a", alias = "b")] x: u8 })",
       .expect =
           [](const ast::Container& c) {
             // As with variants, the rename replaces the field's own name, so `x` does not appear
             // among the names accepted when reading.
             EXPECT_EQ(field(c).name().serialize_name(), "a");
             EXPECT_EQ(field(c).name().deserialize_name(), "a");
             EXPECT_EQ(field(c).aliases(), strings({"a", "b"}));
           }},
      {.name = "aliases without rename end with the field name",
       .source = R"(struct S { #[wexel(alias = "b", alias = "a")] x: u8 })",
       .expect =
           [](const ast::Container& c) {
             // Without a rename the field's own name is still accepted; it comes last, after the
             // sorted aliases, even though the source gives `b` before `a`.
             EXPECT_EQ(field(c).aliases(), strings({"a", "b", "x"}));
           }},
      {.name = "a skipped field defaults to Default",
       .source =
           R"(struct S { #[wexel(skip)] x: u8, #[wexel(skip_deserializing, default = "f")] y: u8, #[wexel(skip_serializing)] z: u8 })",
       .expect =
           [](const ast::Container& c) {
             // A field that is not read still needs a value, so `skip` implies `Default`. An
             // explicit path is kept in the second field, and the third is only left out when
             // writing, so it is still read and gets no implied default.
             EXPECT_EQ(field(c, 0).default_().kind, attr::Default::Kind::Default);
             EXPECT_EQ(field(c, 1).default_().kind, attr::Default::Kind::Path);
             EXPECT_TRUE(field(c, 2).default_().is_none());
           }},
      {.name = "a container default suppresses the skipped-field default",
       .source = R"(#[wexel(default)] struct S { #[wexel(skip)] x: u8 })",
       .expect = [](const ast::Container& c) { EXPECT_TRUE(field(c).default_().is_none()); }},
      {.name = "the remaining value attributes",
       .source =
           R"(#[wexel(remote = "R")] struct S<T> { #[wexel(skip_serializing_if = "Option::is_none", with = "m", getter = "S::x",
                    bound = "T: X", flatten, default)] x: T })",
       .expect =
           [](const ast::Container& c) {
             // One `bound` fills both sides and one `with` gives two functions, so the nine checks
             // cover fewer words than they seem to. The words are all legal together, and the row
             // expects no error.
             const attr::Field& f = field(c);
             EXPECT_EQ(text(f.skip_serializing_if()), "Option::is_none");
             EXPECT_EQ(text(f.serialize_with()), "m::serialize");
             EXPECT_EQ(text(f.deserialize_with()), "m::deserialize");
             EXPECT_EQ(text(f.getter()), "S::x");
             EXPECT_EQ(text(f.ser_bound()), "T : X");
             EXPECT_EQ(text(f.de_bound()), "T : X");
             EXPECT_TRUE(f.flatten());
             EXPECT_EQ(f.default_().kind, attr::Default::Kind::Default);
           }},
      {.name = "known words in unlisted forms and bare literals",
       .source =
           R"(struct S { #[wexel(flatten = "x", skip(x), default(x), rename_all = "camelCase", borrow(x), 'c')] x: u8 })",
       .errors = {"unknown wexel field attribute `flatten` @ flatten",
                  "unknown wexel field attribute `skip` @ skip",
                  "unknown wexel field attribute `default` @ default",
                  "unknown wexel field attribute `rename_all` @ rename_all",
                  "unknown wexel field attribute `borrow` @ borrow",
                  "unexpected literal in wexel field attribute @ 'c'"}},
      {.name = "several errors come out in recording order",
       .source =
           R"(#[wexel(rename = "a")] #[wexel(rename(serialize = "b"))] struct S(#[wexel(bogus, flatten)] u8, u8);)",
       .errors =
           {"duplicate wexel attribute `rename` @ rename",
            "unknown wexel field attribute `bogus` @ bogus",
            "#[wexel(flatten)] cannot be used on tuple structs @ #[wexel(bogus, flatten)] u8"}},
  });
}

// Two ways lead to a borrowed lifetime: the type alone, for a few reference forms, or the `borrow`
// word, which takes either all lifetimes of the type or those named in its string. The rows check
// both, the errors when a type lacks what was named, and the special treatment of `Cow`.
TEST(AttrField, Borrowing) {
  run({
      {.name = "implicit borrows",
       .source =
           R"(struct S<'a, 'b> { a: &'a str, b: &'b [u8], c: Option<&'a [u8]>, d: core::option::Option<&'b str>,
                    e: &'a mut str, f: &'static String, g: Option<Option<&'a str>>, h: Cow<'a, str>, i: &str })",
       .expect =
           [](const ast::Container& c) {
             // One entry for each field, `a` to `i`. The first four are shared references to `str`
             // or `[u8]`, bare or in one `Option`. The empty ones show the limits: a mutable
             // reference, a `String` target, a nested `Option`, a `Cow` without the word, and a
             // reference that names no lifetime to record.
             const char* expected[] = {"'a", "'b", "'a", "'b", "", "", "", "", ""};
             // The count must match both the array and the fields in the source above, so adding a
             // field means changing all three. The index is printed on failure because the nine
             // checks share one line.
             for (size_t i = 0; i < 9; ++i)
               EXPECT_EQ(text(field(c, i).borrowed_lifetimes()), expected[i]) << i;
           }},
      {.name = "borrowed Cow gets its special function",
       .source =
           R"(struct S<'a> { #[wexel(borrow)] a: Cow<'a, str>, #[wexel(borrow)] b: std::borrow::Cow<'a, [u8]>,
                    #[wexel(borrow)] c: Cow<'a, Vec<u8>>, #[wexel(borrow, deserialize_with = "f")] d: Cow<'a, str>,
                    e: Cow<'a, str> })",
       .expect =
           [](const ast::Container& c) {
             // Borrowing a `Cow` needs two things: the lifetime, and a deserialize function that
             // yields the borrowed form. `str` and `[u8]` each get their own function, and the
             // second field shows that the full path `std::borrow::Cow` is recognised too.
             EXPECT_EQ(text(field(c, 0).borrowed_lifetimes()), "'a");
             EXPECT_EQ(text(field(c, 0).deserialize_with()),
                       "_wexel::__private::de::borrow_cow_str");
             EXPECT_EQ(text(field(c, 1).deserialize_with()),
                       "_wexel::__private::de::borrow_cow_bytes");
             // With other contents, here `Vec<u8>`, the lifetime is still recorded but there is no
             // special function to choose.
             EXPECT_EQ(text(field(c, 2).borrowed_lifetimes()), "'a");
             EXPECT_EQ(text(field(c, 2).deserialize_with()), "<none>");
             // An explicit `deserialize_with` has priority over the function that borrowing would
             // have picked.
             EXPECT_EQ(text(field(c, 3).deserialize_with()), "f");
             // Without the word a `Cow` is not borrowed at all, in contrast to a plain `&'a str`.
             EXPECT_EQ(text(field(c, 4).borrowed_lifetimes()), "");
             EXPECT_EQ(text(field(c, 4).deserialize_with()), "<none>");
           }},
      {.name = "nothing to borrow",
       .source = R"(struct S { #[wexel(borrow)] x: u32 })",
       .errors = {"field `x` has no lifetimes to borrow @ #[wexel(borrow)] x: u32"},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(text(field(c).borrowed_lifetimes()), ""); }},
      {.name = "nothing to borrow in a tuple field",
       .source = R"(struct S(#[wexel(borrow = "'a")] u32);)",
       .errors = {"field `0` has no lifetimes to borrow @ #[wexel(borrow = \"'a\")] u32"}},
      {.name = "a lifetime the field does not have is reported and still borrowed",
       .source = R"(struct S<'a, 'b> { #[wexel(borrow = "'c + 'b")] x: &'a str })",
       .errors =
           {"field `x` does not have lifetime 'b @ #[wexel(borrow = \"'c + 'b\")] x: &'a str",
            "field `x` does not have lifetime 'c @ #[wexel(borrow = \"'c + 'b\")] x: &'a str"},
       .expect =
           [](const ast::Container& c) {
             // The lifetimes come out sorted, not as written, and the errors follow the same
             // order: `'b` before `'c`. The named set stays in place despite the errors and
             // replaces what the type would give by itself, so `'a` is not in it.
             EXPECT_EQ(text(field(c).borrowed_lifetimes()), "'b 'c");
           }},
      {.name = "explicit and whole-type borrows agree",
       .source =
           R"(struct S<'a, 'b> { #[wexel(borrow = "'a + 'b")] x: Wrapper<'a, 'b>, #[wexel(borrow)] y: Wrapper<'b, 'a> })",
       .expect =
           [](const ast::Container& c) {
             // Naming both lifetimes and borrowing the whole type must give the same set. The
             // second field lists them as `'b, 'a` in its type, so the equal results also show
             // that the order in the type does not matter.
             EXPECT_EQ(text(field(c, 0).borrowed_lifetimes()), "'a 'b");
             EXPECT_EQ(text(field(c, 1).borrowed_lifetimes()), "'a 'b");
           }},
      {.name = "lifetimes inside a macro type",
       .source = R"(struct S<'a> { #[wexel(borrow)] x: my_type!('a, [&'b u8]) })",
       .expect =
           [](const ast::Container& c) {
             // The arguments of a macro type are just tokens, so the lifetimes are picked out of
             // the token stream, including the one inside the nested brackets.
             EXPECT_EQ(text(field(c).borrowed_lifetimes()), "'a 'b");
           }},
      {.name = "a duplicate borrow keeps the first",
       .source = R"(struct S<'a, 'b> { #[wexel(borrow = "'a", borrow)] x: &'a &'b str })",
       .errors = {"duplicate wexel attribute `borrow` @ borrow"},
       .expect =
           [](const ast::Container& c) { EXPECT_EQ(text(field(c).borrowed_lifetimes()), "'a"); }},
  });
}

// The lifetimes `collect_lifetimes` finds in each kind of type, and the implicit borrowing
// decision for it.
TEST(AttrField, CollectLifetimesByTypeKind) {
  // The expected lifetimes are written in the form `text` gives, sorted and separated by spaces.
  // The flag is checked separately because neither answer implies the other: `&str` is borrowed
  // implicitly but names no lifetime, while `&'a [u16]` names one and is not.
  struct TypeCase {
    const char* ty;
    const char* lifetimes;
    bool implicitly_borrowed = false;
  };
  // The rows go from references through the types that are searched (arrays, pointers, tuples,
  // qualified paths, generic arguments and associated types) to those that give nothing: function
  // signatures, `dyn` and `impl`. In `&'a ::str` the leading colons are enough to rule out
  // implicit borrowing. The last row has the character literal `'x'`, which must not be taken for
  // a lifetime.
  const TypeCase cases[] = {
      {.ty = "&'a str", .lifetimes = "'a", .implicitly_borrowed = true},
      {.ty = "&str", .lifetimes = "", .implicitly_borrowed = true},
      {.ty = "&'a [u8]", .lifetimes = "'a", .implicitly_borrowed = true},
      {.ty = "Option<&'a [u8]>", .lifetimes = "'a", .implicitly_borrowed = true},
      {.ty = "&'a mut [u8]", .lifetimes = "'a"},
      {.ty = "&'a [u16]", .lifetimes = "'a"},
      {.ty = "&'a ::str", .lifetimes = "'a"},
      {.ty = "[&'a u8; 4]", .lifetimes = "'a"},
      {.ty = "*const &'a u8", .lifetimes = "'a"},
      {.ty = "(&'b u8, (&'a u8,))", .lifetimes = "'a 'b"},
      {.ty = "(&'a u8)", .lifetimes = "'a"},
      {.ty = "<X<'a> as Tr<'b>>::Y<'c>", .lifetimes = "'a 'b 'c"},
      {.ty = "Iter<Item = &'a u8>", .lifetimes = "'a"},
      {.ty = "Vec<Cow<'b, str>>", .lifetimes = "'b"},
      {.ty = "F<3, { N }>", .lifetimes = ""},
      {.ty = "Box<dyn Fn(&'a u8) -> &'b u8 + 'c>", .lifetimes = ""},
      {.ty = "Fn(&'a u8)", .lifetimes = ""},
      {.ty = "fn(&'a u8)", .lifetimes = ""},
      {.ty = "dyn Tr<'a>", .lifetimes = ""},
      {.ty = "impl Tr<'a>", .lifetimes = ""},
      {.ty = "!", .lifetimes = ""},
      {.ty = "_", .lifetimes = ""},
      {.ty = "m!('a ('b) x 'c)", .lifetimes = "'a 'b 'c"},
      {.ty = "m!{ 'x' }", .lifetimes = ""},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.ty);
    auto tokens = syntax::lex(c.ty);
    // Fatal, unlike the comparisons below, because the next line dereferences the result. It
    // leaves the whole test, so the remaining rows are not run either.
    ASSERT_TRUE(tokens.ok());
    auto ty = syntax::parse_type(*tokens);
    // The message after `<<` is evaluated only when the assertion fails, so `error()` is not asked
    // for on a successful result.
    ASSERT_TRUE(ty.ok()) << ty.error().message();
    // Declared inside the loop because the collecting function writes into it; each row has to
    // start from an empty set, or lifetimes of an earlier type could show up in a later one.
    attr::Lifetimes lifetimes;
    attr::collect_lifetimes(*ty, lifetimes);
    EXPECT_EQ(text(lifetimes), c.lifetimes);
    EXPECT_EQ(attr::is_implicitly_borrowed(*ty), c.implicitly_borrowed);
    // The same tests see through invisible groups.
    syntax::Type grouped{syntax::TypeGroup{{}, syntax::Box<syntax::Type>(*ty)}};
    EXPECT_EQ(attr::is_implicitly_borrowed(grouped), c.implicitly_borrowed);
  }
}

// Text inside a string literal is lexed separately and has no token positions of its own in the
// item. Every token from it must therefore carry the span of the literal, so that an error inside
// a bound or a path points at the string in the user's source.
TEST(AttrRead, SpannedTokensCarryTheLiteralSpan) {
  // The handle has to differ from 0: that is the default and means the call site, so a token whose
  // span was not set would pass unnoticed.
  syntax::Lit lit = attr::make_str_lit("a::b<(c, [d])>", syntax::Span{7});
  auto tokens = attr::spanned_tokens(lit);
  ASSERT_TRUE(tokens.ok());
  EXPECT_EQ(syntax::to_string(*tokens), "a :: b < (c , [d]) >");
  // Walks the token tree with a list of streams still to visit: first the top level, then the
  // parenthesised group, then the bracketed one inside it. The pointers refer to streams owned by
  // `tokens`, which is neither changed nor destroyed during the walk.
  std::vector<const syntax::TokenStream*> pending{&*tokens};
  while (!pending.empty()) {
    const syntax::TokenStream* stream = pending.back();
    pending.pop_back();
    for (const auto& tree : *stream) {
      // Checked for each tree before looking inside it, so the groups themselves are covered as
      // well as the tokens they contain.
      EXPECT_EQ(tree.span, syntax::Span{7});
      if (tree.is_group()) pending.push_back(&tree.stream());
    }
  }
  // The value of this literal starts with a quote that is not closed again, so lexing it fails.
  // The failure must come back as an error result for the caller to report.
  EXPECT_FALSE(attr::spanned_tokens(attr::make_str_lit("\"open", {})).ok());
}

// The quoted form is what messages such as `failed to parse type` show for a user's string, so the
// expected errors of the other tests depend on it.
TEST(AttrRead, QuotedDebugForm) {
  EXPECT_EQ(internals::quoted("a\"b\\c\n\t\x01"), "\"a\\\"b\\\\c\\n\\t\\u{1}\"");
  // A printable character outside ASCII is left as it is, so names in other scripts stay readable
  // in messages.
  EXPECT_EQ(internals::quoted("é"), "\"é\"");
}

}  // namespace

namespace {

// Malformed attribute input of every kind gives compile errors, never a fault.
TEST(AttrRobustness, MalformedAttributesGiveErrorsNotFaults) {
  // As many groups deep as the nesting limit lets in: `#[`, `wexel(` and the lists inside.
  const size_t lists = kMaxNesting - 2;
  // The nested lists are opened here and closed below; both must use the same count, or the source
  // would not lex and the case would fail before reaching the derive.
  std::string deep = "#[wexel(";
  for (size_t i = 0; i < lists; ++i) deep += "a(";
  // Closes the lists, then the parenthesis of `wexel(` and the bracket of the attribute. With two
  // lists the result would be `#[wexel(a(a()))] struct S;`.
  deep += std::string(lists, ')') + ")] struct S;";
  // Each source must lex, so its delimiters are balanced and its literals closed; what is wrong
  // lies in the meaning of the attributes or inside their strings. Each must also give an error
  // for Serialize and for Deserialize, so a source that is wrong for just one of them does not
  // belong here.
  const std::string cases[] = {
      R"(#[wexel(rename = "a" "b")] struct S;)",
      R"(#[wexel(rename(serialize))] struct S;)",
      R"(#[wexel(rename(serialize = "a", deserialize(x)))] struct S;)",
      R"(#[wexel(rename(), rename_all(), bound(), bogus)] struct S { #[wexel(rename())] a: u8 })",
      R"(#[wexel(bound = "where T: X")] struct S<T>(T);)",
      R"(#[wexel(bound = "T: 'static +", bound(serialize = "", serialize = ""))] struct S<T>(T);)",
      R"(struct S<'a> { #[wexel(borrow = "'")] a: &'a str, #[wexel(borrow = "'a + '")] b: &'a str })",
      R"(#[wexel(remote = "\"", crate = "self::", from = "[u8; ]", into = "<")] struct S;)",
      R"(enum E { #[wexel(with = "a::", serialize_with = "", deserialize_with = "<T as X>::")] A(u8) })",
      R"(#[wexel(rename = b'x', expecting = c"x", tag = 1.5, content = true)] enum E { A })",
      R"(#[wexel(rename = -1)] struct S;)",
      R"(#[wexel(rename_all = "", tag = "", content = "")] enum E { A })",
      R"(#[wexel(rename = "\u{0}\n\"")] union U { #[wexel(flatten, flatten, getter = "x")] a: u8 })",
      R"(#[wexel(a = b, c::d(e), "f", g = "h" = i)] struct S;)",
      R"(#[wexel{rename = "x"}] #[wexel[tag = "t"]] enum E { A })",
      R"(#[wexel(borrow)] enum E<'a> { #[wexel(borrow, borrow = "'a", borrow(x))] A(#[wexel(borrow)] &'a str) })",
      R"(struct S { #[wexel(borrow = "'a + 'b + 'a")] a: m!('a 'b ('a)) })",
      R"(#[wexel(default = "", default, default = "f")] struct S { #[wexel(default = "", default)] a: u8 })",
      R"(#[wexel(transparent, remote = "Self<T>")] struct S<T> { #[wexel(skip, getter = "g")] a: T })",
      deep,
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source);
    auto tokens = syntax::lex(source);
    // A source that does not lex is a mistake in the table, not a result of the derive, and there
    // would be no tokens to pass on. The assertion ends the test at that point.
    ASSERT_TRUE(tokens.ok());
    // Goes through the full `derive` entry point rather than the model alone, once for each kind,
    // so that the steps after reading the attributes also have to cope with the malformed item.
    for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
      // Declared outside the macro so that it is still visible after it. If `derive` throws, the
      // stream stays empty and the size check below stops the test.
      syntax::TokenStream out;
      EXPECT_NO_THROW(out = derive(kind, *tokens));
      // The smallest macro call has three trees: the name, the `!` and the delimited argument. The
      // check is fatal because the next line reads `out[0]`, which must not happen on an empty
      // stream.
      ASSERT_GE(out.size(), 3u);
      // The output must begin with the error call, not with an implementation. The printed stream
      // is built only on failure and then shows what was generated instead.
      EXPECT_TRUE(out[0].is_ident("compile_error")) << syntax::to_string(out);
    }
  }
}

}  // namespace
