// Deserialize bodies on printed output: unit, tuple, newtype and named structs, identifiers,
// custom function wrappers and externally tagged enums. Each case names pieces of Rust that
// must (or must not) occur in the expansion of one item.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "internals/respan.h"
#include "syntax/quote.h"

namespace {

using namespace wexel::test;

// Positions count deserialized fields alone. In `struct T(u8, #[wexel(skip)] u8, u16)` the `u16`
// is element 1 of 2, fills `__slots.1` and arrives as `__v1`, while the skipped one is built from
// Default; that is why `2usize` is unwanted there. The last argument of a read is a sum of flags:
// 1 for a tuple element, 3 = 1 + 2 for a plain named field, 5 = 1 + 4 for one read through a
// function. When two fields claim a name, the first keeps it and the later one gets no arm for it.
const PiecesCase kCases[] = {
    // ---- Unit, tuple and newtype structs ----
    {.name = "unit struct",
     .input = "#[wexel(rename = \"V\")] struct U;",
     .wanted =
         {"struct __Visitor; impl<'de> _wexel::de::Visitor<'de> for __Visitor { type Value = U;",
          "_wexel::__private::Formatter::write_str(__formatter, \"unit struct U\")",
          "#[inline] fn visit_unit<__E>(self) -> _wexel::__private::Result<Self::Value, __E> "
          "where __E: _wexel::de::Error, { _wexel::__private::Ok(U) }",
          "_wexel::Deserializer::deserialize_unit_struct(__deserializer, \"V\", __Visitor)"}},
    {.name = "tuple struct",
     .input = "struct P(i32, i32);",
     .wanted =
         {"struct __Visitor<'de> { marker: _wexel::__private::PhantomData<P>, lifetime: "
          "_wexel::__private::PhantomData<&'de ()>, }",
          "impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de>",
          "write_str(__formatter, \"tuple struct P\")",
          // Each element is read by a statement of its own, in order, into its slot; the value
          // is built from the slots in one match.
          "let mut __slots: (_wexel::__private::Option<i32>, _wexel::__private::Option<i32>,) = "
          "(_wexel::__private::None, _wexel::__private::None,);",
          "try!(_wexel::__private::de::read::<_, i32>(_wexel::__private::de::SeqElement(&mut "
          "__seq, 0usize, \"tuple struct P with 2 elements\"), &mut __slots.0, \"0\", 1u8)); "
          "try!(_wexel::__private::de::read::<_, i32>(_wexel::__private::de::SeqElement(&mut "
          "__seq, 1usize, \"tuple struct P with 2 elements\"), &mut __slots.1, \"1\", 1u8));",
          "match __slots { (_wexel::__private::Some(__v0), _wexel::__private::Some(__v1),) => "
          "_wexel::__private::Ok(P(__v0, __v1)), _ => _wexel::__private::de::unfilled_slot(), }",
          "_wexel::Deserializer::deserialize_tuple_struct(__deserializer, \"P\", 2usize, "
          "__Visitor { marker: _wexel::__private::PhantomData::<P>, lifetime: "
          "_wexel::__private::PhantomData, })"},
     .unwanted = {"visit_newtype_struct", "visit_map"}},
    {.name = "skipped elements do not count",
     .input = "struct T(u8, #[wexel(skip)] u8, u16);",
     .wanted =
         {"SeqElement(&mut __seq, 1usize, \"tuple struct T with 2 elements\"), &mut __slots.1,",
          "_wexel::__private::Ok(T(__v0, _wexel::__private::Default::default(), __v1))"},
     .unwanted = {"2usize"}},
    {.name = "one element",
     .input = "struct T(#[wexel(skip)] u8, u16, #[wexel(skip)] u8);",
     .wanted = {"SeqElement(&mut __seq, 0usize, \"tuple struct T with 1 element\")"}},
    {.name = "newtype struct",
     .input = "#[wexel(rename = \"M\")] struct N(String);",
     .wanted =
         {"#[inline] fn visit_newtype_struct<__E>(self, __e: __E) -> "
          "_wexel::__private::Result<Self::Value, __E::Error> where __E: "
          "_wexel::Deserializer<'de>, { let __field0: String = try!(<String as "
          "_wexel::Deserialize>::deserialize(__e)); _wexel::__private::Ok(N(__field0)) }",
          "fn visit_seq<__A>(self, mut __seq: __A)", "\"tuple struct N with 1 element\"",
          "_wexel::Deserializer::deserialize_newtype_struct(__deserializer, \"M\", __Visitor {"
          " marker: _wexel::__private::PhantomData::<N>, lifetime: "
          "_wexel::__private::PhantomData, })"}},
    {.name = "newtype struct with a custom function",
     .input = "struct N(#[wexel(deserialize_with = \"f\")] u8);",
     .wanted = {"let __field0: u8 = try!(f(__e));", "next_element::<__DeserializeWith<'de>>"}},
    {.name = "empty tuple struct",
     .input = "struct E();",
     .wanted = {"fn visit_seq<__A>(self, _: __A)", "\"E\", 0usize,", "_wexel::__private::Ok(E())"}},
    {.name = "all elements skipped",
     .input = "struct A(#[wexel(skip)] u8, #[wexel(skip)] u8);",
     .wanted = {"fn visit_seq<__A>(self, _: __A)",
                "_wexel::__private::Ok(A(_wexel::__private::Default::default(), "
                "_wexel::__private::Default::default()))"}},
    {.name = "expecting replaces both texts",
     .input = "#[wexel(expecting = \"a pair\")] struct P(u8, u8);",
     .wanted = {"write_str(__formatter, \"a pair\")", "SeqElement(&mut __seq, 0usize, \"a pair\")"},
     .unwanted = {"\"tuple struct P\""}},
    {.name = "container rename is the name, not the expecting text",
     .input = "#[wexel(rename = \"Q\")] struct P(u8, u8);",
     .wanted = {"\"Q\", 2usize,", "\"tuple struct P\""}},
    {.name = "element defaults",
     .input = "struct P(u8, #[wexel(default = \"d\")] u8, #[wexel(default)] u8);",
     .wanted = {"if _wexel::__private::Option::is_none(&__slots.1) { __slots.1 = "
                "_wexel::__private::Some({ let __value: u8 = d(); __value }); }",
                "if _wexel::__private::Option::is_none(&__slots.2) { __slots.2 = "
                "_wexel::__private::Some(_wexel::__private::Default::default()); }"},
     .unwanted = {"invalid_length(1usize", "invalid_length(2usize"}},
    {.name = "container default serves skipped elements only",
     .input = "#[wexel(default)] struct P { a: u8, #[wexel(skip)] b: u8 }",
     .wanted =
         {"let __default: Self::Value = _wexel::__private::Default::default();",
          "_wexel::__private::Ok(P { a: __v0, b: __default.b })",
          "const LENGTH: &'static str = \"struct P with 1 element\"; const COUNT: u32 = 1u32;",
          "0u32 => _wexel::__private::de::read::<_, u8>(__source, __s0, \"a\", 1u8),",
          "b: __default.b"}},
    {.name = "container default function",
     .input = "#[wexel(default = \"make\")] struct P { a: u8, #[wexel(skip)] b: u8 }",
     .wanted = {"let __default: Self::Value = make();",
                "_wexel::__private::Ok(P { a: __v0, b: __default.b })"}},
    {.name = "element with a custom function",
     .input = "struct P(#[wexel(deserialize_with = \"f\")] u8, u8);",
     .wanted =
         {"{ struct __DeserializeWith<'de> { value: u8, phantom: "
          "_wexel::__private::PhantomData<P>, lifetime: _wexel::__private::PhantomData<&'de "
          "()>, }",
          "impl<'de> _wexel::Deserialize<'de> for __DeserializeWith<'de>",
          "let __value: _wexel::__private::Result<u8, __D::Error> = f(__deserializer);",
          "_wexel::__private::Ok(__DeserializeWith { value: try!(__value), "
          "phantom: _wexel::__private::PhantomData, lifetime: _wexel::__private::PhantomData, "
          "})",
          "__slots.0 = _wexel::__private::Option::map(try!(_wexel::de::SeqAccess::next_element::<"
          "__DeserializeWith<'de>>(&mut __seq)), |__wrap| __wrap.value);"}},
    {.name = "generic visitor",
     .input = "struct G<'a, T: Clone>(&'a str, T);",
     .wanted = {"struct __Visitor<'de: 'a, 'a, T: Clone> where T: _wexel::Deserialize<'de> { "
                "marker: _wexel::__private::PhantomData<G<'a, T>>,",
                "impl<'de: 'a, 'a, T: Clone> _wexel::de::Visitor<'de> for __Visitor<'de, 'a, T> "
                "where T: _wexel::Deserialize<'de>",
                "type Value = G<'a, T>;", "marker: _wexel::__private::PhantomData::<G<'a, T>>,"}},
    {.name = "remote with getters builds the local copy",
     .input =
         "#[wexel(remote = \"ext::P\")] struct PDef { #[wexel(getter = \"ext::P::a\")] a: u8 }",
     .wanted = {"_wexel::__private::Ok(_wexel::__private::Into::<ext::P>::into(PDef { a: __v0 "
                "}))",
                "type Value = ext::P;", "\"struct P\""}},

    // ---- Named fields ----
    {.name = "named struct",
     .input = "struct S { a: u8, b: u8 }",
     .wanted =
         {"const FIELDS: &'static [&'static str] = &[\"a\", \"b\"];",
          // Keys are identified by a generated match from every accepted name to its index.
          "#[inline] fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { "
          "\"a\" => _wexel::__private::Some(0u32), \"b\" => _wexel::__private::Some(1u32), _ => "
          "_wexel::__private::None, } }",
          // The loops are the runtime's, over the constants of the struct; the struct says how
          // each field is read and how the value is built. Forms: a sequence (1) and a map (2).
          "impl<'de> _wexel::__private::de::StructFields<'de> for __Visitor<'de> { type Value = S; "
          "type Slots = (_wexel::__private::Option<u8>, _wexel::__private::Option<u8>,); "
          "const EXPECTING: &'static str = \"struct S\"; "
          "const LENGTH: &'static str = \"struct S with 2 elements\"; const COUNT: u32 = 2u32; "
          "const DENIED: _wexel::__private::Option<&'static [&'static str]> = "
          "_wexel::__private::None; const FORMS: u8 = 3u8;",
          "#[inline] fn empty() -> Self::Slots { (_wexel::__private::None, "
          "_wexel::__private::None,) }",
          // Flags: a short sequence is an error (1), a field left out is read as absent (2).
          // `read` destructures the slots and reads into the field's binding.
          "let (__s0, __s1,) = __slots; match __index { 0u32 => "
          "_wexel::__private::de::read::<_, u8>(__source, __s0, \"a\", 3u8), 1u32 => "
          "_wexel::__private::de::read::<_, u8>(__source, __s1, \"b\", 3u8), _ => "
          "_wexel::__private::Ok(()), }",
          "fn finish<__E>(__slots: Self::Slots) -> _wexel::__private::Result<Self::Value, __E> "
          "where __E: _wexel::de::Error, { match __slots { (_wexel::__private::Some(__v0), "
          "_wexel::__private::Some(__v1),) => _wexel::__private::Ok(S { a: __v0, b: __v1 }), _ "
          "=> _wexel::__private::de::unfilled_slot(), } }",
          "_wexel::Deserializer::deserialize_struct(__deserializer, \"S\", FIELDS, "
          "_wexel::__private::de::StructVisitor(__Visitor {"},
     .unwanted = {"enum __Field", "__FieldVisitor", "deserialize_identifier", "try!",
                  "_wexel::de::Visitor<'de> for", "fn visit_seq", "fn visit_map", "write_str"}},
    {.name = "deny_unknown_fields",
     .input = "#[wexel(deny_unknown_fields)] struct S { a: u8 }",
     .wanted = {"const DENIED: _wexel::__private::Option<&'static [&'static str]> = "
                "_wexel::__private::Some(FIELDS);"},
     .unwanted = {"const DENIED: _wexel::__private::Option<&'static [&'static str]> = "
                  "_wexel::__private::None;"}},
    {.name = "deny_unknown_fields accepts a tagged struct's tag by name and ignores its value",
     .input = "#[wexel(tag = \"type\", deny_unknown_fields)] struct S { a: u8 }",
     .wanted =
         {"const FIELDS: &'static [&'static str] = &[\"a\"];",
          "match __name { \"a\" => _wexel::__private::Some(0u32), \"type\" => "
          "_wexel::__private::Some(_wexel::__private::de::IGNORED_KEY), _ => "
          "_wexel::__private::None, }",
          "const COUNT: u32 = 1u32; const DENIED: _wexel::__private::Option<&'static [&'static "
          "str]> = _wexel::__private::Some(FIELDS);"}},
    {.name = "a tagged struct with every field skipped still reads its tag",
     .input = "#[wexel(tag = \"type\", deny_unknown_fields)] struct S { #[wexel(skip)] a: u8 }",
     .wanted = {"match __name { \"type\" => "
                "_wexel::__private::Some(_wexel::__private::de::IGNORED_KEY), _ => "
                "_wexel::__private::None, }",
                "const COUNT: u32 = 0u32; const DENIED: _wexel::__private::Option<&'static "
                "[&'static str]> = _wexel::__private::Some(FIELDS);"}},
    {.name = "a field named like the tag takes the key",
     .input = "#[wexel(tag = \"a\", deny_unknown_fields)] struct S { a: u8 }",
     .wanted = {"match __name { \"a\" => _wexel::__private::Some(0u32), _ => "
                "_wexel::__private::None, }"},
     .unwanted = {"IGNORED_KEY"}},
    {.name = "deny_unknown_fields with every field skipped",
     .input = "#[wexel(deny_unknown_fields)] struct S { #[wexel(skip)] a: u8 }",
     .wanted = {"const FIELDS: &'static [&'static str] = &[];",
                "match __name { _ => _wexel::__private::None, }",
                "const COUNT: u32 = 0u32; const DENIED: _wexel::__private::Option<&'static "
                "[&'static str]> = _wexel::__private::Some(FIELDS);",
                "type Slots = ();",
                "_wexel::__private::Ok(S { a: _wexel::__private::Default::default() })"}},
    {.name = "skipped field keeps its position",
     .input = "struct S { #[wexel(skip)] a: u8, b: u8 }",
     .wanted =
         {"const FIELDS: &'static [&'static str] = &[\"b\"];",
          "match __name { \"b\" => _wexel::__private::Some(0u32), _ => "
          "_wexel::__private::None, }",
          "const COUNT: u32 = 1u32; const DENIED: _wexel::__private::Option<&'static [&'static "
          "str]> = _wexel::__private::None;",
          "_wexel::__private::Ok(S { a: _wexel::__private::Default::default(), b: __v0 })"},
     .unwanted = {"_wexel::__private::Some(1u32)", "__slots.1", "\"a\""}},
    {.name = "aliases are accepted names, not FIELDS entries",
     .input = "struct S { #[wexel(alias = \"z\")] a: u8 }",
     .wanted = {"match __name { \"z\" => _wexel::__private::Some(0u32), \"a\" => "
                "_wexel::__private::Some(0u32), _ => _wexel::__private::None, }",
                "const FIELDS: &'static [&'static str] = &[\"a\"];"}},
    {.name = "a name two fields answer to belongs to the first",
     .input = "struct S { #[wexel(alias = \"b\")] a: u8, b: u8, #[wexel(alias = \"a\")] c: u8 }",
     .wanted = {"match __name { \"b\" => _wexel::__private::Some(0u32), \"a\" => "
                "_wexel::__private::Some(0u32), \"c\" => _wexel::__private::Some(2u32), _ => "
                "_wexel::__private::None, }"},
     .unwanted = {"\"b\" => _wexel::__private::Some(1u32)",
                  "\"a\" => _wexel::__private::Some(2u32)"}},
    {.name = "renamed fields",
     .input =
         "#[wexel(rename_all = \"camelCase\")] struct S { user_id: u8, #[wexel(rename = \"X\")] "
         "b: u8 }",
     .wanted = {"&[\"userId\", \"X\"];", "__s0, \"userId\"", "__s1, \"X\""}},
    {.name = "container and field defaults",
     .input = "#[wexel(default)] struct S { a: u8, #[wexel(default = \"f\")] b: u8 }",
     .wanted = {"let __default: Self::Value = _wexel::__private::Default::default();",
                "__slots.0 = _wexel::__private::Some(__default.a);",
                "__slots.1 = _wexel::__private::Some({ let __value: u8 = f(); __value });"}},
    {.name = "fields with custom functions",
     .input = "struct S { #[wexel(deserialize_with = \"f\")] a: u8, #[wexel(with = \"g\")] b: u8 }",
     .wanted =
         {"_wexel::__private::de::read_with::<_, __DeserializeWith<'de>, u8>(__source, "
          "__s0, \"a\", 5u8, |__wrap| __wrap.value)",
          // Each function's result bound to the field's type.
          "let __value: _wexel::__private::Result<u8, __D::Error> = f(__deserializer);",
          "let __value: _wexel::__private::Result<u8, __D::Error> = g::deserialize(__deserializer);",
          "value: try!(__value),",
          // A field read through a function is "missing field" when left out (4), whatever its
          // type.
          "__s1, \"b\", 5u8, |__wrap| __wrap.value"}},
    // The identifier's catch-all visitor methods and the collecting loop are template text,
    // which the golden expansion de_flatten_struct holds; here only what this item decides.
    // The map is read through the flattened-fields hook, from the struct's own input or from
    // the entries of a struct it is flattened into.
    {.name = "flattened field",
     .input = "struct F { a: u8, #[wexel(flatten)] b: Inner }",
     .wanted =
         {"enum __Field<'de> { __field0, __other(_wexel::__private::de::Content<'de>), }",
          "_wexel::de::Visitor::wexel_private_visit_flattened(self, "
          "_wexel::__private::de::FlatCollect::new(__map))",
          "fn wexel_private_visit_flattened<__A>(self, mut __map: __A) -> "
          "_wexel::__private::Result<Self::Value, __A::Error> where __A: "
          "_wexel::__private::de::FlatAccess<'de>, {",
          "__Field::__other(__name) => { "
          "try!(_wexel::__private::de::FlatAccess::other(&mut __map, __name)); }",
          "let __field1: Inner = "
          "try!(_wexel::de::Deserialize::deserialize("
          "_wexel::__private::de::FlatAccess::flattened(&mut __map)));",
          "try!(_wexel::__private::de::FlatAccess::finish(__map, false));",
          "_wexel::Deserializer::deserialize_map(__deserializer, __Visitor {",
          "_wexel::__private::Ok(F { a: __v0, b: __field1 })"},
     .unwanted = {"FIELDS", "visit_seq", "0u64 =>", "IgnoredAny", "unknown field", "__collect"}},
    // The entries nothing took are checked by the runtime, at the outermost struct.
    {.name = "flattening with deny_unknown_fields checks leftovers",
     .input = "#[wexel(deny_unknown_fields)] struct F { a: u8, #[wexel(flatten)] b: Inner }",
     .wanted = {"try!(_wexel::__private::de::FlatAccess::finish(__map, true));"},
     .unwanted = {"unknown field", "__collect"}},
    {.name = "flattened field with a custom function",
     .input = "struct F { #[wexel(flatten, deserialize_with = \"f\")] b: Inner }",
     .wanted = {"let __field0: Inner = "
                "try!(f(_wexel::__private::de::FlatAccess::flattened(&mut __map)));"}},

    // ---- Custom identifiers ----
    {.name = "field identifier enum",
     .input = "#[wexel(field_identifier)] enum K { A, #[wexel(rename = \"bee\")] B }",
     .wanted = {"const FIELDS: &'static [&'static str] = &[\"A\", \"bee\"];",
                "struct __FieldVisitor<'de> { marker: _wexel::__private::PhantomData<K>, lifetime: "
                "_wexel::__private::PhantomData<&'de ()>, }",
                "impl<'de> _wexel::de::Visitor<'de> for __FieldVisitor<'de> { type Value = K;",
                "write_str(__formatter, \"field identifier\")",
                "0u64 => _wexel::__private::Ok(K::A), 1u64 => _wexel::__private::Ok(K::B),",
                "\"field index 0 <= i < 2\"", "\"bee\" => _wexel::__private::Ok(K::B),",
                "unknown_field(__value, FIELDS)",
                "let __visitor = __FieldVisitor { marker: _wexel::__private::PhantomData::<K>, "
                "lifetime: _wexel::__private::PhantomData, }; "
                "_wexel::Deserializer::deserialize_identifier(__deserializer, __visitor)"},
     .unwanted = {"visit_borrowed_str", "enum __Field"}},
    {.name = "variant identifier enum",
     .input = "#[wexel(variant_identifier)] enum V { A }",
     .wanted = {"const VARIANTS: &'static [&'static str] = &[\"A\"];",
                "unknown_variant(__value, VARIANTS)", "\"variant index 0 <= i < 1\"",
                "write_str(__formatter, \"variant identifier\")"}},
    {.name = "field identifier with an other variant",
     .input = "#[wexel(field_identifier)] enum K { A, #[wexel(other)] Rest }",
     .wanted = {"0u64 => _wexel::__private::Ok(K::A), _ => _wexel::__private::Ok(K::Rest),",
                "_ => { _wexel::__private::Ok(K::Rest) }"},
     .unwanted = {"FIELDS", "from_utf8_lossy", "\"Rest\""}},
    {.name = "field identifier with a last newtype variant",
     .input = "#[wexel(field_identifier)] enum K { A, Other(String) }",
     .wanted = {"_ => _wexel::__private::Result::map(_wexel::Deserialize::deserialize("
                "_wexel::__private::de::IdentifierDeserializer::from(__value)), K::Other),",
                "fn visit_borrowed_str<__E>(self, __value: &'de str)",
                "_ => { _wexel::__private::Result::map(_wexel::Deserialize::deserialize("
                "_wexel::__private::de::IdentifierDeserializer::from(_wexel::__private::de::"
                "Borrowed(__value))), K::Other) }",
                "fn visit_borrowed_bytes<__E>(self, __value: &'de [u8])"},
     .unwanted = {"FIELDS", "from_utf8_lossy", "\"Other\""}},
    {.name = "custom identifier expecting",
     .input = "#[wexel(field_identifier, expecting = \"a key\")] enum K { A }",
     .wanted = {"write_str(__formatter, \"a key\")"},
     .unwanted = {"\"field identifier\""}},

    // ---- Externally tagged enums ----
    {.name = "externally tagged enum",
     .input = "enum E { A, B(u8), C(u8, u8), D { x: u8 } }",
     .wanted =
         {// The variant identifier is the runtime's Variant over a generated table of names.
          "struct __Variants; impl _wexel::__private::de::VariantTable for __Variants { "
          "#[inline] fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { "
          "\"A\" => _wexel::__private::Some(0u32), \"B\" => _wexel::__private::Some(1u32), "
          "\"C\" => _wexel::__private::Some(2u32), \"D\" => _wexel::__private::Some(3u32), _ => "
          "_wexel::__private::None, } } const COUNT: u32 = 4u32; const VARIANTS: &'static "
          "[&'static str] = VARIANTS; const OTHER: u32 = _wexel::__private::de::IGNORED_KEY; }",
          "type __Field = _wexel::__private::de::Variant<__Variants>;",
          "const VARIANTS: &'static [&'static str] = &[\"A\", \"B\", \"C\", \"D\"];",
          "write_str(__formatter, \"enum E\")",
          "fn visit_enum<__A>(self, __data: __A) -> _wexel::__private::Result<Self::Value, "
          "__A::Error> where __A: _wexel::de::EnumAccess<'de>,",
          "match try!(_wexel::de::EnumAccess::variant::<__Field>(__data)) {",
          "(_wexel::__private::de::Variant(0u32, _), __variant) => { "
          "try!(_wexel::de::VariantAccess::unit_variant(__variant)); "
          "_wexel::__private::Ok(E::A) }",
          "(_wexel::__private::de::Variant(1u32, _), __variant) => "
          "_wexel::__private::Result::map(_wexel::de::VariantAccess::newtype_variant::<u8>("
          "__variant), E::B),",
          "(_wexel::__private::de::Variant(2u32, _), __variant) => {",
          "write_str(__formatter, \"tuple variant E::C\")",
          "\"tuple variant E::C with 2 elements\"",
          "SeqElement(&mut __seq, 1usize, \"tuple variant E::C with 2 elements\")",
          "_wexel::de::VariantAccess::tuple_variant(__variant, 2usize, __Visitor {",
          "(_wexel::__private::de::Variant(3u32, _), __variant) => {",
          "const EXPECTING: &'static str = \"struct variant E::D\";",
          "_wexel::__private::Ok(E::D { x: __v0 })",
          "_wexel::de::VariantAccess::struct_variant(__variant, FIELDS, "
          "_wexel::__private::de::StructVisitor(__Visitor {",
          "_ => _wexel::__private::de::unknown_variant_index(),",
          "_wexel::Deserializer::deserialize_enum(__deserializer, \"E\", VARIANTS, __Visitor { "
          "marker: _wexel::__private::PhantomData::<E>, lifetime: "
          "_wexel::__private::PhantomData, },)"},
     .unwanted = {"enum __Field", "__FieldVisitor", "unknown_field(__value, VARIANTS)"}},
    {.name = "enum without variants",
     .input = "enum E {}",
     .wanted =
         {"_wexel::__private::Result::map(_wexel::de::EnumAccess::variant::<__Field>(__data), "
          "|_| _wexel::__private::de::unknown_variant_index())",
          "fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { _ => "
          "_wexel::__private::None, } } const COUNT: u32 = 0u32;",
          "const VARIANTS: &'static [&'static str] = &[];"}},
    {.name = "enum with every variant skipped",
     .input = "enum E { #[wexel(skip_deserializing)] A }",
     .wanted = {"|_| _wexel::__private::de::unknown_variant_index()",
                "fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { _ "
                "=> _wexel::__private::None, } } const COUNT: u32 = 0u32;"},
     .unwanted = {"\"A\"", "E::A", "Variant(0u32"}},
    {.name = "skipped variant leaves a gap",
     .input = "enum E { A, #[wexel(skip_deserializing)] B, C }",
     // The indices count the deserialized variants only: C takes 1, and B has no name, no
     // index and no arm.
     .wanted = {"fn key(__name: &str) -> _wexel::__private::Option<u32> { match __name { "
                "\"A\" => _wexel::__private::Some(0u32), \"C\" => _wexel::__private::Some(1u32), "
                "_ => _wexel::__private::None, } } const COUNT: u32 = 2u32;",
                "(_wexel::__private::de::Variant(1u32, _), __variant) => { "
                "try!(_wexel::de::VariantAccess::unit_variant(__variant)); "
                "_wexel::__private::Ok(E::C) }",
                "&[\"A\", \"C\"];"},
     .unwanted = {"\"B\"", "E::B", "Variant(2u32", "Some(2u32)"}},
    {.name = "other variant counts among deserialized variants",
     .input = "enum E { #[wexel(skip_deserializing)] A, B, #[wexel(other)] C }",
     .wanted = {"\"C\" => _wexel::__private::Some(1u32),", "const OTHER: u32 = 1u32;",
                "(_wexel::__private::de::Variant(1u32, _), __variant) => { "
                "try!(_wexel::de::VariantAccess::unit_variant(__variant)); "
                "_wexel::__private::Ok(E::C) }"},
     .unwanted = {"IGNORED_KEY", "Variant(2u32"}},
    {.name = "variant with a custom function",
     .input = "enum E { #[wexel(deserialize_with = \"f\")] V(u8, u16) }",
     .wanted = {"value: (u8, u16),",
                "_wexel::__private::Result::map(_wexel::de::VariantAccess::newtype_variant::<"
                "__DeserializeWith<'de>>(__variant), |__wrap| E::V(__wrap.value.0, "
                "__wrap.value.1))"}},
    {.name = "struct variant with a custom function",
     .input = "enum E { #[wexel(deserialize_with = \"f\")] V { x: u8 }, "
              "#[wexel(deserialize_with = \"g\")] W { x: u8, y: u8 } }",
     .wanted = {"value: (u8),", "|__wrap| E::V { x: __wrap.value }",
                "|__wrap| E::W { x: __wrap.value.0, y: __wrap.value.1 }"}},
    {.name = "unit variant with a custom function",
     .input = "enum E { #[wexel(deserialize_with = \"f\")] V }",
     .wanted = {"value: (),",
                "_wexel::__private::Result::map(_wexel::de::VariantAccess::newtype_variant::<"
                "__DeserializeWith<'de>>(__variant), |__wrap| E::V)"}},
    {.name = "newtype variant with a skipped field",
     .input = "enum E { V(#[wexel(skip_deserializing)] u8) }",
     .wanted = {"try!(_wexel::de::VariantAccess::unit_variant(__variant)); "
                "_wexel::__private::Ok(E::V(_wexel::__private::Default::default()))"}},
    {.name = "newtype variant field with a custom function",
     .input = "enum E { V(#[wexel(deserialize_with = \"f\")] u8) }",
     .wanted = {"_wexel::__private::Result::map(_wexel::de::VariantAccess::newtype_variant::<"
                "__DeserializeWith<'de>>(__variant), |__wrapper| E::V(__wrapper.value))"}},
    {.name = "enum rename and expecting",
     .input = "#[wexel(rename = \"F\", expecting = \"an E\")] enum E { A }",
     .wanted = {"\"F\", VARIANTS,", "write_str(__formatter, \"an E\")"},
     .unwanted = {"\"enum E\""}},
    {.name = "variant names and aliases",
     .input = "#[wexel(rename_all = \"snake_case\")] enum E { #[wexel(alias = \"x\")] OneTwo }",
     .wanted = {"&[\"one_two\"];",
                "match __name { \"x\" => _wexel::__private::Some(0u32), "
                "\"one_two\" => _wexel::__private::Some(0u32), _ => _wexel::__private::None, }"}},
    {.name = "flattened struct variant next to a tuple variant",
     .input = "enum E { A { #[wexel(flatten)] x: Inner }, B(u8, u8) }",
     .wanted =
         {"_wexel::de::VariantAccess::newtype_variant_seed(__variant, __Visitor {",
          "impl<'de> _wexel::de::DeserializeSeed<'de> for __Visitor<'de> { type Value = E; fn "
          "deserialize<__D>(self, __deserializer: __D) -> "
          "_wexel::__private::Result<Self::Value, __D::Error> where __D: "
          "_wexel::Deserializer<'de>, { _wexel::Deserializer::deserialize_map(__deserializer, "
          "self) } }",
          "_wexel::de::VariantAccess::tuple_variant(__variant, 2usize,",
          "type __Field = _wexel::__private::de::Variant<__Variants>;",
          "\"A\" => _wexel::__private::Some(0u32), \"B\" => _wexel::__private::Some(1u32),",
          "__other(_wexel::__private::de::Content<'de>)"},
     .unwanted = {"struct_variant"}},
    {.name = "static borrow reaches the seed impl",
     .input = "enum E { A { #[wexel(flatten)] x: Inner, s: &'static str } }",
     .wanted = {"impl _wexel::de::DeserializeSeed<'static> for __Visitor",
                "where __D: _wexel::Deserializer<'static>,",
                "lifetime: _wexel::__private::PhantomData<&'static ()>,"},
     .unwanted = {"__Visitor<'de>"}},
};

// Adds no state or setup. It exists to give the suite its parameter type, so each row of kCases
// runs and fails on its own.
class DeBodies : public testing::TestWithParam<PiecesCase> {};

// The row carries everything the check needs, its input and both lists of pieces, so the body is a
// single call. A new expectation about the Deserialize output normally means a new row, not a new
// test.
TEST_P(DeBodies, ContainPieces) { expect_deserialize_pieces(GetParam()); }

// Names the tests by their rows, which lets one expansion be picked with a filter. The names
// contain spaces, commas and underscores, and test_name turns them into what googletest accepts;
// two rows that end up with the same name would be rejected when the suite is registered. The
// generator takes its argument as `auto`, so it does not depend on the row type.
INSTANTIATE_TEST_SUITE_P(Cases, DeBodies, testing::ValuesIn(kCases),
                         [](const auto& info) { return test_name(info.param.name); });

// Calls that can fail to type-check for one field carry that field's span, so the compiler
// points at the field: the typed element and value reads, the missing-field fallback, the
// newtype read and the newtype variant read.
TEST(DeSpans, FieldCallsCarryTheFieldSpan) {
  // A row ties a place in the source to a token of the output: the span of field_token in the
  // input must be found on the identifier ident in the expansion, exactly occurrences times.
  struct Case {
    // Lexed afresh for each row. Apart from the two rows about `default`, the item must carry its
    // field in braces or parentheses, because the search below compares tokens inside such groups
    // and not those at the top level.
    const char* input;
    // Selects one of three searches. `default` is looked up inside attributes, a text that starts
    // with `#` matches that punctuation, and other texts match an identifier. In the first row it
    // is `Vec`, where the field's type begins, behind `pub b:`; in the rows with a leading
    // attribute it is the `#` of that attribute.
    const char* field_token;  // the first token of the field
    // One identifier stands for the call. It is the name whose resolution or bound can fail for
    // this field's type, so a compiler message about it should land on the field.
    const char* ident;        // an identifier of the call that carries the field's span
    // An exact count, not a minimum. Fewer means that the call lost its place, and more means that
    // further generated code now claims the same place and could repeat an error there.
    size_t occurrences;       // how many such identifiers carry it
  };
  // In the first row both fields are read by a call named `read`, yet the count is 1: the read of
  // `a` has the span of another token, so it is not counted for `Vec`. The attribute on the tuple
  // and variant fields moves the field's start to `#`, which shows that the span covers attributes
  // and is not simply that of the type.
  const Case cases[] = {
      // Read from a sequence, a map and as absent: all through the one call at the field's
      // type.
      {"struct S { a: u8, pub b: Vec<u8> }", "Vec", "read", 1},
      {"struct S(#[doc = \"x\"] u8);", "#", "Deserialize", 1},
      {"enum E { A(#[doc = \"x\"] u8) }", "#", "newtype_variant", 1},
      // Resolved once for both the map and the sequence, at the attribute's word `default`.
      {"struct S { #[wexel(default)] b: u8 }", "default", "default", 1},
      {"struct S(u8, #[wexel(default)] u8);", "default", "default", 1},
      {"struct S { a: u8, #[wexel(flatten)] b: Inner }", "#", "deserialize", 1},
  };
  // The rows are independent, but a row whose token is not found ends the whole test through the
  // ASSERT below, so the rows behind it are then not checked.
  for (const Case& c : cases) {
    // The same stream is searched and expanded. Spans are compared by value further down, so the
    // field's span and the spans in the output have to come from one lexing of the text.
    const TokenStream input = lex_spanned(c.input);
    // Written by the search through a reference. Until a match is found it equals the span of
    // generated tokens that have no place in the source, so it must not be used before the search
    // has succeeded.
    wexel::syntax::Span field_span{};
    // A std::function rather than a plain lambda, because the search calls itself for nested
    // groups and a lambda cannot name itself. It captures itself, the row and field_span by
    // reference, so it must not outlive this pass of the loop. It returns true as soon as
    // field_span is set, and each level passes that on, which stops the search at the first match.
    std::function<bool(const TokenStream&)> find_field = [&](const TokenStream& ts) {
      // Walks one level of the token tree in source order. Tokens between delimiters are not part
      // of this level; they belong to the stream of a group token and are reached through the
      // recursive calls.
      for (const TokenTree& t : ts) {
        // This search is separate because its word lies within brackets, which the other one
        // leaves out. For `struct S { #[wexel(default)] b: u8 }` it goes down through the braces,
        // the brackets and the parentheses to reach `default`.
        if (std::string_view(c.field_token) == "default") {
          // The word inside the attribute.
          if (t.is_ident("default")) {
            // Takes the span of the word itself and not that of the field or of the whole
            // attribute: the call that supplies the default is to be reported at the attribute
            // that asked for it.
            field_span = t.span;
            return true;
          }
          // Enters groups of all delimiters, attributes on the item itself included. A
          // container-level `default` would therefore be found before that of a field, and the
          // rows using this search have it on the field alone.
          if (t.is_group() && find_field(t.stream())) return true;
          // Keeps the general search below from also running for this word, where a field or type
          // called `default` could match outside an attribute.
          continue;
        }
        // Nested groups are tried before this group's own tokens are compared, so the innermost
        // field list wins. In `enum E { A(#[doc = "x"] u8) }` the braces are entered first, then
        // the parentheses of `A`, and the `#` inside those is the one taken. Brackets are left out
        // because the contents of `#[..]` do not start a field.
        if (t.is_group() && t.delim != Delimiter::Bracket && find_field(t.stream())) return true;
        // Only braces and parentheses can hold a field list. A `#` in front of the item lies
        // outside both and is passed over, so an attribute of the container is not mistaken for
        // one of a field.
        if (t.is_group() && (t.delim == Delimiter::Brace || t.delim == Delimiter::Parenthesis)) {
          // Compares the direct tokens of the group, since the recursive call above has already
          // dealt with the groups inside it. For `{ a: u8, #[wexel(flatten)] b: Inner }` it passes
          // `a`, `:`, `u8` and the comma and stops at `#`.
          for (const TokenTree& inner : t.stream()) {
            // The lexer yields `#` as punctuation and a name as an identifier, so the kind of test
            // depends on the first character. Reading that character needs no length check: an
            // empty text would give the terminating zero and fall to the identifier test.
            const bool matches =
                c.field_token[0] == '#' ? inner.is_punct('#') : inner.is_ident(c.field_token);
            if (matches) {
              // The first match is kept. A row whose token occurs earlier in the same group, for
              // example a `#` on a previous field, would pick up that one and compare the wrong
              // field.
              field_span = inner.span;
              return true;
            }
          }
        }
      }
      // Reached when neither this level nor the groups below it hold the token. The caller then
      // goes on with its next token, and false from the outermost call means that the row's token
      // does not occur where a field can be.
      return false;
    };
    // Has to stop the test. With field_span still at its default, the count below would match
    // generated tokens without a place in the source, and a row could pass or fail for a reason
    // that has nothing to do with its field.
    ASSERT_TRUE(find_field(input)) << c.input;
    // Expands the whole item and collects the tokens that satisfy both conditions. The name alone
    // would also match calls for other fields, such as the two `read` calls of the first row, and
    // the span alone would also match the user's own tokens and the other tokens moved to the
    // field.
    const std::vector<wexel::syntax::Span> found = spans_where(
        wexel::derive_deserialize(input),
        [&](const TokenTree& t) { return t.is_ident(c.ident) && t.span == field_span; });
    // Compares the number of matches and not their spans, as the filter has already fixed those.
    // The message names the input and the identifier because the rows share this one line.
    EXPECT_EQ(found.size(), c.occurrences) << c.input << " " << c.ident;
  }
}

// The compiler reports an unmet bound of a call at the whole call expression: every generated
// token of it moves to the field, but `self`, generated locals and user tokens keep theirs.
TEST(DeSpans, WholeCallsMoveToTheFieldExceptSelfAndLocals) {
  // Stands for the field's place. The test needs three spans that can be told apart: 7 for the
  // field, 9 for a token the user wrote, and the default span of tokens made by the template.
  const wexel::syntax::Span at{7};
  // Marks the type that is inserted into the call. It differs from the field's span so that a
  // token which kept its place can be told from one that was moved.
  const wexel::syntax::Span user{9};
  // The call puts every kind of token side by side. `#ty` is replaced by `Opaque`, which brings
  // span 9, while the tokens of the template text start with the default span. Among the
  // arguments, `__map` is a local, `__A` begins a path, and `__private` follows `x::`, so it has
  // the look of a local without being one.
  TokenStream call = wexel::syntax::quote(
      "_wexel::de::MapAccess::next_value::<#ty>(&mut __map, self, __A::f, x::__private)",
      {{"ty", TokenStream{wexel::syntax::make_ident("Opaque", user)}}});
  // Returns a new stream and leaves its input alone. It works from the spans and names of the
  // tokens, so it has to be applied after the type is filled in; otherwise the user's tokens could
  // not be seen and kept.
  const TokenStream out = wexel::internals::respan_call(call, at);
  // The parenthesized arguments have to be the last token. This is an ASSERT because the loop at
  // the end reads the stream inside that token, which exists just for a group.
  ASSERT_EQ(out.back().kind, wexel::syntax::TokenKind::Group);
  // The group has a span of its own, apart from those of the tokens in it. The call expression
  // ends with this group, so a span left at the default here would keep the compiler from joining
  // the call into one place at the field.
  EXPECT_EQ(out.back().span, at);
  // Covers the top level, that is the path `_wexel::de::MapAccess::next_value`, the angle brackets
  // with the type, and the argument group as one token. The punctuation is checked along with the
  // names, as the reported range is made from the tokens at the ends of the expression.
  for (const TokenTree& t : out) {
    // Errors inside the user's type should still point at what the user wrote, so `Opaque` keeps 9
    // while its neighbours `<` and `>` get 7. The failure message wraps the one token in a stream,
    // which is the form that to_string takes.
    if (t.is_ident("Opaque")) EXPECT_EQ(t.span, user);
    else EXPECT_EQ(t.span, at) << wexel::syntax::to_string(TokenStream{t});
  }
  // Goes one level down, which is enough here because the arguments contain no further group.
  for (const TokenTree& t : out.back().stream()) {
    // The double underscore does not settle it by itself. `__map` and `__A` stay put, and so does
    // `self`, whereas `__private` moves because it is a later segment of the path `x::__private`.
    // In the same way `f` moves although the `__A` before it stays, and so do `x`, `&`, `mut` and
    // the commas.
    const bool local = t.is_ident("__map") || t.is_ident("self") || t.is_ident("__A");
    // An untouched token is recognized by the default span that the template gave it. Both
    // directions are checked in one line: a local that was moved fails, and so does another token
    // that was left behind.
    EXPECT_EQ(t.span, local ? wexel::syntax::Span{} : at) << wexel::syntax::to_string(TokenStream{t});
  }
}

}  // namespace
