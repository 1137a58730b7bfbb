// The `Deserialize` frame end to end: impl headers with the `'de` lifetime and the inferred
// bounds, the remote and custom-path forms, the preconditions with their spans and the body
// dispatch (golden expansions of whole items are in golden_test.cpp).
#include "de.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace {

using namespace wexel::test;
using wexel::syntax::DeriveInput;
using wexel::syntax::Error;
using wexel::syntax::Span;

// The header is compared as a whole and not in pieces, so an extra bound or a changed order fails
// as much as a missing one.
struct HeaderCase {
  const char* name;
  const char* input;
  // The impl header: everything between `impl` and the impl's braces.
  const char* header;
};

// Borrowed lifetimes become bounds of 'de sorted by name, while the parameter list keeps its
// declared order: S<'b, 'a> gives <'de: 'a + 'b, 'b, 'a>. A &'static borrow removes 'de and puts
// 'static in its place, in the inferred bounds as well. Bounds have a fixed order too: an existing
// where clause comes before the inferred Deserialize bounds, and the Default bound of a defaulted
// field comes after them.
const HeaderCase kHeaderCases[] = {
    {.name = "plain struct gets its own 'de",
     .input = "struct S { a: u8 }",
     .header = "<'de> _wexel::Deserialize<'de> for S"},
    {.name = "a borrowed lifetime is outlived by 'de",
     .input = "struct S<'a> { a: &'a str }",
     .header = "<'de: 'a, 'a> _wexel::Deserialize<'de> for S<'a>"},
    {.name = "borrowed lifetimes are sorted by name",
     .input = "struct S<'b, 'a> { x: &'b str, y: &'a [u8] }",
     .header = "<'de: 'a + 'b, 'b, 'a> _wexel::Deserialize<'de> for S<'b, 'a>"},
    {.name = "explicit borrow of one lifetime",
     .input = "struct S<'a, 'b> { #[wexel(borrow = \"'a\")] x: std::borrow::Cow<'a, str>, "
              "y: std::borrow::Cow<'b, str> }",
     .header = "<'de: 'a, 'a, 'b> _wexel::Deserialize<'de> for S<'a, 'b>"},
    {.name = "a 'static borrow replaces 'de",
     .input = "struct S { s: &'static str }",
     .header = "_wexel::Deserialize<'static> for S"},
    {.name = "a lifetime called 'de is fine with a 'static borrow",
     .input = "struct S<'de> { s: &'static str, t: std::marker::PhantomData<&'de ()> }",
     .header = "<'de> _wexel::Deserialize<'static> for S<'de>"},
    {.name = "lifetimes of skipped fields are not borrowed",
     .input = "struct S<'a> { #[wexel(skip_deserializing)] s: &'a str, n: u8 }",
     .header = "<'de, 'a> _wexel::Deserialize<'de> for S<'a>"},
    {.name = "type parameters get inferred bounds and lose their defaults",
     .input = "struct S<T, U = u8> { t: T, u: Vec<U> }",
     .header = "<'de, T, U> _wexel::Deserialize<'de> for S<T, U> "
               "where T: _wexel::Deserialize<'de>, U: _wexel::Deserialize<'de>"},
    {.name = "inferred bounds name the 'static lifetime when borrowing it",
     .input = "struct S<T> { s: &'static str, t: T }",
     .header = "<T> _wexel::Deserialize<'static> for S<T> where T: _wexel::Deserialize<'static>"},
    {.name = "existing where clause comes first",
     .input = "struct S<T> where T: Clone { t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> "
               "where T: Clone, T: _wexel::Deserialize<'de>"},
    {.name = "container bound replaces inference",
     .input = "#[wexel(bound = \"T: Copy\")] struct S<T> { #[wexel(default)] t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> where T: Copy"},
    {.name = "deserialize side of a container bound",
     .input = "#[wexel(bound(serialize = \"T: Clone\", deserialize = \"T: Copy\"))] "
              "struct S<T> { t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> where T: Copy"},
    {.name = "field bound and inference for the other fields",
     .input = "struct S<T, U> { #[wexel(bound(deserialize = \"T: Copy\"))] t: T, u: U }",
     .header = "<'de, T, U> _wexel::Deserialize<'de> for S<T, U> "
               "where T: Copy, U: _wexel::Deserialize<'de>"},
    {.name = "container default requires the type itself to be Default",
     .input = "#[wexel(default)] struct S<T> { t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> "
               "where S<T>: _wexel::__private::Default, T: _wexel::Deserialize<'de>"},
    {.name = "container default function adds no bound",
     .input = "#[wexel(default = \"make\")] struct S<T> { t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> where T: _wexel::Deserialize<'de>"},
    {.name = "field default adds a Default bound",
     .input = "struct S<T> { #[wexel(default)] t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> "
               "where T: _wexel::Deserialize<'de>, T: _wexel::__private::Default"},
    {.name = "skipped field needs Default only",
     .input = "struct S<T> { #[wexel(skip_deserializing)] t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T> where T: _wexel::__private::Default"},
    {.name = "fields with a custom function get no bound",
     .input = "struct S<T> { #[wexel(deserialize_with = \"f\")] t: T }",
     .header = "<'de, T> _wexel::Deserialize<'de> for S<T>"},
    {.name = "variants with a custom function get no bound",
     .input = "enum E<T, U> { #[wexel(deserialize_with = \"f\")] A(T), B(U) }",
     .header =
         "<'de, T, U> _wexel::Deserialize<'de> for E<T, U> where U: _wexel::Deserialize<'de>"},
    {.name = "custom crate path in the header only",
     .input = "#[wexel(crate = \"x::y\")] struct S;",
     .header = "<'de> x::y::Deserialize<'de> for S"},
    {.name = "remote definition is an inherent impl",
     .input = "#[wexel(remote = \"ext::P\")] pub struct PDef<'a> { a: &'a str }",
     .header = "<'de: 'a, 'a> PDef<'a>"},
};

class DeHeader : public testing::TestWithParam<HeaderCase> {};

// Only the header is checked here, so a change to the generated body leaves these cases alone.
TEST_P(DeHeader, Prints) {
  const HeaderCase& c = GetParam();
  const Impl impl = find_impl(expand_deserialize(c.input));
  // Both sides are brought to the same printed form first, so the line breaks and spacing of the
  // expected text do not matter, but each token does.
  EXPECT_EQ(shape(impl.header), shape_of(c.header)) << c.input;
}

// As the case names contain spaces and quotes, which Google Test does not allow in test names,
// they are converted by test_name and must stay distinct afterwards.
INSTANTIATE_TEST_SUITE_P(Cases, DeHeader, testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return test_name(info.param.name); });

// A unit struct has no fields and no generics, so what is left to look at is the frame: the
// attributes directly before the impl, the signature of deserialize and the import that binds
// _wexel.
TEST(DeFrame, NormalFormSignature) {
  const TokenStream output = expand_deserialize("struct S;");
  const std::string block = shape(const_block(output));
  expect_pieces(block,
                {"#[automatically_derived] #[allow(deprecated)] impl<'de>",
                 "fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, "
                 "__D::Error> where __D: _wexel::Deserializer<'de>,",
                 "extern crate wexel as _wexel;"},
                {}, "struct S;");
}

// The custom path is written out in the trait name and the signature, while inferred bounds and
// the body keep saying _wexel. They resolve through the alias use x::y as _wexel inside the block.
// The extern crate line must be absent, since it would bind the same name a second time.
TEST(DeFrame, CustomPathReachesSignatureButNotBodyOrBounds) {
  const TokenStream output = expand_deserialize("#[wexel(crate = \"x::y\")] struct S<T> { t: T }");
  const std::string block = shape(const_block(output));
  expect_pieces(block,
                {"use x::y as _wexel;",
                 "-> x::y::__private::Result<Self, __D::Error> where __D: x::y::Deserializer<'de>,",
                 "where T: _wexel::Deserialize<'de>", "_wexel::Deserializer::deserialize_struct"},
                {"extern crate"}, "custom crate");
}

// The impl is an inherent one on PairDef, but the function returns ext::Pair and takes the
// visibility of the definition, here pub(crate). As the result is built as ext::Pair, the body has
// no other use for PairDef's fields; the match on None::<&PairDef> names them both, so that they
// do not count as unused. Its Some arm cannot run.
TEST(DeFrame, RemoteFormHasVisibilityPretenceAndRemoteType) {
  const TokenStream output = expand_deserialize(
      "#[wexel(remote = \"ext::Pair\")] pub(crate) struct PairDef { left: u8, right: u8 }");
  const std::string block = shape(const_block(output));
  expect_pieces(
      block,
      {"impl<'de> PairDef",
       "pub(crate) fn deserialize<__D>(__deserializer: __D) -> "
       "_wexel::__private::Result<ext::Pair, __D::Error> where __D: _wexel::Deserializer<'de>,",
       "match _wexel::__private::None::<&PairDef> { _wexel::__private::Some(PairDef { left: __v0, "
       "right: __v1 }) => {} _ => {} }",
       "type Value = ext::Pair;",
       "_wexel::__private::Ok(ext::Pair { left: __v0, right: __v1 })"},
      {"automatically_derived", "Deserialize<'de> for PairDef"}, "remote");
}

// ---- Body dispatch ----------------------------------------------------------------------------

struct BodyCase {
  const char* name;
  const char* input;
  // The whole body of `deserialize`.
  const char* body;
};

// These forms replace the generated visitor with one expression. In the transparent struct, a
// takes the value that was read, b becomes PhantomData, c calls mk() through a let that pins its
// type to u8, and d uses Default. A from conversion cannot fail and is mapped over the result;
// try_from can, so it is chained with and_then and its error goes through de::Error::custom.
const BodyCase kBodyCases[] = {
    {.name = "transparent newtype",
     .input = "#[wexel(transparent)] struct S(u8);",
     .body = "_wexel::__private::Result::map(_wexel::Deserialize::deserialize(__deserializer), "
             "|__transparent| S { 0: __transparent })"},
    {.name = "transparent struct fills the other fields",
     .input = "#[wexel(transparent)] struct S<T> { a: u8, b: PhantomData<T>, "
              "#[wexel(skip, default = \"mk\")] c: u8, #[wexel(skip)] d: u8 }",
     .body = "_wexel::__private::Result::map(_wexel::Deserialize::deserialize(__deserializer), "
             "|__transparent| S { a: __transparent, b: _wexel::__private::PhantomData, c: { let __value: u8 = mk(); __value }, "
             "d: _wexel::__private::Default::default() })"},
    {.name = "transparent with a custom function",
     .input = "#[wexel(transparent)] struct S { #[wexel(deserialize_with = \"f::g\")] a: u8 }",
     .body = "_wexel::__private::Result::map(f::g(__deserializer), |__transparent| S { a: "
             "__transparent })"},
    {.name = "from",
     .input = "#[wexel(from = \"Vec<u8>\")] struct S { a: u8 }",
     .body = "_wexel::__private::Result::map(<Vec<u8> as "
             "_wexel::Deserialize>::deserialize(__deserializer), _wexel::__private::From::from)"},
    {.name = "try_from",
     .input = "#[wexel(try_from = \"u64\")] enum E { A }",
     .body = "_wexel::__private::Result::and_then(<u64 as "
             "_wexel::Deserialize>::deserialize(__deserializer), |__v| "
             "_wexel::__private::Result::map_err(_wexel::__private::TryFrom::try_from(__v), "
             "_wexel::de::Error::custom))"},
};

class DeBody : public testing::TestWithParam<BodyCase> {};

TEST_P(DeBody, Dispatches) {
  const BodyCase& c = GetParam();
  // The check for an empty body right below has to come before back(), which must not be called on
  // an empty stream.
  const Impl impl = find_impl(expand_deserialize(c.input));
  // The body is the braces after the function's where clause.
  ASSERT_FALSE(impl.body.empty()) << c.input;
  EXPECT_TRUE(impl.body.back().is_group(Delimiter::Brace)) << c.input;
  // The stream of the brace group is compared without the braces, which is why the expected bodies
  // in the table are written without them.
  EXPECT_EQ(shape(impl.body.back().stream()), shape_of(c.body)) << c.input;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeBody, testing::ValuesIn(kBodyCases),
                         [](const auto& info) { return test_name(info.param.name); });

// ---- Preconditions ----------------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  const char* input;
  // An empty list means that expansion must succeed. Otherwise the errors must come in this order,
  // and ranges needs one entry for each message, because the test reads both lists with the same
  // index.
  std::vector<std::string> messages;
  // The texts of the first and last tokens each error points at.
  std::vector<std::pair<std::string, std::string>> ranges;
};

// The slice error covers the whole item, from its first token, which is pub when there is a
// visibility, to its closing braces or semicolon. The 'de error covers two tokens, as a lifetime
// is lexed as a quote followed by an identifier. That error depends on the impl adding its own
// 'de: the header table accepts struct S<'de> with a &'static borrow, where none is added.
const ErrorCase kErrorCases[] = {
    {.name = "slice as last field",
     .input = "struct S { a: u8, b: [u8] }",
     .messages = {"cannot deserialize a dynamically sized struct"},
     .ranges = {{"struct", "{}"}}},
    {.name = "str as last field is not reported",
     .input = "struct S { a: u8, b: str }",
     .messages = {},
     .ranges = {}},
    {.name = "slice in a tuple struct",
     .input = "pub struct S(u8, [u8]);",
     .messages = {"cannot deserialize a dynamically sized struct"},
     .ranges = {{"pub", ";"}}},
    {.name = "lifetime named de",
     .input = "struct S<'a, 'de> { a: &'a str }",
     .messages = {"cannot deserialize when there is a lifetime parameter called 'de"},
     .ranges = {{"'", "de"}}},
    {.name = "lifetime named de without borrowing",
     .input = "enum E<'de> { A(std::marker::PhantomData<&'de ()>) }",
     .messages = {"cannot deserialize when there is a lifetime parameter called 'de"},
     .ranges = {{"'", "de"}}},
    {.name = "both preconditions in order",
     .input = "struct S<'de> { a: &'de [u8], b: [u8] }",
     .messages = {"cannot deserialize a dynamically sized struct",
                  "cannot deserialize when there is a lifetime parameter called 'de"},
     .ranges = {{"struct", "{}"}, {"'", "de"}}},
    {.name = "internally tagged enum generates",
     .input = "#[wexel(tag = \"t\")] enum E { A }",
     .messages = {},
     .ranges = {}},
    {.name = "adjacently tagged enum generates",
     .input = "#[wexel(tag = \"t\", content = \"c\")] enum E { A }",
     .messages = {},
     .ranges = {}},
    {.name = "untagged enum generates",
     .input = "#[wexel(untagged)] enum E { A }",
     .messages = {},
     .ranges = {}},
    {.name = "tagged enum converted from another type is fine",
     .input = "#[wexel(untagged, from = \"u8\")] enum E { A }",
     .messages = {},
     .ranges = {}},
};

// The text of the token a span handle names in `tokens` (groups by their delimiters).
std::string token_text(const TokenStream& tokens, Span span) {
  // Searches depth first in source order and stops at the first match. A group is compared before
  // its contents, so a span that names the group yields its delimiters and not a token inside it.
  for (const TokenTree& t : tokens) {
    if (t.span == span) {
      // Only braces are told apart; a group with any other delimiter comes out as "()".
      if (t.is_group()) return t.delim == Delimiter::Brace ? "{}" : "()";
      return t.is_punct() ? std::string(1, t.ch) : std::string(t.text());
    }
    if (t.is_group()) {
      std::string inner = token_text(t.stream(), span);
      // An empty result means the span is not in this group, so the search moves on to the next
      // sibling.
      if (!inner.empty()) return inner;
    }
  }
  // The empty string stands for not found. No text in the ranges table is empty, so a span missing
  // from the input fails the comparison.
  return "";
}

class DeErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(DeErrors, RecordsMessagesAtTheirTokens) {
  const ErrorCase& c = GetParam();
  // The errors are traced back to these tokens by span, so the lexer that assigns spans is needed
  // here, and the same stream serves for parsing and for lookup.
  const TokenStream tokens = lex_spanned(c.input);
  auto parsed = wexel::syntax::parse_derive_input(tokens);
  // The inputs are valid Rust items; the errors under test must come from expand and not from the
  // parser.
  ASSERT_TRUE(parsed.ok()) << c.input;
  auto result = wexel::expand(wexel::DeriveKind::Deserialize, *parsed);
  // Cases without messages end here, before errors() is asked of a result that holds none.
  if (c.messages.empty()) {
    EXPECT_TRUE(result.ok()) << c.input;
    return;
  }
  ASSERT_FALSE(result.ok()) << c.input;
  const auto& errors = result.errors();
  // The loop indexes messages and ranges with the position of the error, so differing counts must
  // end the test before it starts.
  ASSERT_EQ(errors.size(), c.messages.size()) << c.input;
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].message(), c.messages[i]) << c.input;
    EXPECT_EQ(token_text(tokens, errors[i].messages()[0].first), c.ranges[i].first) << c.input;
    // A range ending in a group points at the group: the last token the compiler underlines.
    const std::string last = token_text(tokens, errors[i].messages()[0].last);
    EXPECT_EQ(last, c.ranges[i].second) << c.input;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeErrors, testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return test_name(info.param.name); });

// Rust wraps a macro fragment such as $t:ty in a group without visible delimiters. This test
// builds one by hand around [u8], to show that the check for slices looks through it.
TEST(DeFrame, SliceBehindAnInvisibleGroupIsReported) {
  TokenStream tokens = lex_ok("struct S { a: u8, b: X }");
  // The struct's field braces are the last token of the item, so back() reaches them and the
  // stream inside can be edited in place.
  TokenStream& fields = tokens.back().stream_mut();
  // There is no comma after the last field, so the last token inside the braces is the placeholder
  // type X, and it is what gets replaced. A trailing comma in the source above would be
  // overwritten instead.
  fields.back() = TokenTree::group(Delimiter::None, lex_ok("[u8]"));
  auto parsed = wexel::syntax::parse_derive_input(tokens);
  ASSERT_TRUE(parsed.ok());
  auto result = wexel::expand(wexel::DeriveKind::Deserialize, *parsed);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.errors().at(0).message(),
            "cannot deserialize a dynamically sized struct");
}

// The value of rename has to be a string, so 3 is rejected while attributes are read. An impl next
// to the error would only add follow-up messages.
TEST(DeFrame, AttributeErrorsYieldOnlyCompileErrors) {
  const TokenStream output = expand_deserialize("#[wexel(rename = 3)] struct S { a: u8 }");
  // Passes either when there is no const block or when the output has no impl in it; the next
  // check makes sure that the output is not simply empty.
  EXPECT_TRUE(const_block(output).empty() || shape(output).find("impl") == std::string::npos);
  EXPECT_NE(shape(output).find("compile_error"), std::string::npos);
}

// ---- Parameters ------------------------------------------------------------------------------

TEST(DeParameters, TypeNameAndGenericsForms) {
  struct Case {
    const char* input;
    // The last segment of the path without its arguments: remote = "a::b::Far<u8>" on Near gives
    // Far.
    const char* type_name;
    // The parameters as declared on the impl, including the bounds on 'de.
    const char* de_impl_generics;
    // The same parameters as arguments, without bounds: <'de: 'a, 'a> becomes <'de, 'a>.
    const char* de_ty_generics;
    // The arguments of the type itself, which has no 'de of its own.
    const char* ty_generics;
  };
  // A &'a str is borrowed and makes 'de outlive 'a, while &'a T is not, so its 'de has no bound.
  // With &'static str no 'de is introduced and all three forms are empty.
  const Case cases[] = {
      {"struct S;", "S", "<'de>", "<'de>", ""},
      {"struct S<'a, T> { a: &'a T }", "S", "<'de, 'a, T>", "<'de, 'a, T>", "<'a, T>"},
      {"struct S<'a> { a: &'a str }", "S", "<'de: 'a, 'a>", "<'de, 'a>", "<'a>"},
      {"struct S { a: &'static str }", "S", "", "", ""},
      {"#[wexel(remote = \"a::b::Far<u8>\")] struct Near { x: u8 }", "Far", "<'de>", "<'de>", ""},
  };
  for (const Case& c : cases) {
    auto parsed = wexel::syntax::parse_derive_input(lex_ok(c.input));
    ASSERT_TRUE(parsed.ok()) << c.input;
    wexel::internals::Ctxt cx;
    auto cont = wexel::internals::ast::Container::from_ast(cx, *parsed,
                                                           wexel::internals::Derive::Deserialize);
    // Problems with attributes are recorded in cx, so it is checked before cont is dereferenced
    // for the parameters.
    ASSERT_TRUE(cx.check().empty()) << c.input;
    const wexel::de::Parameters params(*cont);
    EXPECT_EQ(params.type_name(), c.type_name) << c.input;
    const wexel::de::SplitGenerics split = wexel::de::split_with_de_lifetime(params);
    EXPECT_EQ(shape(split.de_impl_generics), shape_of(c.de_impl_generics)) << c.input;
    EXPECT_EQ(shape(split.de_ty_generics), shape_of(c.de_ty_generics)) << c.input;
    EXPECT_EQ(shape(split.ty_generics), shape_of(c.ty_generics)) << c.input;
  }
}

}  // namespace
