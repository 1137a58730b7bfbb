// Deserialize bodies of internally tagged, adjacently tagged and untagged enums, and of
// tagged enums with untagged variants, on printed output: each case names pieces of Rust
// that must (or must not) occur in the expansion of one item. A last test checks the spans
// of the calls that can fail to type-check for one field or variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace wexel::test;

// Each case stands alone: one Rust item, the pieces its expansion must hold and, where listed,
// pieces that would show a wrong path was taken. Indexes count the variants that are read, not
// those declared: in the case with r#type, B and C, B is skipped, so "T" maps to 0u32, "C" to
// 1u32, VARIANTS is ["T", "C"] and "2u32 =>" is unwanted. Key lookup, name list and match arms
// have to share this numbering, or a tag would build another variant. With every variant skipped,
// COUNT is 0u32 and the match keeps only its catch-all arm.
const PiecesCase kCases[] = {
    // ---- Internally tagged ----
    {.name = "internally tagged variant styles",
     .input = "#[wexel(tag = \"type\")] enum E { A, B(Inner), C { x: u8 } }",
     .wanted =
         {"fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { \"A\" "
          "=> _wexel::__private::Some(0u32), \"B\" => _wexel::__private::Some(1u32), \"C\" "
          "=> _wexel::__private::Some(2u32), _ => _wexel::__private::None, } } const COUNT: "
          "u32 = 3u32;",
          "type __Field = _wexel::__private::de::Variant<__Variants>;",
          "const VARIANTS: &'static [&'static str] = &[\"A\", \"B\", \"C\"];",
          "let __tagged = try!(_wexel::Deserializer::deserialize_any(__deserializer, "
          "_wexel::__private::de::TaggedContentVisitor::<__Field>::new(\"type\", "
          "\"internally tagged enum E\")));",
          "match __tagged.tag.0 { 0u32 => { "
          "try!(_wexel::Deserializer::deserialize_any("
          "_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content), "
          "_wexel::__private::de::InternallyTaggedUnitVisitor::new(\"E\", \"A\"))); "
          "_wexel::__private::Ok(E::A) }",
          "1u32 => _wexel::__private::Result::map(<Inner as "
          "_wexel::Deserialize>::deserialize("
          "_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content)), "
          "E::B),",
          "_wexel::Deserializer::deserialize_any("
          "_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content), "
          "_wexel::__private::de::StructVisitor(__Visitor { marker: "
          "_wexel::__private::PhantomData::<E>, lifetime: _wexel::__private::PhantomData, }))",
          "_ => _wexel::__private::de::unknown_variant_index(),",
          // A struct variant of an internally tagged enum may still come as a sequence
          // (1) as well as a map (2).
          "const EXPECTING: &'static str = \"struct variant E::C\";", "const FORMS: u8 = 3u8;"},
     .unwanted = {"deserialize_enum", "EnumAccess", "enum __Field"}},
    {.name = "internally tagged skipped newtype field reads a unit",
     .input = "#[wexel(tag = \"t\")] enum E { V(#[wexel(skip_deserializing)] u8) }",
     .wanted = {"_wexel::__private::de::InternallyTaggedUnitVisitor::new(\"E\", \"V\")",
                "_wexel::__private::Ok(E::V(_wexel::__private::Default::default()))"}},
    {.name = "internally tagged variant with a custom function reads the rest",
     .input = "#[wexel(tag = \"t\")] enum E { #[wexel(deserialize_with = \"f\")] V { x: u8 } }",
     .wanted = {"0u32 => { _wexel::__private::Result::map(f("
                "_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content)"
                "), |__wrap: (u8)| E::V { x: __wrap }) }"},
     .unwanted = {"__DeserializeWith", "InternallyTaggedUnitVisitor"}},
    {.name = "internally tagged newtype field with a custom function",
     .input = "#[wexel(tag = \"t\")] enum E { V(#[wexel(deserialize_with = \"f\")] Inner) }",
     .wanted = {"let __value: _wexel::__private::Result<Inner, _> = f("
                "_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content)"
                "); _wexel::__private::Result::map(__value, E::V)"}},
    {.name = "internally tagged enum with every variant skipped",
     .input = "#[wexel(tag = \"t\")] enum E { #[wexel(skip_deserializing)] A }",
     .wanted = {"fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { _ "
                "=> _wexel::__private::None, } } const COUNT: u32 = 0u32;",
                "const VARIANTS: &'static [&'static str] = &[];",
                "match __tagged.tag.0 { _ => _wexel::__private::de::unknown_variant_index(), }"},
     .unwanted = {"0u32 =>"}},
    {.name = "internally tagged names: raw identifiers, renames and expecting",
     .input = "#[wexel(tag = \"kind\", expecting = \"a thing\")] enum E { "
              "#[wexel(rename = \"T\")] r#type, #[wexel(skip_deserializing)] B, C }",
     .wanted = {"TaggedContentVisitor::<__Field>::new(\"kind\", \"a thing\")",
                "InternallyTaggedUnitVisitor::new(\"E\", \"r#type\")",
                "_wexel::__private::Ok(E::r#type)", "&[\"T\", \"C\"];",
                "\"T\" => _wexel::__private::Some(0u32), \"C\" => _wexel::__private::Some(1u32),",
                "1u32 => { try!(_wexel::Deserializer::deserialize_any("
                "_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content), "
                "_wexel::__private::de::InternallyTaggedUnitVisitor::new(\"E\", \"C\"))); "
                "_wexel::__private::Ok(E::C) }"},
     .unwanted = {"internally tagged enum E", "\"B\"", "E::B", "2u32 =>"}},

    // ---- Adjacently tagged ----
    // The visitor's map and sequence forms are read by the runtime, through the seed; here
    // only what this item decides.
    {.name = "adjacently tagged seed and visitor",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { A, B(u8), C(u8, u8) }",
     .wanted =
         {"const VARIANTS: &'static [&'static str] = &[\"A\", \"B\", \"C\"];",
          "type __Field = _wexel::__private::de::Variant<__Variants>;",
          "struct __Seed<'de> { field: __Field, marker: _wexel::__private::PhantomData<E>, "
          "lifetime: _wexel::__private::PhantomData<&'de ()>, }",
          "impl<'de> _wexel::de::DeserializeSeed<'de> for __Seed<'de> { type Value = E; fn "
          "deserialize<__D>(self, __deserializer: __D) -> _wexel::__private::Result<Self::Value, "
          "__D::Error> where __D: _wexel::Deserializer<'de>, { match self.field.0 {",
          "0u32 => _wexel::__private::de::read_unit_variant(__deserializer, \"E\", \"A\", E::A),",
          "1u32 => _wexel::__private::Result::map(<u8 as "
          "_wexel::Deserialize>::deserialize(__deserializer), E::B),",
          "_wexel::Deserializer::deserialize_tuple(__deserializer, 2usize, __Visitor {",
          "impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de> { type Value = E;",
          "write_str(__formatter, \"adjacently tagged enum E\")",
          // Other keys are skipped with their values (`false`: unknown keys are not denied).
          "fn visit_map<__A>(self, __map: __A) -> _wexel::__private::Result<Self::Value, "
          "__A::Error> where __A: _wexel::de::MapAccess<'de>, { "
          "_wexel::__private::de::visit_adjacent_map(__map, \"t\", \"c\", false, |__field| "
          "__Seed { field: __field, marker: _wexel::__private::PhantomData, lifetime: "
          "_wexel::__private::PhantomData, },",
          // Only the tag: units are built, newtypes ask their type, the rest is missing.
          "|__field| match __field.0 { 0u32 => _wexel::__private::Ok(E::A), 1u32 => "
          "_wexel::__private::de::missing_field(\"c\").map(E::B), _ => "
          "_wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(\"c\")) }",
          "fn visit_seq<__A>(self, __seq: __A) -> _wexel::__private::Result<Self::Value, "
          "__A::Error> where __A: _wexel::de::SeqAccess<'de>, { "
          "_wexel::__private::de::visit_adjacent_seq(__seq, &self, |__field| __Seed {",
          "_wexel::Deserializer::deserialize_struct(__deserializer, \"E\", FIELDS, __Visitor { "
          "marker: _wexel::__private::PhantomData::<E>, lifetime: _wexel::__private::PhantomData, "
          "},)"},
     .unwanted = {"TagOrContentFieldVisitor {", "deserialize_enum", "enum __Field"}},
    {.name = "adjacently tagged with deny_unknown_fields",
     .input = "#[wexel(tag = \"t\", content = \"c\", deny_unknown_fields)] enum E { A }",
     .wanted = {"_wexel::__private::de::visit_adjacent_map(__map, \"t\", \"c\", true, |__field| "
                "__Seed {"},
     .unwanted = {"__rk", "TagContentOtherField", "IgnoredAny", "\"c\", false,"}},
    {.name = "adjacently tagged units only need no catch-all",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { A, B }",
     // Every index has a unit; only an index out of range is left, as for the seed.
     .wanted = {"|__field| match __field.0 { 0u32 => _wexel::__private::Ok(E::A), 1u32 => "
                "_wexel::__private::Ok(E::B), _ => _wexel::__private::de::unknown_variant_index(), "
                "}"},
     .unwanted = {"_ => _wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(",
                  "missing_field"}},
    {.name = "adjacently tagged struct and custom variants always need content",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { S { x: u8 }, "
              "#[wexel(deserialize_with = \"f\")] N(u8) }",
     .wanted = {"|__field| _wexel::__private::Err(<__A::Error as "
                "_wexel::de::Error>::missing_field(\"c\"))",
                "1u32 => { _wexel::__private::Result::map(f(__deserializer), "
                "|__wrap: (u8)| E::N(__wrap)) }",
                "const EXPECTING: &'static str = \"struct variant E::S\";"},
     .unwanted = {"match __field.0 {", "missing_field(\"c\").map"}},
    {.name = "adjacently tagged skipped newtype field: the written unit style without content",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { V(#[wexel(skip)] u8) }",
     .wanted = {"|__field| match __field.0 { 0u32 => "
                "_wexel::__private::Ok(E::V(_wexel::__private::Default::default())),",
                "_wexel::__private::Ok(()) => "
                "_wexel::__private::Ok(E::V(_wexel::__private::Default::default())),"}},
    {.name = "adjacently tagged enum with every variant skipped",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { #[wexel(skip)] A }",
     .wanted = {"match self.field.0 { _ => _wexel::__private::de::unknown_variant_index(), }",
                "fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { _ "
                "=> _wexel::__private::None, } } const COUNT: u32 = 0u32;",
                "|__field| _wexel::__private::Err(<__A::Error as "
                "_wexel::de::Error>::missing_field(\"c\"))"},
     .unwanted = {"__ret = try!(match", "0u32 =>", "E::A"}},
    {.name = "adjacently tagged names and generics",
     .input = "#[wexel(tag = \"type\", content = \"value\", rename = \"F\", expecting = \"x\")] "
              "enum E<'a, T> { A(&'a str), B(T) }",
     .wanted = {"struct __Seed<'de: 'a, 'a, T> where T: _wexel::Deserialize<'de> { field: "
                "__Field, marker: _wexel::__private::PhantomData<E<'a, T>>, lifetime: "
                "_wexel::__private::PhantomData<&'de ()>, }",
                "for __Seed<'de, 'a, T> where T: _wexel::Deserialize<'de> { type Value = E<'a, "
                "T>;",
                "const FIELDS: &'static [&'static str] = &[\"type\", \"value\"];",
                "deserialize_struct(__deserializer, \"F\", FIELDS,",
                "write_str(__formatter, \"x\")", "missing_field(\"value\")"},
     .unwanted = {"adjacently tagged enum"}},

    // ---- Untagged ----
    {.name = "untagged trials in declaration order",
     .input = "#[wexel(untagged)] enum E { A, B(u8), C(u8, u8), D { x: u8 } }",
     .wanted =
         {"let __content = try!(<_wexel::__private::de::Content as "
          "_wexel::Deserialize>::deserialize(__deserializer)); let mut __reasons = "
          "_wexel::__private::de::UntaggedReasons::<__D::Error>::new(); let __content_de = "
          "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content); match "
          "_wexel::__private::de::read_unit_variant(__content_de, \"E\", \"A\", E::A) { "
          "_wexel::__private::Ok(__ok) => return "
          "_wexel::__private::Ok(__ok), _wexel::__private::Err(__err) => __reasons.push(\"A\", "
          "__err), } match _wexel::__private::Result::map(<u8 as "
          "_wexel::Deserialize>::deserialize(__content_de), E::B) { _wexel::__private::Ok(__ok) => "
          "return _wexel::__private::Ok(__ok), _wexel::__private::Err(__err) => "
          "__reasons.push(\"B\", __err), } match {",
          "_wexel::Deserializer::deserialize_tuple(__content_de, 2usize, __Visitor {",
          "_wexel::Deserializer::deserialize_any(__content_de, "
          "_wexel::__private::de::StructVisitor(__Visitor {",
          // Each failed trial's error is kept; they are the reasons of the last error.
          "_wexel::__private::Err(__err) => __reasons.push(\"D\", __err),",
          "_wexel::__private::Err(__reasons.error(\"data did not match any variant of "
          "untagged enum E\"))"},
     .unwanted = {"VARIANTS", "TaggedContentVisitor", "deserialize_enum",
                  "ContentRefDeserializer::<__D::Error>::new(&__content),"}},
    {.name = "untagged struct variant has no sequence form",
     .input = "#[wexel(untagged)] enum E { D { x: u8 } }",
     // Forms: a map (2) only, no sequence (1).
     .wanted = {"const FORMS: u8 = 2u8;"},
     .unwanted = {"visit_seq", "const FORMS: u8 = 3u8;"}},
    {.name = "untagged skipped variants and fields",
     .input = "#[wexel(untagged)] enum E { #[wexel(skip_deserializing)] A(u8), "
              "B(#[wexel(skip_deserializing)] u16) }",
     .wanted = {"UntaggedUnitVisitor::new(\"E\", \"B\")",
                "_wexel::__private::Ok(()) => "
                "_wexel::__private::Ok(E::B(_wexel::__private::Default::default())),"},
     .unwanted = {"E::A", "<u8 as"}},
    {.name = "untagged custom functions on variants and fields",
     .input = "#[wexel(untagged)] enum E { #[wexel(deserialize_with = \"f\")] V(u8, u16), "
              "N(#[wexel(deserialize_with = \"g\")] u8), #[wexel(with = \"h\")] U }",
     .wanted = {"_wexel::__private::Result::map(f(__content_de), |__wrap: (u8, u16)| "
                "E::V(__wrap.0, __wrap.1))",
                "let __value: _wexel::__private::Result<u8, _> = g(__content_de); "
                "_wexel::__private::Result::map(__value, E::N)",
                "_wexel::__private::Result::map(h::deserialize(__content_de), |__wrap: ()| E::U)"},
     .unwanted = {"__DeserializeWith"}},
    {.name = "untagged expecting replaces the error text",
     .input = "#[wexel(untagged, expecting = \"nothing fits\")] enum E { A }",
     .wanted = {"_wexel::__private::Err(__reasons.error(\"nothing fits\"))"},
     .unwanted = {"data did not match"}},
    {.name = "untagged enum without variants reads the content and fails",
     .input = "#[wexel(untagged)] enum Empty {}",
     .wanted = {"{ let __content = try!(<_wexel::__private::de::Content as "
                "_wexel::Deserialize>::deserialize(__deserializer)); let mut __reasons = "
                "_wexel::__private::de::UntaggedReasons::<__D::Error>::new(); let __content_de = "
                "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content); "
                "_wexel::__private::Err(__reasons.error(\"data did not match any "
                "variant of untagged enum Empty\")) }"},
     .unwanted = {"__reasons.push"}},
    // ---- Untagged variants of tagged enums ----
    {.name = "externally tagged enum with untagged variants buffers once",
     .input = "enum E { A, #[wexel(untagged)] B(u8), #[wexel(untagged)] C }",
     .wanted =
         {"let __content = try!(<_wexel::__private::de::Content as "
          "_wexel::Deserialize>::deserialize(__deserializer)); let mut __reasons = "
          "_wexel::__private::de::UntaggedReasons::<__D::Error>::new(); let __tagged = || -> "
          "_wexel::__private::Result<E, __D::Error> { let __deserializer = "
          "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);",
          "const VARIANTS: &'static [&'static str] = &[\"A\"]; "
          "_wexel::Deserializer::deserialize_enum(__deserializer, \"E\", VARIANTS,",
          // The tagged attempt's error is the first reason.
          "match __tagged() { _wexel::__private::Ok(__ok) => return _wexel::__private::Ok(__ok), "
          "_wexel::__private::Err(__err) => __reasons.push(\"externally tagged variants\", "
          "__err), } let __content_de = "
          "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content); match "
          "_wexel::__private::Result::map(<u8 as "
          "_wexel::Deserialize>::deserialize(__content_de), E::B) { _wexel::__private::Ok(__ok) "
          "=> return _wexel::__private::Ok(__ok), _wexel::__private::Err(__err) => "
          "__reasons.push(\"B\", __err), }",
          "_wexel::__private::de::read_unit_variant(__content_de, \"E\", \"C\", E::C)",
          "_wexel::__private::Err(__reasons.error(\"data did not match any variant of "
          "enum E\"))"},
     .unwanted = {"Variant(1u32", "\"B\" =>", "untagged enum E"}},
    {.name = "internally tagged enum with an untagged variant",
     .input = "#[wexel(tag = \"t\")] enum E { A, #[wexel(untagged)] B(u8, u8) }",
     .wanted = {"let __deserializer = "
                "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);",
                "TaggedContentVisitor::<__Field>::new(\"t\", \"internally tagged enum E\")",
                "let __content_de = "
                "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);",
                "_wexel::Deserializer::deserialize_tuple(__content_de, 2usize,"}},
    {.name = "adjacently tagged enum with an untagged variant",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { A(u8), #[wexel(untagged)] B }",
     .wanted = {"let __deserializer = "
                "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);",
                "const FIELDS: &'static [&'static str] = &[\"t\", \"c\"];",
                "_wexel::__private::de::read_unit_variant(__content_de, \"E\", \"B\", E::B)"},
     .unwanted = {"1u32 =>"}},
    {.name = "no tagged attempt when every tagged variant is skipped",
     .input = "enum E { #[wexel(skip_deserializing)] A, #[wexel(untagged)] B(u8) }",
     .wanted = {"let __content = try!(<_wexel::__private::de::Content as "
                "_wexel::Deserialize>::deserialize(__deserializer)); let mut __reasons = "
                "_wexel::__private::de::UntaggedReasons::<__D::Error>::new(); let __content_de = "
                "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content); "
                "match _wexel::__private::Result::map(<u8 as"},
     .unwanted = {"__tagged", "deserialize_enum"}},
    {.name = "untagged variants and expecting",
     .input = "#[wexel(expecting = \"nothing fits\")] enum E { A, #[wexel(untagged)] B(u8) }",
     .wanted = {"_wexel::__private::Err(__reasons.error(\"nothing fits\"))"},
     .unwanted = {"data did not match"}},
    {.name = "an untagged enum reads untagged variants as before",
     .input = "#[wexel(untagged)] enum E { #[wexel(untagged)] A(u8) }",
     .wanted = {"data did not match any variant of untagged enum E"},
     .unwanted = {"__tagged"}},
    {.name = "tagged enums without untagged variants buffer nothing more",
     .input = "enum E { A, B(u8) }",
     .wanted = {"_wexel::Deserializer::deserialize_enum(__deserializer, \"E\", VARIANTS,"},
     .unwanted = {"Content", "__tagged", "data did not match"}},
};

// The cases differ in how the input is held. An internally tagged match runs a single arm, so that
// arm may consume __tagged.content. Untagged variants are tried one after another, so the input is
// read once into __content and each trial only borrows it through ContentRefDeserializer; handing
// the content over by value would leave nothing for the second trial. A tagged enum with untagged
// variants borrows it for the tagged attempt too, as that attempt can fail and the untagged trials
// must still see the whole input. Without untagged variants such an enum must not mention Content.
class DeEnumTagged : public testing::TestWithParam<PiecesCase> {};

// A piece that joins several statements also fixes their order: for the untagged enum, the trial
// of A comes before the trial of B in one string. Unwanted pieces settle what a match alone leaves
// open. An untagged struct variant wants FORMS 2u8, a map only, and rejects 3u8, which is 1 for a
// sequence plus 2 for a map. For adjacently tagged enums without content, the fallback match ends
// in unknown_variant_index when all variants are units, ends in missing_field when some need
// content, and is no match at all when all of them do.
TEST_P(DeEnumTagged, ContainPieces) { expect_deserialize_pieces(GetParam()); }

// Google Test accepts only letters, digits and underscores in a parameter name and wants each name
// once per suite. The case names are sentences with spaces and colons, so they go through
// test_name first. A new case therefore needs a name that stays different from the others after
// that conversion, not just one that differs in its punctuation. The suite name has to be the
// fixture's, since that is what ties these values to the TEST_P above; without this instantiation
// the table would not be run.
INSTANTIATE_TEST_SUITE_P(Cases, DeEnumTagged, testing::ValuesIn(kCases),
                         [](const auto& info) { return test_name(info.param.name); });

// Calls that can fail to type-check for one field or variant carry the span of its first
// token, so that the compiler points there: the newtype read of untagged and internally
// tagged newtype variants, and the missing-content fallback of adjacently tagged newtypes.
TEST(DeEnumTaggedSpans, CallsCarryTheFieldOrVariantSpan) {
  // A case picks one token of the input by text and position, then states how many identifiers
  // with a given text in the expansion must carry exactly that token's span. Printed output cannot
  // show this, because two expansions that differ only in their spans print the same, so the
  // pieces table above would accept both.
  struct SpanCase {
    // Most inputs put a doc attribute in front of the field or variant. It makes the first token a
    // # instead of the type or the name, so a call that took its span from u8 or Wide would no
    // longer match. Without the attribute both choices would give the same span and the case could
    // not tell them apart.
    const char* input;
    // The token (by text) whose span the call carries, and its occurrence among equal texts.
    const char* anchor;
    // Counted from zero in the order in which the matches are found. In the first input, # number
    // 0 opens the container's wexel attribute and # number 1 opens the doc attribute of the field,
    // so 1 selects the field's first token. Wide occurs once in its input, hence index 0 there.
    size_t anchor_index;
    // One identifier only, not a path. The read of a newtype field has the form <u8 as
    // _wexel::Deserialize>::deserialize(...), so its trait name and its method name are checked by
    // two cases over the same input. An error can be reported at either of them, and one carrying
    // the right span says nothing about the other.
    const char* ident;   // an identifier of the call
    // An exact count, not a minimum. With 1, the call must carry the span and no second identifier
    // of the same text may carry it. Equal identifiers with other spans do not count: the impl
    // header also names Deserialize, yet the expected number stays 1.
    size_t occurrences;  // how many such identifiers carry the anchor's span
  };
  // The first three cases cover the read of a newtype field, untagged and internally tagged, which
  // must point at the field. The last two cover the fallback of an adjacently tagged newtype when
  // the content is absent, which must point at the variant instead. For plain Wide(u8) the
  // variant's first token is its name; once a doc attribute stands before it, the first token
  // moves to the # of that attribute, number 1 after the container's own.
  const SpanCase cases[] = {
      {"#[wexel(untagged)] enum E { A(#[doc = \"x\"] u8) }", "#", 1, "Deserialize", 1},
      {"#[wexel(untagged)] enum E { A(#[doc = \"x\"] u8) }", "#", 1, "deserialize", 1},
      {"#[wexel(tag = \"t\")] enum E { A(#[doc = \"x\"] Inner) }", "#", 1, "Deserialize", 1},
      {"#[wexel(tag = \"t\", content = \"c\")] enum E { Wide(u8) }", "Wide", 0, "missing_field", 1},
      {"#[wexel(tag = \"t\", content = \"c\")] enum E { #[doc = \"x\"] Wide(u8) }", "#", 1,
       "missing_field", 1},
  };
  // All cases run within one test, so no case name appears in the report. The messages print the
  // input instead, and the count check adds the identifier, because the first two cases have the
  // same input and differ only there.
  for (const SpanCase& c : cases) {
    // Spans are compared for equality further down, so the anchor search and the expansion have to
    // work on this same stream. The tokens also need spans that tell them apart: if all of them
    // shared one, each Deserialize in the output would match the anchor and the count would mean
    // nothing.
    const TokenStream input = lex_spanned(c.input);
    // Gathers the spans of all tokens that have the anchor's text. The second # lies inside the
    // enum's braces, and in the first three cases inside the variant's parentheses as well, so
    // index 1 can exist only when the search also goes into groups. The lambda holds c by
    // reference, which is fine because it is used up within this iteration.
    const std::vector<Span> anchors = spans_where(input, [&](const TokenTree& t) {
      // A # is punctuation while Wide is an identifier, so the two need different checks. Only the
      // first character decides: an anchor starting with # stands for that single character, and
      // any other anchor is looked up as an identifier. An anchor made of another punctuation mark
      // would need a branch of its own here.
      return c.anchor[0] == '#' ? t.is_punct('#') : t.is_ident(c.anchor);
    });
    // The subscript on the next line is unchecked, so the list has to be longer than the index:
    // index 1 needs at least two matches. A failed ASSERT leaves the whole test function, so the
    // cases after this one do not run. That fits a broken table entry, which has no anchor to
    // compare with.
    ASSERT_GT(anchors.size(), c.anchor_index) << c.input;
    // This is the place the compiler should underline when the generated call does not type-check:
    // for the field with a doc attribute, the # in front of it and not the u8 that follows.
    const Span anchor = anchors[c.anchor_index];
    // Expands the same tokens and keeps the identifiers that match in both text and span. Text
    // alone would also count the Deserialize of the impl header; the span alone would also count
    // other tokens placed at the same spot. Each entry of the result equals the anchor, so only
    // the number of entries tells anything.
    const std::vector<Span> found =
        spans_where(wexel::derive_deserialize(input),
                    [&](const TokenTree& t) { return t.is_ident(c.ident) && t.span == anchor; });
    // Zero means the call lost its span, so a type error would be shown somewhere other than at
    // the field or variant. Two or more means that further identifiers of that text were given it.
    // As an EXPECT it lets the loop go on, so one run reports each case with a wrong count.
    EXPECT_EQ(found.size(), c.occurrences) << c.input << " " << c.ident;
  }
}

}  // namespace
