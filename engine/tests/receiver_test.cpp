// Self-type replacement: which positions of an item have `Self` rewritten to the item's type,
// which keep it, and the spans the replacement carries.
#include "internals/receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace {

using namespace wexel::syntax;
using namespace wexel::test;
using wexel::internals::replace_receiver;

// One row of the rewrite table. Both texts go through the same lexer and `shape`, so a row states
// the whole item before and after, and a difference in white space alone does not count.
struct Case {
  // Turned into the parameter's test name. googletest refuses a suite in which two parameters
  // share a name, so each row needs its own.
  const char* name;
  const char* input;
  const char* expected;  // the item after replacement
};

// Rows with two equal texts pin positions the rewrite must not enter, such as a braced array
// length or a parameter default. Elsewhere the form depends on position: a lone `Self` becomes the
// type with its parameters passed by name and without their bounds, while `Self::` in a type or
// array length becomes a qualified path. For `It<I: Iterator>`, `Self::Item` gives
// `<It<I>>::Item`.
const Case kCases[] = {
    {.name = "nested in arguments",
     .input = "struct Node { next: Option<Box<Self>> }",
     .expected = "struct Node { next: Option<Box<Node>> }"},
    {.name = "self type carries every parameter by name",
     .input = "struct S<'a, T: Clone, const N: usize> { a: &'a Self }",
     .expected = "struct S<'a, T: Clone, const N: usize> { a: &'a S<'a, T, N> }"},
    {.name = "associated path becomes a qualified path",
     .input = "struct It<I: Iterator> { item: Self::Item }",
     .expected = "struct It<I: Iterator> { item: <It<I>>::Item }"},
    {.name = "longer associated path keeps its tail",
     .input = "struct S { a: Self::A::B<Self> }",
     .expected = "struct S { a: <S>::A::B<S> }"},
    {.name = "array length path",
     .input = "struct S { a: [u8; Self::LEN] }",
     .expected = "struct S { a: [u8; <S>::LEN] }"},
    {.name = "array length call with a type argument",
     .input = "struct S<T> { a: [u8; size_of::<Self>() * 2] }",
     .expected = "struct S<T> { a: [u8; size_of::<S<T>>() * 2] }"},
    {.name = "array length cast, index, field, paren and unary",
     .input = "struct S { a: [u8; -(Self::A as usize) + X[Self::B].c] }",
     .expected = "struct S { a: [u8; -(<S>::A as usize) + X[<S>::B].c] }"},
    {.name = "array length block is left alone",
     .input = "struct S { a: [u8; { Self::LEN }] }",
     .expected = "struct S { a: [u8; { Self::LEN }] }"},
    {.name = "macro type is left alone",
     .input = "struct S { a: m!(Self), b: Vec<m![Self]> }",
     .expected = "struct S { a: m!(Self), b: Vec<m![Self]> }"},
    {.name = "parameter default is left alone",
     .input = "struct S<T = Box<Self>> { a: T }",
     .expected = "struct S<T = Box<Self>> { a: T }"},
    {.name = "const argument is left alone",
     .input = "struct S { a: Foo<{ Self::N }> }",
     .expected = "struct S { a: Foo<{ Self::N }> }"},
    {.name = "bound argument is rewritten, bound path keeps its first segment",
     .input = "struct S<T: Into<Self> + Self::Tr<Self> + 'static> { a: T }",
     .expected = "struct S<T: Into<S<T>> + Self::Tr<S<T>> + 'static> { a: T }"},
    {.name = "where clause: bounded type and bounds, lifetime predicates alone",
     .input = "struct S<'a, T> where Self: Clone, T: PartialEq<Self>, 'a: 'a { a: &'a T }",
     .expected =
         "struct S<'a, T> where S<'a, T>: Clone, T: PartialEq<S<'a, T>>, 'a: 'a { a: &'a T }"},
    {.name = "function pointers, references, pointers, slices, tuples",
     .input = "struct S { f: fn(Self, &mut Self) -> *const [Self], t: (Self, (Self)) }",
     .expected = "struct S { f: fn(S, &mut S) -> *const [S], t: (S, (S)) }"},
    {.name = "trait objects with parenthesized arguments and bindings",
     .input = "struct S { f: Box<dyn Fn(Self) -> Self>, i: Box<dyn Iterator<Item = Self>> }",
     .expected = "struct S { f: Box<dyn Fn(S) -> S>, i: Box<dyn Iterator<Item = S>> }"},
    {.name = "qualified self type is walked",
     .input = "struct S { a: <Self as Tr<Self>>::A }",
     .expected = "struct S { a: <S as Tr<S>>::A }"},
    {.name = "enum variants",
     .input = "enum E<T> { A(Box<Self>), B { x: Vec<Self> }, C = 1 }",
     .expected = "enum E<T> { A(Box<E<T>>), B { x: Vec<E<T>> }, C = 1 }"},
    {.name = "attributes are not walked",
     .input = "struct S { #[doc = \"Self\"] #[m(Self)] a: Self }",
     .expected = "struct S { #[doc = \"Self\"] #[m(Self)] a: S }"},
    {.name = "union is left alone",
     .input = "union U { a: Box<Self> }",
     .expected = "union U { a: Box<Self> }"},
    {.name = "raw identifier item",
     .input = "struct r#type { a: Box<Self> }",
     .expected = "struct r#type { a: Box<r#type> }"},
};

class ReplaceReceiverCases : public testing::TestWithParam<Case> {};

TEST_P(ReplaceReceiverCases, Rewrites) {
  const Case& c = GetParam();
  DeriveInput item = parse_item(lex_ok(c.input));
  replace_receiver(item);
  // The whole item is compared, not just the rewritten position, so a change that leaks into a
  // neighbouring field, bound or attribute fails the row too.
  EXPECT_EQ(shape(tokens_of(item)), shape(lex_ok(c.expected))) << c.input;
}

INSTANTIATE_TEST_SUITE_P(Items, ReplaceReceiverCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // googletest accepts only letters, digits and underscores in a
                           // parameter name, so the free-text row names, with their spaces and
                           // commas, are converted first.
                           return test_name(info.param.name);
                         });

// Every token of the replacement carries the span of the `Self` it replaces; tokens that
// were written stay as they were.
TEST(ReplaceReceiver, ReplacementCarriesTheSpanOfSelf) {
  const TokenStream tokens = lex_spanned("struct It<I> { a: Box<Self>, b: Self::Item }");
  const std::vector<Span> self_spans =
      spans_where(tokens, [](const TokenTree& t) { return t.is_ident("Self"); });
  // Fatal because `self_spans[0]` and `self_spans[1]` are indexed below; the first belongs to
  // field `a`, the second to field `b`.
  ASSERT_EQ(self_spans.size(), 2u);

  DeriveInput item = parse_item(tokens);
  replace_receiver(item);
  // A reference into `item`, which was rewritten in place, so `item` has to outlive it.
  const auto& fields = wexel::syntax::get<DataStruct>(item.data.value).fields.fields.items;

  // `Box<It<I>>`: `Box`, `<` and `>` as written, `It < I >` at the span of `Self`.
  const TokenStream a = tokens_of(fields[0].ty);
  // Fixing the shape first makes the indices meaningful: 0 `Box`, 1 `<`, 2 `It`, 3 `<`, 4 `I`, 5
  // `>`, 6 `>`. Tokens 2 to 5 are therefore the replacement, and 6 is the bracket that closes
  // `Box`.
  ASSERT_EQ(shape(a), "Box < It < I > >");
  EXPECT_NE(a[0].span, self_spans[0]);
  for (size_t i = 2; i <= 5; ++i) EXPECT_EQ(a[i].span, self_spans[0]) << i;
  EXPECT_NE(a[6].span, self_spans[0]);

  // `<It<I>>::Item`: the qualified self with its angle brackets at the span of `Self`; the
  // `::` and `Item` as written.
  const TokenStream b = tokens_of(fields[1].ty);
  // Each colon counts as a token of its own: 0 to 5 are `<It<I>>`, 6 and 7 the two colons, 8
  // `Item`. Unlike field `a`, the outer brackets at 0 and 5 belong to the replacement.
  ASSERT_EQ(shape(b), "< It < I > > : : Item");
  for (size_t i = 0; i <= 5; ++i) EXPECT_EQ(b[i].span, self_spans[1]) << i;
  EXPECT_NE(b[6].span, self_spans[1]);
  EXPECT_NE(b[8].span, self_spans[1]);
}

// In expression position `S<T>` would read `<` as a comparison, so the arguments need `::` before
// them. The visitor is driven directly here, with the self type given as tokens, because the path
// stands alone rather than inside an item.
TEST(ReplaceReceiver, LoneSelfInExpressionTakesTurbofishForm) {
  wexel::internals::ReplaceReceiver visitor(lex_ok("S<T>"));
  auto path = parse_expr_path(lex_ok("Self"));
  ASSERT_TRUE(path.ok());
  visitor.visit_expr_path_mut(*path);
  EXPECT_EQ(shape(tokens_of(*path)), "S : : < T >");
}

}  // namespace
