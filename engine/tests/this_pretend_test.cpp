// Remote definitions: the paths of the remote type in type and expression position, and the
// statements that pretend to use every field and variant of the local copy.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "internals/ast.h"
#include "support/pretend.h"
#include "support/this.h"
#include "syntax/print.h"

namespace {

using namespace wexel;
using namespace wexel::syntax;
using namespace wexel::test;
namespace ast = internals::ast;

// Table-driven checks of two generators that work from a parsed item. Each row's Rust source goes
// through parse_item and then model, and the resulting container is handed to this_type and
// this_value or to pretend_used. The tokens that come back are compared with expected Rust text
// after shape and shape_of have been applied to the two sides, so the rows can be laid out for
// reading. Rows share no state, and the item's source is printed on failure to tell which row
// broke.
struct ThisCase {
  const char* item;
  // Expected path where a type is written; generic arguments follow the name directly, as in
  // Wrapper<u8>.
  const char* this_type;
  // Expected path where an expression is written. Rust needs `::` before generic arguments there,
  // because a bare `<` would read as a comparison.
  const char* this_value;
};

TEST(This, TypeAndValuePaths) {
  // Without a remote attribute the item's own name is expected, raw prefix included. With one, the
  // attribute's path replaces the name: W with remote "Wrapper<u8>" gives Wrapper<u8> as a type
  // and Wrapper::<u8> as a value. Writing the remote path with or without the `::` must give the
  // same pair, and arguments on a middle segment, as in a::B<u8>::C, are converted too.
  const ThisCase cases[] = {
      {"struct Local { a: u8 }", "Local", "Local"},
      {"struct r#type { a: u8 }", "r#type", "r#type"},
      {"#[wexel(remote = \"ext::Pair\")] struct PairDef { a: u8 }", "ext::Pair", "ext::Pair"},
      {"#[wexel(remote = \"Wrapper::<u8>\")] struct W { a: u8 }", "Wrapper<u8>", "Wrapper::<u8>"},
      {"#[wexel(remote = \"Wrapper<u8>\")] struct W { a: u8 }", "Wrapper<u8>", "Wrapper::<u8>"},
      {"#[wexel(remote = \"a::B<u8>::C\")] struct W { a: u8 }", "a::B<u8>::C", "a::B::<u8>::C"},
      {"#[wexel(remote = \"::std::time::Duration\")] struct D { a: u8 }", "::std::time::Duration",
       "::std::time::Duration"},
  };
  for (const auto& c : cases) {
    const DeriveInput item = parse_item(c.item);
    const ast::Container cont = model(item);
    // Both paths come from the same container, and EXPECT lets the second check and the later rows
    // run when this one fails.
    EXPECT_EQ(shape(tokens_of(this_::this_type(cont))), shape_of(c.this_type)) << c.item;
    EXPECT_EQ(shape(tokens_of(this_::this_value(cont))), shape_of(c.this_value)) << c.item;
  }
}

// One input and the statements expected for it; the rows are named by field so that the long
// expected texts stay readable.
struct PretendCase {
  const char* name;
  const char* item;
  // Handed straight to pretend_used. The packed rows carry no repr attribute in their source, so
  // this flag alone selects the packed form.
  bool is_packed;
  // Adjacent literals join into one string, so the statements of a row follow each other without
  // separators. An empty string means that no tokens are expected.
  const char* expected;
};

// A struct with named or positional fields gives one match that binds its fields. The packed form
// binds the whole value and takes addr_of! of each field, since Rust rejects references to
// unaligned packed fields. A unit struct gives nothing. An enum gives one match over its non-unit
// variants, then one match per variant that constructs it: Def<T> with A to E has four arms, A
// being left out, followed by five constructions. B() has no fields but still gets an arm, and an
// enum without variants keeps only the wildcard arm.
const PretendCase kPretend[] = {
    {.name = "struct",
     .item = "struct PairDef { left: u8, right: u8 }",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&PairDef> {"
                 "  _wexel::__private::Some(PairDef { left: __v0, right: __v1 }) => {}"
                 "  _ => {}"
                 "}"},
    {.name = "packed struct",
     .item = "struct PairDef { left: u8, right: u8 }",
     .is_packed = true,
     .expected = "match _wexel::__private::None::<&PairDef> {"
                 "  _wexel::__private::Some(__v @ PairDef { left: _, right: _ }) => {"
                 "    let _ = _wexel::__private::ptr::addr_of!(__v.left);"
                 "    let _ = _wexel::__private::ptr::addr_of!(__v.right);"
                 "  }"
                 "  _ => {}"
                 "}"},
    {.name = "generic struct names every field, skipped ones too",
     .item = "struct Def<'a, T> { a: &'a T, #[wexel(skip)] b: u8, c: T }",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def<'a, T>> {"
                 "  _wexel::__private::Some(Def { a: __v0, b: __v1, c: __v2 }) => {}"
                 "  _ => {}"
                 "}"},
    {.name = "empty struct",
     .item = "struct Def {}",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def> {"
                 "  _wexel::__private::Some(Def {}) => {}"
                 "  _ => {}"
                 "}"},
    {.name = "tuple struct",
     .item = "struct Def<T>(u8, T);",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def<T>> {"
                 "  _wexel::__private::Some(Def(__v0, __v1)) => {}"
                 "  _ => {}"
                 "}"},
    {.name = "packed tuple struct",
     .item = "struct Def(u8, u16);",
     .is_packed = true,
     .expected = "match _wexel::__private::None::<&Def> {"
                 "  _wexel::__private::Some(__v @ Def(_, _)) => {"
                 "    let _ = _wexel::__private::ptr::addr_of!(__v.0);"
                 "    let _ = _wexel::__private::ptr::addr_of!(__v.1);"
                 "  }"
                 "  _ => {}"
                 "}"},
    {.name = "newtype struct",
     .item = "struct Def(u8);",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def> {"
                 "  _wexel::__private::Some(Def(__v0)) => {}"
                 "  _ => {}"
                 "}"},
    {.name = "unit struct", .item = "struct Def;", .is_packed = true, .expected = ""},
    {.name = "enum",
     .item = "enum Def<T> { A, B(T), C { x: T }, D(u8, T), E { y: u8, z: u8 } }",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def<T>> {"
                 "  _wexel::__private::Some(Def::B(__v0)) => {}"
                 "  _wexel::__private::Some(Def::C { x: __v0 }) => {}"
                 "  _wexel::__private::Some(Def::D(__v0, __v1)) => {}"
                 "  _wexel::__private::Some(Def::E { y: __v0, z: __v1 }) => {}"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some(()) => { let _ = Def::A::<T>; }"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some((__v0,)) => { let _ = Def::B::<T>(__v0); }"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some((__v0,)) => { let _ = Def::C::<T> { x: __v0 }; }"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some((__v0, __v1,)) => { let _ = Def::D::<T>(__v0, __v1); }"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some((__v0, __v1,)) => {"
                 "    let _ = Def::E::<T> { y: __v0, z: __v1 };"
                 "  }"
                 "  _ => {}"
                 "}"},
    {.name = "enum without struct variants or generics",
     .item = "enum Def { A, B() }",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def> {"
                 "  _wexel::__private::Some(Def::B()) => {}"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some(()) => { let _ = Def::A; }"
                 "  _ => {}"
                 "}"
                 "match _wexel::__private::None {"
                 "  _wexel::__private::Some(()) => { let _ = Def::B(); }"
                 "  _ => {}"
                 "}"},
    {.name = "enum without variants",
     .item = "enum Def {}",
     .is_packed = false,
     .expected = "match _wexel::__private::None::<&Def> { _ => {} }"},
};

// Adds nothing to the base; it gives the suite its name and its parameter type.
class PretendUsed : public testing::TestWithParam<PretendCase> {};

TEST_P(PretendUsed, Statements) {
  const PretendCase& c = GetParam();
  const DeriveInput item = parse_item(c.item);
  const ast::Container cont = model(item);
  // One comparison covers the whole output, so the order of the statements counts as well as their
  // content.
  EXPECT_EQ(shape(pretend::pretend_used(cont, c.is_packed)), shape_of(c.expected)) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Items, PretendUsed, testing::ValuesIn(kPretend),
                         [](const testing::TestParamInfo<PretendCase>& info) {
                           // gtest accepts only letters, digits and underscores in parameter
                           // names, and they must be unique within the suite. The rows' names
                           // contain spaces, so they pass through test_name first, and a new row
                           // needs a name that stays distinct afterwards.
                           return test_name(info.param.name);
                         });

}  // namespace
