// Semantic checks: each case is an item, the derive it runs under, the errors the checks
// record (message @ the source they point at), and for transparent containers which field
// got the mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "internals/check.h"

namespace {

using namespace wexel;
using internals::Derive;
namespace ast = internals::ast;

// One row of a check table. The defaults describe a source that passes under Serialize with no
// field marked, so a row giving just a name and a source asserts that nothing is reported. Rows
// use designated initializers, which must follow the order of declaration here.
struct Case {
  const char* name;
  const char* source;
  // The choice matters most for transparent containers, where a field with a default is a
  // candidate under Serialize but not under Deserialize.
  Derive derive = Derive::Serialize;
  std::vector<std::string> errors = {};
  // For a struct: the index of the field marked transparent, or -1 for none.
  int transparent = -1;
};

// Builds each row's source under its derive and compares the recorded errors, then, for a struct,
// which field was marked. The expectations do not abort, so one failing row does not hide the rows
// after it.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Adds the row's name to failures inside this iteration; without it, rows sharing one test
    // would be told apart by their source alone.
    SCOPED_TRACE(c.name);
    test::Built built = test::build(c.source, c.derive);
    // `<item>` in an expected error stands for the whole source.
    std::vector<std::string> expected = c.errors;
    // Works on a copy because the row is const. Just the first placeholder in each message is
    // replaced, and 6 is the length of the placeholder, so both must change together.
    for (std::string& e : expected)
      if (size_t at = e.find("<item>"); at != std::string::npos) e.replace(at, 6, c.source);
    // The whole vectors are compared, so a missing, extra or reordered error fails the row. This
    // is what lets the tables fix the order of the checks as well as their wording.
    EXPECT_EQ(built.errors, expected) << c.source;
    // The test for a missing container must come first, since the second half dereferences it.
    // Enums are left out because the mark is looked up in a struct's own fields, so a row's
    // transparent value has no effect for an enum.
    if (!built.cont || built.cont->data.is_enum()) continue;
    // Starts at the same -1 that a row defaults to, so a struct without a marked field matches a
    // row that does not mention one. The loop runs on after a match, so with several marks the
    // highest index would be compared.
    int marked = -1;
    for (size_t i = 0; i < built.cont->data.fields.size(); ++i)
      if (built.cont->data.fields[i].attrs.transparent()) marked = static_cast<int>(i);
    EXPECT_EQ(marked, c.transparent) << c.source;
  }
}

// The remote path is examined just when the definition has generic parameters, and then just in
// its last segment: Thing<u8> passes on plain S, Thing<T> fails on S<T>, and m::<T>::Thing passes.
// A getter needs remote on a struct, while on an enum it is refused even with remote.
TEST(Check, RemoteGetterFlatten) {
  // The errors point at different sources: the remote error at the path string, the getter error
  // at the whole item, and the flatten error at the single field. Two flattened fields in one
  // tuple variant therefore give two errors with identical text. The struct-like variant C may
  // flatten, and variants are described with the same words as structs.
  run({
      {.name = "a generic remote path on a non-generic definition",
       .source = R"(#[wexel(remote = "other::Thing<u8>")] struct S { a: u8 })"},
      {.name = "a generic definition must not name arguments on the remote path",
       .source = R"(#[wexel(remote = "other::Thing<T>")] struct S<T> { a: T })",
       .errors = {"remove generic parameters from this path @ \"other::Thing<T>\""}},
      {.name = "arguments on an earlier segment are not looked at",
       .source = R"(#[wexel(remote = "m::<T>::Thing")] struct S<T> { a: T })"},
      {.name = "getter without remote",
       .source = R"(struct S { #[wexel(getter = "f")] a: u8 })",
       .errors = {"#[wexel(getter = \"...\")] can only be used in structs that have #[wexel(remote "
                  "= \"...\")] @ "
                  "struct S { #[wexel(getter = \"f\")] a: u8 }"}},
      {.name = "getter with remote",
       .source = R"(#[wexel(remote = "R")] struct S { #[wexel(getter = "f")] a: u8 })"},
      {.name = "getter in an enum, even with remote",
       .source = R"(#[wexel(remote = "R")] enum E { A(#[wexel(getter = "f")] u8) })",
       .errors = {"#[wexel(getter = \"...\")] is not allowed in an enum @ #[wexel(remote = \"R\")] "
                  "enum E { "
                  "A(#[wexel(getter = \"f\")] u8) }"}},
      {.name = "flatten on tuple and newtype shapes, each field reported",
       .source =
           R"(enum E { A(#[wexel(flatten)] u8, #[wexel(flatten)] u8), B(#[wexel(flatten)] u8), C { #[wexel(flatten)] x: u8 } })",
       .errors = {"#[wexel(flatten)] cannot be used on tuple structs @ #[wexel(flatten)] u8",
                  "#[wexel(flatten)] cannot be used on tuple structs @ #[wexel(flatten)] u8",
                  "#[wexel(flatten)] cannot be used on newtype structs @ #[wexel(flatten)] u8"}},
      {.name = "flatten on a newtype struct",
       .source = R"(struct S(#[wexel(flatten)] u8);)",
       .errors = {"#[wexel(flatten)] cannot be used on newtype structs @ #[wexel(flatten)] u8"}},
  });
}

// A variant marked other gets at most one error, and the unit rule wins over the position rule: in
// the second row B(u8) is neither last nor a unit, yet just the unit error is expected. In an
// untagged enum the attribute is refused before either rule applies, so B(u8) there gets the
// untagged error alone.
TEST(Check, IdentifiersAndOther) {
  // A field identifier may end in one newtype variant, so E(String) passes in last place while
  // A(u8) is told to move there. Struct-like and longer tuple variants are refused with the unit
  // message instead. A variant identifier has no such exception: C(u8) is refused although it is
  // last.
  run({
      {.name = "other on the last unit variant", .source = R"(enum E { A, #[wexel(other)] B })"},
      {.name = "other not last, other not unit",
       .source = R"(enum E { #[wexel(other)] A, #[wexel(other)] B(u8), C })",
       .errors = {"#[wexel(other)] must be on the last variant @ #[wexel(other)] A",
                  "#[wexel(other)] must be on a unit variant @ #[wexel(other)] B(u8)"}},
      {.name = "other in an untagged enum, whatever the style",
       .source = R"(#[wexel(untagged)] enum E { A, #[wexel(other)] B(u8) })",
       .errors = {"#[wexel(other)] cannot appear on untagged enum @ #[wexel(other)] B(u8)"}},
      {.name = "field identifier: a newtype variant only as the last",
       .source =
           R"(#[wexel(field_identifier)] enum E { A(u8), B, C { x: u8 }, D(u8, u8), E(String) })",
       .errors = {"`A` must be the last variant @ A(u8)",
                  "#[wexel(field_identifier)] may only contain unit variants @ C { x: u8 }",
                  "#[wexel(field_identifier)] may only contain unit variants @ D(u8, u8)"}},
      {.name = "field identifier with other",
       .source =
           R"(#[wexel(field_identifier)] enum E { #[wexel(other)] A, #[wexel(other)] B(u8), #[wexel(other)] C })",
       .errors = {"#[wexel(other)] must be on the last variant @ #[wexel(other)] A",
                  "#[wexel(other)] must be on a unit variant @ #[wexel(other)] B(u8)"}},
      {.name = "variant identifier rejects other and non-unit variants",
       .source = R"(#[wexel(variant_identifier)] enum E { A, #[wexel(other)] B, C(u8) })",
       .errors = {"#[wexel(other)] may not be used on a variant identifier @ #[wexel(other)] B",
                  "#[wexel(variant_identifier)] may only contain unit variants @ C(u8)"}},
      {.name = "a struct is not examined", .source = R"(struct S { #[wexel(skip)] a: u8 })"},
  });
}

// Untagged variants form a tail after the tagged ones, and the position rule for other counts just
// the tagged part. In the first row B is accepted as last although C and D follow it, while in the
// sixth row A is refused because the tagged B comes after it.
TEST(Check, UntaggedVariants) {
  // Each tagged variant after the first untagged one gets its own error naming that untagged
  // variant, and a skipped variant still counts: C and D are both reported against B. When the
  // enum itself is untagged there is no tail to keep, so the order is free. In identifier enums
  // the error points at the attribute word rather than at the variant.
  run({
      {.name = "untagged variants last, in every tagged representation",
       .source = R"(enum E { A, #[wexel(other)] B, #[wexel(untagged)] C(u8), #[wexel(untagged)] D })"},
      {.name = "internally tagged, an untagged tuple variant too",
       .source =
           R"(#[wexel(tag = "t")] enum E { A, #[wexel(untagged)] B(u8), #[wexel(untagged)] C(u8, u8) })"},
      {.name = "internally tagged still refuses tagged tuple variants",
       .source = R"(#[wexel(tag = "t")] enum E { A(u8, u8), #[wexel(untagged)] B(u8, u8) })",
       .errors = {"#[wexel(tag = \"...\")] cannot be used with tuple variants @ A(u8, u8)"}},
      {.name = "adjacently tagged",
       .source = R"(#[wexel(tag = "t", content = "c")] enum E { A, #[wexel(untagged)] B(u8, u8) })"},
      {.name = "a tagged variant after an untagged one",
       .source = R"(enum E { A, #[wexel(untagged)] B(u8), C, #[wexel(skip)] D })",
       .errors = {"variant `C` is tagged but follows the untagged variant `B`; untagged variants "
                  "must come after all tagged variants @ C",
                  "variant `D` is tagged but follows the untagged variant `B`; untagged variants "
                  "must come after all tagged variants @ #[wexel(skip)] D"}},
      {.name = "other must still be the last tagged variant",
       .source = R"(enum E { #[wexel(other)] A, B, #[wexel(untagged)] C(u8) })",
       .errors = {"#[wexel(other)] must be on the last variant @ #[wexel(other)] A"}},
      {.name = "an untagged enum accepts the variant attribute anywhere",
       .source = R"(#[wexel(untagged)] enum E { #[wexel(untagged)] A(u8), B(String) })"},
      {.name = "identifier enums reject it",
       .source =
           R"(#[wexel(field_identifier)] enum E { A, #[wexel(untagged)] B })",
       .errors = {"#[wexel(untagged)] cannot be used in an identifier enum @ untagged"}},
      {.name = "variant identifiers too",
       .source =
           R"(#[wexel(variant_identifier)] enum E { A, #[wexel(untagged)] B })",
       .errors = {"#[wexel(untagged)] cannot be used in an identifier enum @ untagged"}},
  });
}

// Here with stands for both serialize_with and deserialize_with, and skip for both skip
// directions, so the first row breaks the rules of both halves. The serialize half gives three
// errors, for the variant and twice for field #0, and the deserialize half gives two, for the
// variant and for field #1. The row runs under Deserialize, so the serialize half is checked there
// as well.
TEST(Check, VariantWithAgainstSkipping) {
  // The line break and indentation inside the first raw string are part of the source, and the
  // five expected errors repeat them, so indenting that line differently breaks the row. The last
  // row shows that the halves are independent: deserialize_with does not clash with skipping on
  // the serialize side.
  run({
      {.name = "serialize rules before deserialize rules, fields in order",
       .source =
           R"(enum E { #[wexel(with = "m", skip)] V(#[wexel(skip_serializing, skip_serializing_if = "p")] u8,
                    #[wexel(skip_deserializing)] u8) })",
       .derive = Derive::Deserialize,
       .errors =
           {"variant `V` cannot have both #[wexel(serialize_with)] and #[wexel(skip_serializing)] "
            "@ "
            "#[wexel(with = \"m\", skip)] V(#[wexel(skip_serializing, skip_serializing_if = "
            "\"p\")] u8,\n"
            "                    #[wexel(skip_deserializing)] u8)",
            "variant `V` cannot have both #[wexel(serialize_with)] and a field #0 marked with "
            "#[wexel(skip_serializing)] @ #[wexel(with = \"m\", skip)] V(#[wexel(skip_serializing, "
            "skip_serializing_if = \"p\")] u8,\n                    #[wexel(skip_deserializing)] "
            "u8)",
            "variant `V` cannot have both #[wexel(serialize_with)] and a field #0 marked with "
            "#[wexel(skip_serializing_if)] @ #[wexel(with = \"m\", skip)] "
            "V(#[wexel(skip_serializing, "
            "skip_serializing_if = \"p\")] u8,\n                    #[wexel(skip_deserializing)] "
            "u8)",
            "variant `V` cannot have both #[wexel(deserialize_with)] and "
            "#[wexel(skip_deserializing)] @ "
            "#[wexel(with = \"m\", skip)] V(#[wexel(skip_serializing, skip_serializing_if = "
            "\"p\")] u8,\n"
            "                    #[wexel(skip_deserializing)] u8)",
            "variant `V` cannot have both #[wexel(deserialize_with)] and a field #1 marked with "
            "#[wexel(skip_deserializing)] @ #[wexel(with = \"m\", skip)] "
            "V(#[wexel(skip_serializing, "
            "skip_serializing_if = \"p\")] u8,\n                    #[wexel(skip_deserializing)] "
            "u8)"}},
      {.name = "named members are quoted",
       .source =
           R"(enum E { #[wexel(serialize_with = "f")] V { #[wexel(skip_serializing)] x: u8 } })",
       .errors =
           {"variant `V` cannot have both #[wexel(serialize_with)] and a field `x` marked with "
            "#[wexel(skip_serializing)] @ #[wexel(serialize_with = \"f\")] V { "
            "#[wexel(skip_serializing)] x: u8 }"}},
      {.name = "a deserialize_with variant may skip serializing",
       .source =
           R"(enum E { #[wexel(deserialize_with = "f", skip_serializing)] V(#[wexel(skip_serializing)] u8) })"},
  });
}

// The comparison uses the final names, after rename attributes and rules: rename_all turns t into
// T, which then meets the tag T. Each direction has its own names and its own skip. With
// rename(serialize = "t") and skip_serializing, the clashing name is never written and the
// deserialize name is still x, so the row passes.
TEST(Check, TagConflicts) {
  // Checking stops at the first clash, so two variants that both have a field t give one error.
  // These rows run under Serialize, and the alias row still fails, so names used for reading are
  // examined there too. The tag 0 does not clash with the newtype variant, whose field has a
  // position and no name. Equal tag and content are refused even when the enum has just a unit
  // variant.
  run({
      {.name = "one conflict per derive",
       .source = R"(#[wexel(tag = "t")] enum E { A { t: u8 }, B { t: u8 } })",
       .errors = {"variant field name `t` conflicts with internal tag @ #[wexel(tag = \"t\")] enum "
                  "E { A { t: u8 }, B { t: u8 } }"}},
      {.name = "serialize name conflicts unless skipped when serializing",
       .source = R"(#[wexel(tag = "t")] enum E { A { #[wexel(rename(serialize = "t"))] x: u8 } })",
       .errors = {"variant field name `t` conflicts with internal tag @ #[wexel(tag = \"t\")] enum "
                  "E { A { "
                  "#[wexel(rename(serialize = \"t\"))] x: u8 } }"}},
      {.name = "serialize name skipped",
       .source =
           R"(#[wexel(tag = "t")] enum E { A { #[wexel(rename(serialize = "t"), skip_serializing)] x: u8 } })"},
      {.name = "deserialize name and aliases conflict unless skipped when deserializing",
       .source = R"(#[wexel(tag = "t")] enum E { A { #[wexel(alias = "t")] x: u8 } })",
       .errors = {"variant field name `t` conflicts with internal tag @ #[wexel(tag = \"t\")] enum "
                  "E { A { "
                  "#[wexel(alias = \"t\")] x: u8 } }"}},
      {.name = "deserialize name skipped",
       .source =
           R"(#[wexel(tag = "t")] enum E { A { #[wexel(rename(deserialize = "t"), skip_deserializing)] x: u8 } })"},
      {.name = "renamed by rule into a conflict",
       .source = R"(#[wexel(tag = "T")] enum E { #[wexel(rename_all = "UPPERCASE")] A { t: u8 } })",
       .errors =
           {"variant field name `T` conflicts with internal tag @ #[wexel(tag = \"T\")] enum E { "
            "#[wexel(rename_all = \"UPPERCASE\")] A { t: u8 } }"}},
      {.name = "tuple variants are not examined",
       .source = R"(#[wexel(tag = "0")] enum E { A(u8) })"},
      {.name = "adjacent tag and content equal",
       .source = R"(#[wexel(tag = "x", content = "x")] enum E { A })",
       .errors = {"enum tags `x` for type and content conflict with each other @ #[wexel(tag = "
                  "\"x\", content = \"x\")] enum E { A }"}},
  });
}

// Exactly one candidate field must remain. PhantomData never counts, whatever path leads to it.
// Under Serialize a field skipped when serializing drops out, so with a skipped and b plain the
// mark goes to index 1. Under Deserialize a field with a default drops out as well, which is why
// the same source passes under one derive and fails under the other.
TEST(Check, TransparentAndConversions) {
  // An empty tuple struct and a unit struct fail differently: S() has a field list without a
  // candidate, while S is refused for its shape. In the enum row the three conversion errors do
  // not stop the shape error, and the clash between from and try_from comes last because it is a
  // separate check, which also fires without transparent, as the final row shows.
  run({
      {.name = "value field with PhantomData",
       .source = R"(#[wexel(transparent)] struct S<T> { a: u8, p: PhantomData<T> })",
       .transparent = 0},
      {.name = "PhantomData by any path",
       .source = R"(#[wexel(transparent)] struct S<T>(std::marker::PhantomData<T>, u8);)",
       .transparent = 1},
      {.name = "two candidates: one error, nothing marked",
       .source = R"(#[wexel(transparent)] struct S(u8, u8);)",
       .errors = {"#[wexel(transparent)] requires struct to have at most one transparent field @ "
                  "#[wexel(transparent)] struct S(u8, u8);"}},
      {.name = "a defaulted field serializes transparently",
       .source =
           R"(#[wexel(transparent)] struct S { #[wexel(default)] a: u8, p: PhantomData<u8> })",
       .transparent = 0},
      {.name = "but is no candidate for deserializing",
       .source =
           R"(#[wexel(transparent)] struct S { #[wexel(default)] a: u8, p: PhantomData<u8> })",
       .derive = Derive::Deserialize,
       .errors =
           {"#[wexel(transparent)] requires at least one field that is neither skipped nor has a "
            "default @ "
            "#[wexel(transparent)] struct S { #[wexel(default)] a: u8, p: PhantomData<u8> }"}},
      {.name = "skipped when serializing",
       .source = R"(#[wexel(transparent)] struct S { #[wexel(skip_serializing)] a: u8, b: u8 })",
       .transparent = 1},
      {.name = "nothing left to serialize",
       .source = R"(#[wexel(transparent)] struct S(#[wexel(skip)] u8);)",
       .errors = {"#[wexel(transparent)] requires at least one field that is not skipped @ "
                  "#[wexel(transparent)] struct S(#[wexel(skip)] u8);"}},
      {.name = "an empty tuple struct has no candidate",
       .source = R"(#[wexel(transparent)] struct S();)",
       .errors = {"#[wexel(transparent)] requires at least one field that is not skipped @ "
                  "#[wexel(transparent)] struct S();"}},
      {.name = "conversions are reported, then the shape",
       .source = R"(#[wexel(transparent, from = "A", try_from = "B", into = "C")] enum E { A })",
       .errors =
           {"#[wexel(transparent)] is not allowed with #[wexel(from = \"...\")] @ "
            "#[wexel(transparent, from = \"A\", "
            "try_from = \"B\", into = \"C\")] enum E { A }",
            "#[wexel(transparent)] is not allowed with #[wexel(try_from = \"...\")] @ "
            "#[wexel(transparent, from = "
            "\"A\", try_from = \"B\", into = \"C\")] enum E { A }",
            "#[wexel(transparent)] is not allowed with #[wexel(into = \"...\")] @ "
            "#[wexel(transparent, from = \"A\", "
            "try_from = \"B\", into = \"C\")] enum E { A }",
            "#[wexel(transparent)] is not allowed on an enum @ #[wexel(transparent, from = \"A\", "
            "try_from = "
            "\"B\", into = \"C\")] enum E { A }",
            "#[wexel(from = \"...\")] and #[wexel(try_from = \"...\")] conflict with each other @ "
            "#[wexel(transparent, from = \"A\", try_from = \"B\", into = \"C\")] enum E { A }"}},
      {.name = "a unit struct",
       .source = R"(#[wexel(transparent)] struct S;)",
       .errors = {"#[wexel(transparent)] is not allowed on a unit struct @ #[wexel(transparent)] "
                  "struct S;"}},
      {.name = "from and try_from without transparent",
       .source = R"(#[wexel(from = "A", try_from = "B")] struct S;)",
       .errors =
           {"#[wexel(from = \"...\")] and #[wexel(try_from = \"...\")] conflict with each other @ "
            "#[wexel(from = \"A\", try_from = \"B\")] struct S;"}},
  });
}

// One enum breaks rules in all the groups of checks, so the ten expected errors record the
// sequence in which the groups run. Moving a check, or returning early after a failure, changes
// the vector and fails the test. Users see the errors in this order, so a new check needs a
// deliberate place in it.
TEST(Check, ChecksRunInTheirOrder) {
  // The field of type T carries both getter and flatten, and each is reported by its own check.
  // Variant A is marked other and is neither last nor a unit, but adds just the unit error. The
  // placeholder spares the messages about the whole item from repeating its two lines.
  run({{.name = "remote, getter, flatten, identifier, variant skip, tags, transparent, from",
        .source =
            R"(#[wexel(remote = "R<T>", tag = "x", content = "x", transparent, from = "A", try_from = "B")]
enum E<T> { #[wexel(other)] A(#[wexel(getter = "g", flatten)] T, u8), #[wexel(serialize_with = "f", skip_serializing)] B })",
        .errors = {
            "remove generic parameters from this path @ \"R<T>\"",
            "#[wexel(getter = \"...\")] is not allowed in an enum @ <item>",
            "#[wexel(flatten)] cannot be used on tuple structs @ #[wexel(getter = \"g\", flatten)] "
            "T",
            "#[wexel(other)] must be on a unit variant @ #[wexel(other)] A(#[wexel(getter = \"g\", "
            "flatten)] T, u8)",
            "variant `B` cannot have both #[wexel(serialize_with)] and #[wexel(skip_serializing)] "
            "@ "
            "#[wexel(serialize_with = \"f\", skip_serializing)] B",
            "enum tags `x` for type and content conflict with each other @ <item>",
            "#[wexel(transparent)] is not allowed with #[wexel(from = \"...\")] @ <item>",
            "#[wexel(transparent)] is not allowed with #[wexel(try_from = \"...\")] @ <item>",
            "#[wexel(transparent)] is not allowed on an enum @ <item>",
            "#[wexel(from = \"...\")] and #[wexel(try_from = \"...\")] conflict with each other @ "
            "<item>",
        }}});
}

// The other messages build on these two forms: a named field appears in backquotes and a tuple
// field as a hash with its position, counted from 0, so #1 is the second field. The variant skip
// errors above show both, as field `x` and field #0.
TEST(Check, MemberMessage) {
  EXPECT_EQ(internals::check::member_message(ast::Member{syntax::Ident{"x", false, {}}}), "`x`");
  // The explicit size_t picks the positional alternative of the member.
  EXPECT_EQ(internals::check::member_message(ast::Member{size_t{1}}), "#1");
}

}  // namespace
