// The `Serialize` frame end to end: impl forms (normal, remote, custom crate path), the body
// dispatch, the precondition errors and the parameters (golden expansions of whole items are
// in golden_test.cpp).
#include "ser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault.h"
#include "harness.h"
#include "internals/ast.h"
#include "lib.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace {

using namespace wexel;
using namespace wexel::syntax;
using namespace wexel::test;
using internals::Ctxt;
using internals::Derive;
namespace ast = internals::ast;

// The signature expected of every impl built through `normal_impl`. It is written against the
// `_wexel` alias and takes `&self`, so the cases that change either part, namely the custom crate
// path and the three remote ones, spell out their signature in full. The comma closing the where
// clause belongs to the expected tokens.
constexpr const char* kSignature =
    "fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error> "
    "where __S: _wexel::Serializer,";

std::string normal_impl(const std::string& header, const std::string& body) {
  return "#[automatically_derived] #[allow(deprecated)] impl " + header + " { " + kSignature + " { " + body + " } }";
}

// One expansion: an item and the impl it must produce. The table fills it with designated
// initializers, which C++ requires in declaration order, so reordering these members breaks every
// entry.
struct Case {
  // Becomes the last part of the test's name through `test_name`, so it has to stay distinct from
  // the other entries even after that conversion.
  const char* name;
  // Rust source of a single item, printed when the comparison fails.
  const char* input;
  // Expected tokens of the impl alone, without the framework import. It is a std::string because
  // most entries assemble it at run time with `normal_impl`.
  std::string impl;
};

const Case kCases[] = {
    {.name = "unit struct",
     .input = "struct S;",
     .impl = normal_impl("_wexel::Serialize for S",
                         "_wexel::Serializer::serialize_unit_struct(__serializer, \"S\")")},
    {.name = "renamed unit struct",
     .input = "#[wexel(rename = \"T\")] struct S;",
     .impl = normal_impl("_wexel::Serialize for S",
                         "_wexel::Serializer::serialize_unit_struct(__serializer, \"T\")")},
    {.name = "custom crate path in header and signature only",
     .input = "#[wexel(crate = \"x::y\")] struct S;",
     .impl = "#[automatically_derived] #[allow(deprecated)] impl x::y::Serialize for S { "
             "fn serialize<__S>(&self, __serializer: __S) -> x::y::__private::Result<__S::Ok, "
             "__S::Error> "
             "where __S: x::y::Serializer, { "
             "_wexel::Serializer::serialize_unit_struct(__serializer, \"S\") } }"},
    {.name = "generic struct",
     .input = "struct P<'a, T: Clone = u8> where T: Default { x: &'a T, y: u8 }",
     .impl = normal_impl(
         "<'a, T: Clone> _wexel::Serialize for P<'a, T> where T: Default, T: _wexel::Serialize",
         "let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, \"P\", "
         "2usize));"
         "try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"x\", "
         "&(self).x));"
         "try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"y\", "
         "&(self).y));"
         "_wexel::ser::SerializeStruct::end(__wexel_state)")},
    {.name = "renamed fields and skip_serializing_if",
     .input = "#[wexel(rename_all = \"camelCase\")] struct S { a_b: u8, "
              "#[wexel(skip_serializing_if = \"Option::is_none\")] c: Option<u8>, #[wexel(skip)] "
              "d: u8 }",
     .impl = normal_impl(
         "_wexel::Serialize for S",
         "let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, \"S\", "
         "1usize + if { let __skip_value = &self.c; Option::is_none(__skip_value) } { 0 } else { 1 }));"
         "try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"aB\", "
         "&(self).a_b));"
         "if !{ let __skip_value = &(self).c; Option::is_none(__skip_value) } {"
         "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"c\", "
         "&(self).c));"
         "} else {"
         "  try!(_wexel::ser::SerializeStruct::skip_field(&mut __wexel_state, \"c\"));"
         "}"
         "_wexel::ser::SerializeStruct::end(__wexel_state)")},
    {.name = "packed struct reads fields by copy",
     .input = "#[repr(C, packed)] struct P { a: u8 }",
     .impl = normal_impl(
         "_wexel::Serialize for P",
         "let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, \"P\", "
         "1usize));"
         "try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"a\", "
         "&{(self).a}));"
         "_wexel::ser::SerializeStruct::end(__wexel_state)")},
    {.name = "newtype struct",
     .input = "struct N(u8);",
     .impl = normal_impl(
         "_wexel::Serialize for N",
         "_wexel::Serializer::serialize_newtype_struct(__serializer, \"N\", &(self).0)")},
    {.name = "tuple struct with a skipped field",
     .input = "struct T(u8, #[wexel(skip_serializing)] u16, u32);",
     .impl = normal_impl(
         "_wexel::Serialize for T",
         "let mut __wexel_state = try!(_wexel::Serializer::serialize_tuple_struct(__serializer, "
         "\"T\", "
         "2usize));"
         "try!(_wexel::ser::SerializeTupleStruct::serialize_field(&mut __wexel_state, &(self).0));"
         "try!(_wexel::ser::SerializeTupleStruct::serialize_field(&mut __wexel_state, &(self).2));"
         "_wexel::ser::SerializeTupleStruct::end(__wexel_state)")},
    {.name = "tuple struct with every field skipped",
     .input = "struct T(#[wexel(skip_serializing)] u8, #[wexel(skip_serializing)] u8);",
     .impl = normal_impl("_wexel::Serialize for T",
                         "let __wexel_state = "
                         "try!(_wexel::Serializer::serialize_tuple_struct(__serializer, \"T\", 0usize));"
                         "_wexel::ser::SerializeTupleStruct::end(__wexel_state)")},
    {.name = "transparent",
     .input = "#[wexel(transparent)] struct W { a: u8, #[wexel(skip)] b: u8 }",
     .impl = normal_impl("_wexel::Serialize for W",
                         "_wexel::Serialize::serialize(&(self).a, __serializer)")},
    {.name = "transparent through a custom function",
     .input = "#[wexel(transparent)] struct W(#[wexel(serialize_with = \"f::<u8>\")] u8);",
     .impl = normal_impl("_wexel::Serialize for W", "f::<u8>(&(self).0, __serializer)")},
    {.name = "into",
     .input = "#[wexel(into = \"Vec<u8>\")] struct S { a: u8 }",
     .impl = normal_impl("_wexel::Serialize for S",
                         "_wexel::Serialize::serialize(&_wexel::__private::Into::<Vec<u8>>::into("
                         "_wexel::__private::Clone::clone(self)), __serializer)")},
    {.name = "into takes precedence over the enum",
     .input = "#[wexel(into = \"u8\")] enum E { A }",
     .impl = normal_impl("_wexel::Serialize for E",
                         "_wexel::Serialize::serialize(&_wexel::__private::Into::<u8>::into("
                         "_wexel::__private::Clone::clone(self)), __serializer)")},
    {.name = "externally tagged enum with a skipped variant",
     .input = "enum E { A, #[wexel(skip_serializing)] B(u8), C { x: u8 } }",
     .impl = normal_impl(
         "_wexel::Serialize for E",
         "match *self {"
         "  E::A => _wexel::Serializer::serialize_unit_variant(__serializer, \"E\", 0u32, \"A\",),"
         "  E::B( .. ) => _wexel::__private::Err(_wexel::ser::Error::custom("
         "      \"the enum variant E::B cannot be serialized\")),"
         "  E::C { ref x } => {"
         "    let mut __wexel_state = try!(_wexel::Serializer::serialize_struct_variant("
         "        __serializer, \"E\", 2u32, \"C\", 1usize,));"
         "    try!(_wexel::ser::SerializeStructVariant::serialize_field(&mut __wexel_state, \"x\", "
         "_wexel::__private::ser::constrain::<u8>(x)));"
         "    _wexel::ser::SerializeStructVariant::end(__wexel_state)"
         "  }"
         "}")},
    {.name = "enum newtype and tuple variants",
     .input = "enum E<T> { N(T), S(#[wexel(skip_serializing)] u8), V(u8, "
              "#[wexel(skip_serializing)] u16, T) }",
     .impl =
         normal_impl("<T> _wexel::Serialize for E<T> where T: _wexel::Serialize",
                     "match *self {"
                     "  E::N(ref __field0) => _wexel::Serializer::serialize_newtype_variant("
                     "      __serializer, \"E\", 0u32, \"N\", __field0,),"
                     "  E::S(ref __field0) => _wexel::Serializer::serialize_unit_variant("
                     "      __serializer, \"E\", 1u32, \"S\",),"
                     "  E::V(ref __field0, ref __field1, ref __field2) => {"
                     "    let mut __wexel_state = try!(_wexel::Serializer::serialize_tuple_variant("
                     "        __serializer, \"E\", 2u32, \"V\", 2usize));"
                     "    try!(_wexel::ser::SerializeTupleVariant::serialize_field(&mut "
                     "__wexel_state, __field0));"
                     "    try!(_wexel::ser::SerializeTupleVariant::serialize_field(&mut "
                     "__wexel_state, __field2));"
                     "    _wexel::ser::SerializeTupleVariant::end(__wexel_state)"
                     "  }"
                     "}")},
    {.name = "enum without variants",
     .input = "enum E {}",
     .impl = normal_impl("_wexel::Serialize for E", "match *self {}")},
    {.name = "remote struct",
     .input = "#[wexel(remote = \"Other\")] pub struct Local { a: u8 }",
     .impl = "#[allow(deprecated)] impl Local { pub fn serialize<__S>(__self: &Other, __serializer: __S) "
             "-> _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, {"
             "  match _wexel::__private::None::<&Local> {"
             "    _wexel::__private::Some(Local { a: __v0 }) => {}"
             "    _ => {}"
             "  }"
             "  let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, "
             "\"Local\", "
             "      1usize));"
             "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"a\", "
             "      _wexel::__private::ser::constrain::<u8>(&(__self).a)));"
             "  _wexel::ser::SerializeStruct::end(__wexel_state)"
             "} }"},
    {.name = "generic remote struct with getter and Self",
     .input = "#[wexel(remote = \"ext::Pair\")] pub(crate) struct PairDef<T> { "
              "#[wexel(getter = \"ext::Pair::left\")] left: T, next: Option<Box<Self>> }",
     .impl = "#[allow(deprecated)] impl<T> PairDef<T> where T: _wexel::Serialize {"
             "  pub(crate) fn serialize<__S>(__self: &ext::Pair<T>, __serializer: __S) "
             "  -> _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, {"
             "  match _wexel::__private::None::<&PairDef<T>> {"
             "    _wexel::__private::Some(PairDef { left: __v0, next: __v1 }) => {}"
             "    _ => {}"
             "  }"
             "  let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(__serializer, "
             "\"PairDef\", "
             "      2usize));"
             "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"left\", "
             "      _wexel::__private::ser::constrain::<T>(&ext::Pair::left(__self))));"
             "  try!(_wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, \"next\", "
             "      _wexel::__private::ser::constrain::<Option<Box<PairDef<T>>>>(&(__self).next)));"
             "  _wexel::ser::SerializeStruct::end(__wexel_state)"
             "} }"},
    {.name = "remote enum matches on the remote path",
     .input = "#[wexel(remote = \"ext::E\")] enum D { A, B(u8) }",
     .impl = "#[allow(deprecated)] impl D { fn serialize<__S>(__self: &ext::E, __serializer: __S) "
             "-> _wexel::__private::Result<__S::Ok, __S::Error> where __S: _wexel::Serializer, {"
             "  match _wexel::__private::None::<&D> {"
             "    _wexel::__private::Some(D::B(__v0)) => {}"
             "    _ => {}"
             "  }"
             "  match _wexel::__private::None {"
             "    _wexel::__private::Some(()) => { let _ = D::A; }"
             "    _ => {}"
             "  }"
             "  match _wexel::__private::None {"
             "    _wexel::__private::Some((__v0,)) => { let _ = D::B(__v0); }"
             "    _ => {}"
             "  }"
             "  match *__self {"
             "    ext::E::A => _wexel::Serializer::serialize_unit_variant(__serializer, \"D\", "
             "0u32, \"A\",),"
             "    ext::E::B(ref __field0) => _wexel::Serializer::serialize_newtype_variant("
             "        __serializer, \"D\", 1u32, \"B\", __field0,),"
             "  }"
             "} }"},
};

// Fixture without state of its own; each instance only carries its `Case`. Tests show up as
// `Items/Expand.Impl/` followed by the converted case name, which is the form to use in a gtest
// filter.
class Expand : public testing::TestWithParam<Case> {};

// Runs one item through the lexer and the derive, then compares just the impl. The import placed
// before it is left to `ImportsTheFrameworkThroughTheCustomPath`, so a change there does not fail
// every entry of the table.
TEST_P(Expand, Impl) {
  const Case& c = GetParam();
  const Output out = split_output(derive_serialize(lex_ok(c.input)));
  // The expected text is lexed as well and both sides are compared as shapes, which is why the
  // table can break lines and indent the Rust code freely.
  EXPECT_EQ(shape(out.impl), shape_of(c.impl)) << c.input;
}

// `ValuesIn` takes its length from the array, so a new entry in `kCases` runs without further
// registration.
INSTANTIATE_TEST_SUITE_P(Items, Expand, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // gtest accepts only letters, digits and underscores in a parameter
                           // name and rejects duplicates, while the case names contain spaces.
                           return test_name(info.param.name);
                         });

// Whichever crate path is chosen, the framework is bound to the same alias, `_wexel`. That is what
// lets generated bodies name `_wexel::` unconditionally.
TEST(SerFrame, ImportsTheFrameworkThroughTheCustomPath) {
  // With `crate = "x::y"` the alias comes from a `use`. The matching entry in `kCases` relies on
  // it: its header and signature say `x::y`, yet its body still calls
  // `_wexel::Serializer::serialize_unit_struct`.
  EXPECT_EQ(
      shape(
          split_output(derive_serialize(lex_ok("#[wexel(crate = \"x::y\")] struct S;"))).use_wexel),
      shape_of("use x::y as _wexel;"));
  // Without the attribute the alias comes from an `extern crate` item, and the lint attribute in
  // front of it is part of the expected import.
  EXPECT_EQ(shape(split_output(derive_serialize(lex_ok("struct S;"))).use_wexel),
            shape_of("#[allow(unused_extern_crates, clippy::useless_attribute)] extern crate wexel "
                     "as _wexel;"));
}

// An item that must fail to expand, with the complete list of errors in the order they are
// reported.
struct ErrorCase {
  const char* input;
  // The precondition error has to come last, since the span checks look at the final error only.
  std::vector<std::string> messages;
};

// Identifier enums only deserialize: the item yields only errors, each spanning the whole
// item, together with any attribute error recorded before.
TEST(SerFrame, PreconditionErrorsSpanTheWholeItem) {
  // The third entry shows that a bad attribute does not cut the work short: `bogus` is reported
  // first, and the identifier check still adds its own error after it.
  const ErrorCase cases[] = {
      {"#[wexel(field_identifier)] enum E { A }", {"field identifiers cannot be serialized"}},
      {"#[wexel(variant_identifier)] enum E { A }", {"variant identifiers cannot be serialized"}},
      {"#[wexel(variant_identifier, bogus)] enum E { A }",
       {"unknown wexel container attribute `bogus`", "variant identifiers cannot be serialized"}},
  };
  // An `ASSERT` leaves the whole test function, so a failed one also skips the remaining entries,
  // while a failed `EXPECT` lets the loop go on.
  for (const auto& c : cases) {
    // Kept in a variable because its first and last tokens supply the expected spans below. The
    // tokens need distinguishable spans, or the comparison would hold for any position.
    const TokenStream tokens = lex_spanned(c.input);
    auto parsed = parse_derive_input(tokens);
    ASSERT_TRUE(parsed.ok()) << c.input;
    // Calls `expand` directly because its result exposes the errors one by one, with their
    // messages and spans, whereas the other tests look at generated tokens.
    auto result = wexel::expand(wexel::DeriveKind::Serialize, *parsed);
    ASSERT_FALSE(result.ok()) << c.input;
    const auto& errors = result.errors();
    std::vector<std::string> messages;
    for (const Error& e : errors) messages.push_back(e.message());
    // Compares the entire vector, so an extra, missing or reordered error fails too.
    EXPECT_EQ(messages, c.messages) << c.input;
    // Only the precondition error is expected to cover the whole item; where the attribute error
    // points is not checked here.
    const Error& last = errors.back();
    // For these inputs the first token is the `#` of the attribute, not the `enum` keyword, so the
    // range has to include the attributes.
    EXPECT_EQ(last.messages()[0].first, tokens.front().span) << c.input;
    // The last top-level token is the brace group `{ A }` as a whole, so its span is expected
    // rather than that of the `A` inside it.
    EXPECT_EQ(last.messages()[0].last, tokens.back().span) << c.input;
  }
}

// Checks `ser::Parameters` on its own, without generating an impl. `type_name()` is not the name
// handed to the serializer: for a remote struct it gives the remote type's name, while the remote
// entry in `kCases` still serializes under `"Local"`.
TEST(SerFrame, TypeNameIsTheLastSegmentOfTheRemoteType) {
  // A raw identifier keeps its `r#` prefix, and generic arguments are dropped, so `Wrapper::<u8>`
  // yields `Wrapper`.
  const struct {
    const char* input;
    const char* type_name;
    const char* self_var;
  } cases[] = {
      {"struct Local;", "Local", "self"},
      {"struct r#type;", "r#type", "self"},
      {"#[wexel(remote = \"a::b::Other\")] struct Local;", "Other", "__self"},
      {"#[wexel(remote = \"Wrapper::<u8>\")] struct Local;", "Wrapper", "__self"},
  };
  for (const auto& c : cases) {
    auto item = parse_derive_input(lex_ok(c.input));
    ASSERT_TRUE(item.ok());
    // Collects the errors found while the container is built. It is checked for being empty before
    // `*cont` is used.
    Ctxt cx;
    auto cont = ast::Container::from_ast(cx, *item, Derive::Serialize);
    ASSERT_TRUE(cx.check().empty());
    const ser::Parameters params(*cont);
    EXPECT_EQ(params.type_name(), c.type_name) << c.input;
    EXPECT_EQ(params.self_var.text, c.self_var) << c.input;
    // The expected flag is derived from the table: `__self` is used exactly when the item is
    // remote. Wrapping the pointer in a std::string makes `==` compare characters instead of
    // addresses.
    EXPECT_EQ(params.is_remote, std::string(c.self_var) == "__self") << c.input;
  }
}

// A call that fails to type-check for one field is reported at that field: the generated
// path carries the span of the first token of the field's type.
TEST(SerFrame, FieldCallsCarryTheSpanOfTheField) {
  const struct {
    const char* input;
    const char* path;
  } cases[] = {
      {"#[wexel(transparent)] struct W { #[doc = \"x\"] pub a: u8 }",
       "_wexel::Serialize::serialize"},
      {"struct N(pub u8);", "_wexel::Serializer::serialize_newtype_struct"},
      {"struct S { a: u8 }", "_wexel::ser::SerializeStruct::serialize_field"},
      {"struct T(u8, u8);", "_wexel::ser::SerializeTupleStruct::serialize_field"},
  };
  for (const auto& c : cases) {
    const TokenStream tokens = lex_spanned(c.input);
    // The field list is the item's last brace or parenthesis group.
    const TokenTree* fields = nullptr;
    for (const TokenTree& t : tokens)
      if (t.is_group(Delimiter::Brace) || t.is_group(Delimiter::Parenthesis)) fields = &t;
    ASSERT_NE(fields, nullptr);
    // At the first field's type, `u8` in every case.
    Span field_span{};
    for (const TokenTree& t : fields->stream()) {
      if (t.is_ident("u8")) {
        field_span = t.span;
        break;
      }
    }

    const TokenStream impl = split_output(derive_serialize(tokens)).impl;
    const std::vector<std::vector<Span>> found = spans_of(impl, c.path);
    ASSERT_FALSE(found.empty()) << c.input;
    for (const Span& span : found.front()) EXPECT_EQ(span, field_span) << c.input;
  }
}

}  // namespace
