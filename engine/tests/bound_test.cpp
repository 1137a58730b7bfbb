// Bound inference: the impl generics and where clause of the `Serialize` impl for field types
// and attributes, and the generic operations on their own.
#include "support/bound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "internals/ast.h"
#include "lib.h"
#include "de.h"
#include "ser.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace {

using namespace wexel;
using namespace wexel::syntax;
using namespace wexel::test;
namespace ast = internals::ast;

// Pastes the text straight after the struct name of a unit struct, so it has to bring its own
// angle brackets, and an empty string gives `struct S;` with no parameters. Tests that also need a
// where clause set it on the result.
Generics generics_of(std::string_view params) {
  return parse_item("struct S" + std::string(params) + ";").generics;
}

// Builds the trait path that with_self_bound and with_bound take as their last argument. The name
// is plain syntax here: tests pass `X` or `Default` without declaring such a trait.
Path path_of(std::string_view src) { return parsed(parse_path(lex_ok(src)), src); }

// One item and the two halves of the impl header expected for it. The expected strings go through
// shape_of and the results through shape, so both sides of a comparison are renderings made by the
// harness rather than raw text.
struct Case {
  // Becomes part of the test's name through test_name. Googletest refuses two parameterized tests
  // with one name in a suite, so two rows must not reduce to the same text.
  const char* name;
  const char* item;
  // The parameter list with its angle brackets, in source order. Written bounds stay and defaults
  // go: `<T: Clone = String, const N: usize = 3>` is expected as `<T: Clone, const N: usize>`. An
  // item without parameters expects an empty string, not `<>`.
  const char* impl_generics;
  // Predicates are listed in the order in which they are added: the item's own clause, then bounds
  // from field attributes, from variants and from the container, then the inferred ones. A clause
  // written as a bare `where` counts as empty too.
  const char* where_clause;  // empty: no `where` at all
};

// A parameter is bounded once if some serialized field's type names it, however deeply, but
// PhantomData and macro types are not looked into. In `f: PhantomData<(T, U)>, g: Vec<U>` only `U`
// gets a bound, through `g`. An associated type is bounded just when it is the whole field type,
// and repeats are kept, so two `T::Assoc` fields give two equal predicates.
const Case kCases[] = {
    {.name = "bare parameter",
     .item = "struct S<T> { f: T }",
     .impl_generics = "<T>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "option",
     .item = "struct S<T> { f: Option<T> }",
     .impl_generics = "<T>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "boxed slice",
     .item = "struct S<T> { f: Box<[T]> }",
     .impl_generics = "<T>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "reference",
     .item = "struct S<'a, T> { f: &'a T }",
     .impl_generics = "<'a, T>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "tuple in declaration order of the parameters",
     .item = "struct S<T, U> { f: (U, T) }",
     .impl_generics = "<T, U>",
     .where_clause = "where T: _wexel::Serialize, U: _wexel::Serialize"},
    {.name = "function pointer",
     .item = "struct S<T, U> { f: fn(T) -> U }",
     .impl_generics = "<T, U>",
     .where_clause = "where T: _wexel::Serialize, U: _wexel::Serialize"},
    {.name = "trait object with parenthesized arguments",
     .item = "struct S<T, U> { f: Box<dyn Fn(T) -> U> }",
     .impl_generics = "<T, U>",
     .where_clause = "where T: _wexel::Serialize, U: _wexel::Serialize"},
    {.name = "associated type as the whole field type",
     .item = "struct S<T: Tr> { f: T::Assoc }",
     .impl_generics = "<T: Tr>",
     .where_clause = "where T::Assoc: _wexel::Serialize"},
    {.name = "associated type twice",
     .item = "struct S<T: Tr> { f: T::Assoc, g: T::Assoc }",
     .impl_generics = "<T: Tr>",
     .where_clause = "where T::Assoc: _wexel::Serialize, T::Assoc: _wexel::Serialize"},
    {.name = "associated type nested in arguments",
     .item = "struct S<T: Tr> { f: Vec<T::Assoc> }",
     .impl_generics = "<T: Tr>",
     .where_clause = ""},
    {.name = "qualified path names its self type",
     .item = "struct S<T: Tr> { f: <T as Tr>::Assoc }",
     .impl_generics = "<T: Tr>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "phantom data",
     .item = "struct S<T> { f: PhantomData<T> }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "phantom data under any path, and the parameter used elsewhere",
     .item = "struct S<T, U> { f: core::marker::PhantomData<(T, U)>, g: Vec<U> }",
     .impl_generics = "<T, U>",
     .where_clause = "where U: _wexel::Serialize"},
    {.name = "macro type",
     .item = "struct S<T> { f: m!(T) }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "path that only ends in a parameter's name",
     .item = "struct S<T> { f: other::T, g: ::T }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "arrays, pointers, slices, parens, bindings",
     .item = "struct S<A, B, C, D> { f: [A; 3], g: *const [B], h: (C), i: Box<dyn Iterator<Item = "
             "D>> }",
     .impl_generics = "<A, B, C, D>",
     .where_clause = "where A: _wexel::Serialize, B: _wexel::Serialize, C: _wexel::Serialize, "
                     "D: _wexel::Serialize"},
    {.name = "lifetimes only",
     .item = "struct S<'a> { f: &'a str }",
     .impl_generics = "<'a>",
     .where_clause = ""},
    {.name = "skipped field",
     .item = "struct S<T, U> { #[wexel(skip_serializing)] f: T, g: U }",
     .impl_generics = "<T, U>",
     .where_clause = "where U: _wexel::Serialize"},
    {.name = "skipped in both directions",
     .item = "struct S<T> { #[wexel(skip)] f: T }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "custom serializing function",
     .item = "struct S<T> { #[wexel(serialize_with = \"f\")] f: T }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "custom function through with",
     .item = "struct S<T> { #[wexel(with = \"m\")] f: T }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "field bound replaces the inferred one",
     .item = "struct S<T, U> { #[wexel(bound = \"T: Clone\")] f: T, g: U }",
     .impl_generics = "<T, U>",
     .where_clause = "where T: Clone, U: _wexel::Serialize"},
    {.name = "skip_serializing_if still needs the bound",
     .item = "struct S<T> { #[wexel(skip_serializing_if = \"Option::is_none\")] f: Option<T> }",
     .impl_generics = "<T>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "container bound: fields' bounds, then the container's, nothing inferred",
     .item = "#[wexel(bound = \"T: Debug\")] struct S<T, U> { f: T, #[wexel(bound = \"U: Clone\")] "
             "g: U }",
     .impl_generics = "<T, U>",
     .where_clause = "where U: Clone, T: Debug"},
    {.name = "serialize side of a split bound",
     .item = "#[wexel(bound(serialize = \"T: A\", deserialize = \"T: B\"))] struct S<T> { f: T }",
     .impl_generics = "<T>",
     .where_clause = "where T: A"},
    {.name = "existing where clause first",
     .item = "struct S<T> where T: Default { f: T }",
     .impl_generics = "<T>",
     .where_clause = "where T: Default, T: _wexel::Serialize"},
    {.name = "written where clause without predicates",
     .item = "struct S<T> where { f: PhantomData<T> }",
     .impl_generics = "<T>",
     .where_clause = ""},
    {.name = "defaults dropped, bounds kept",
     .item = "struct S<T: Clone = String, const N: usize = 3> { f: [T; N] }",
     .impl_generics = "<T: Clone, const N: usize>",
     .where_clause = "where T: _wexel::Serialize"},
    {.name = "enum variants",
     .item = "enum E<T, U, V> { A(T), #[wexel(skip_serializing)] B(U), C { x: V } }",
     .impl_generics = "<T, U, V>",
     .where_clause = "where T: _wexel::Serialize, V: _wexel::Serialize"},
    {.name = "variant bound and variant function",
     .item = "enum E<T, U> { #[wexel(bound = \"T: Clone\")] A(T), #[wexel(serialize_with = \"f\")] "
             "B(U) }",
     .impl_generics = "<T, U>",
     .where_clause = "where T: Clone"},
    {.name = "field bounds before variant bounds",
     .item = "enum E<T, U> { #[wexel(bound = \"T: A\")] X(#[wexel(bound = \"U: B\")] U, T) }",
     .impl_generics = "<T, U>",
     .where_clause = "where U: B, T: A"},
    {.name = "no parameters",
     .item = "struct S { f: u8 }",
     .impl_generics = "",
     .where_clause = ""},
};

// Holds no state. It ties the suite to Case so that GetParam has a type.
class BuildGenerics : public testing::TestWithParam<Case> {};

// Follows the path of the derive up to the impl header: text to DeriveInput, to the container
// model with its parsed attributes, to the generics of the Serialize impl.
TEST_P(BuildGenerics, PrintsImplGenericsAndWhereClause) {
  const Case& c = GetParam();
  const DeriveInput item = parse_item(c.item);
  const ast::Container cont = model(item);
  const Generics generics = ser::build_generics(cont);
  // Checks the header in two parts because an impl writes them apart, the parameters after `impl`
  // and the clause behind the self type. Both are EXPECTs, so a wrong parameter list does not hide
  // a wrong clause.
  EXPECT_EQ(shape(impl_generics(generics)), shape_of(c.impl_generics)) << c.item;
  EXPECT_EQ(shape(where_clause(generics)), shape_of(c.where_clause)) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Fields, BuildGenerics, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // Without this generator googletest would number the rows, and a
                           // failure or a filter would depend on a row's position in the table.
                           return test_name(info.param.name);
                         });

// The operations return new generics, and callers go on using the item's own afterwards, so a
// change made in place would leak from one step into the next.
TEST(Bound, OperationsLeaveTheirInputUnchanged) {
  // The default, the where clause and the field of type `T` give the three calls something to
  // alter: a default to drop, a parameter to bound and a clause to extend.
  const DeriveInput item = parse_item("struct S<T = u8> where T: Copy { f: T }");
  const ast::Container cont = model(item);
  // Rendered before the first call and kept as text, so it cannot change along with the item.
  const std::string before = shape(tokens_of(item));
  (void)ser::build_generics(cont);
  (void)bound::with_lifetime_bound(item.generics, "'__a");
  (void)bound::with_self_bound(cont, item.generics, path_of("_wexel::Serialize"));
  EXPECT_EQ(shape(tokens_of(item)), before);
}

TEST(Bound, WithoutDefaultsDropsOnlyTypeParameterDefaults) {
  // Gives both kinds of default at once. `T = String` loses its default while `N` keeps `= 3`; the
  // missing const default in the "defaults dropped" row of the table is therefore not the work of
  // this operation alone.
  const Generics generics =
      bound::without_defaults(generics_of("<'a, T = String, const N: usize = 3>"));
  // Prints with tokens_of, which shows the const default if it is still there.
  EXPECT_EQ(shape(tokens_of(generics)), shape_of("<'a, T, const N: usize = 3>"));
}

TEST(Bound, WithLifetimeBoundPutsTheNewLifetimeFirst) {
  // The new lifetime comes first and the other lifetimes and type parameters must outlive it, so
  // `'a: 'b` becomes `'a: 'b + '__a` and `T: ?Sized` becomes `T: ?Sized + '__a`. A const parameter
  // has no lifetime and stays as it is. With no parameters the result is `<'__a>` alone.
  struct {
    const char* params;
    const char* expected;
  } cases[] = {
      {"<'a, T: Clone, const N: usize>", "<'__a, 'a: '__a, T: Clone + '__a, const N: usize>"},
      {"<'a: 'b, 'b, T: ?Sized>", "<'__a, 'a: 'b + '__a, 'b: '__a, T: ?Sized + '__a>"},
      {"", "<'__a>"},
  };
  for (const auto& c : cases) {
    Generics generics = generics_of(c.params);
    // Attached to the empty parameter list as well, where no `T` is declared. That works because
    // these operations handle syntax and do not resolve names.
    generics.where_clause = parse_where_clause(lex_ok("where T: Copy")).value();
    const Generics out = bound::with_lifetime_bound(generics, "'__a");
    // The expected text has no where clause although one was set: tokens_of prints just the
    // bracketed parameters of a Generics, which is why the clause needs a check of its own.
    EXPECT_EQ(shape(tokens_of(out)), shape_of(c.expected)) << c.params;
    EXPECT_EQ(shape(where_clause(out)), shape_of("where T: Copy")) << c.params;
  }
}

TEST(Bound, WithWherePredicatesAppendsInOrder) {
  const Generics generics = generics_of("<T>");
  // The trailing comma belongs to the source clause and must not show up as an extra separator
  // once the predicates are joined to others.
  const auto where = parse_where_clause(lex_ok("where T: A, T: B,"));
  // An ASSERT, since the result is dereferenced right after it.
  ASSERT_TRUE(where.ok());
  // The starting generics have no where clause, so the first call has to create one. The second
  // call extends that result, which shows that equal predicates are repeated and not merged.
  Generics out = bound::with_where_predicates(generics, where->predicates.items);
  out = bound::with_where_predicates(out, where->predicates.items);
  EXPECT_EQ(shape(where_clause(out)), shape_of("where T: A, T: B, T: A, T: B"));
  // Appending nothing to generics without a clause must not leave a bare `where` behind.
  EXPECT_TRUE(where_clause(bound::with_where_predicates(generics, {})).empty());
}

TEST(Bound, TypeOfItemAlwaysWritesAngleBrackets) {
  // The result is a use of the type, not its declaration, so bounds, defaults and the where clause
  // are dropped and the names remain: `S<'a, T: Clone = u8>` gives `S<'a, T>`. Arguments keep the
  // declared order even where a type comes before a lifetime, as in `E<T, 'b>`. `S<>` is valid
  // Rust for a type without parameters.
  struct {
    const char* item;
    const char* expected;
  } cases[] = {
      {"struct S;", "S<>"},
      {"struct S<'a, T: Clone = u8> where T: Copy { a: &'a T }", "S<'a, T>"},
      {"enum E<T, 'b> { A(&'b T) }", "E<T, 'b>"},
  };
  for (const auto& c : cases) {
    const DeriveInput item = parse_item(c.item);
    EXPECT_EQ(shape(tokens_of(bound::type_of_item(model(item)))), shape_of(c.expected)) << c.item;
  }
}

TEST(Bound, WithSelfBoundNamesTheItem) {
  const DeriveInput item = parse_item("struct S<'a, T> where T: Copy { a: &'a T }");
  // The bound's subject is the whole type with its arguments, `S<'a, T>`, and not the single
  // parameters. The new predicate goes behind the written `T: Copy`.
  const Generics out =
      bound::with_self_bound(model(item), item.generics, path_of("_wexel::Serialize"));
  EXPECT_EQ(shape(where_clause(out)), shape_of("where T: Copy, S<'a, T>: _wexel::Serialize"));
}

// A const parameter is named like a type parameter in the item's type: `S<T, N>` is a valid
// bound subject (`#[wexel(default)]` over a const-generic container).
TEST(Bound, ConstParametersArePassedByName) {
  // Has a lifetime, a type and a const parameter with a default. Of `const N: usize = 2` the name
  // `N` alone may reach the type's arguments.
  const DeriveInput item = parse_item("struct S<'a, T, const N: usize = 2> { a: &'a [T; N] }");
  const ast::Container cont = model(item);
  const Generics out = bound::with_self_bound(cont, item.generics, path_of("Default"));
  EXPECT_EQ(shape(where_clause(out)), shape_of("where S<'a, T, N>: Default"));
}

// Through the whole derive as well: no fault, one impl bounded by the item's `Default`.
TEST(Bound, ContainerDefaultOverConstParameters) {
  for (const char* src :
       {"#[wexel(default)] struct S<const N: usize> { a: [u8; N] }",
        "#[wexel(default)] struct S<T, const N: usize, U = u8> { a: [T; N], b: U }"}) {
    // A derive reports errors as a `compile_error` call inside its output, so the expansion is
    // searched as text. The printer puts spaces between tokens, hence the spacing of the pieces
    // searched for.
    const std::string text = syntax::to_string(derive_deserialize(syntax::lex(src).value()));
    EXPECT_EQ(text.find("compile_error"), std::string::npos) << text;
    // Tells the two items apart by `T,` in the source: the first has none and expects `S < N >`,
    // the second expects `S < T , N , U >` without the default of `U`. Another item in the list
    // would need its own expected text here.
    EXPECT_NE(text.find(std::string(src).find("T,") == std::string::npos
                            ? "S < N > : _wexel :: __private :: Default"
                            : "S < T , N , U > : _wexel :: __private :: Default"),
              std::string::npos)
        << text;
  }
}

TEST(Bound, WithBoundFilterSeesTheVariantRecord) {
  const DeriveInput item = parse_item("enum E<T, U> { A(T), B(U) }");
  const ast::Container cont = model(item);
  // Records one entry for each call of the filter, so the later check covers how often it runs and
  // in what order as well as what it is given.
  std::vector<std::string> seen;
  // The filter decides per field whether its type counts towards the bounds. It accepts just the
  // field of variant `B`, so `U` is bounded and `T`, used in `A` alone, is not. A null variant
  // would be recorded as "none".
  const Generics out = bound::with_bound(
      cont, item.generics,
      [&](const internals::attr::Field&, const internals::attr::Variant* variant) {
        seen.push_back(variant != nullptr ? variant->name().serialize_name() : "none");
        return variant != nullptr && variant->name().serialize_name() == "B";
      },
      path_of("X"));
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(shape(where_clause(out)), shape_of("where U: X"));
}

// The Deserialize impl's where clause: no inferred bound for a type the item already bounds
// by a higher-ranked `Deserialize` (or `DeserializeOwned`), which holds for the impl's `'de`.
struct DeCase {
  // Made into a test name like the names of the first table, so it has to be unique among these
  // rows.
  const char* name;
  const char* item;
  // The parameter list is not compared. A bound written on a parameter stays in the brackets, so
  // such rows expect an empty clause.
  const char* where_clause;
};

// The trait may be written bare or behind a path, and `for<..>` may stand before the type or
// before the trait. In the "field bound" row the attribute on `t` also covers `u: T`, which would
// otherwise add `T: _wexel::Deserialize<'de>`. A higher-ranked bound by another trait, such as
// `Other`, suppresses nothing.
const DeCase kDeCases[] = {
    {.name = "inferred",
     .item = "struct S<T> { t: T }",
     .where_clause = "where T: _wexel::Deserialize<'de>"},
    {.name = "for in the where clause",
     .item = "struct S<T, U> where T: for<'x> Deserialize<'x> { t: T, u: U }",
     .where_clause = "where T: for<'x> Deserialize<'x>, U: _wexel::Deserialize<'de>"},
    {.name = "for before the bounded type",
     .item = "struct S<T> where for<'de> T: wexel::Deserialize<'de> { t: T }",
     .where_clause = "where for<'de> T: wexel::Deserialize<'de>"},
    {.name = "on the parameter",
     .item = "struct S<T: Clone + for<'x> Deserialize<'x>> { t: Vec<T> }",
     .where_clause = ""},
    {.name = "owned",
     .item = "struct S<T: DeserializeOwned> { t: T }",
     .where_clause = ""},
    {.name = "associated type",
     .item = "struct S<T: A> where T::V: for<'x> Deserialize<'x> { v: T::V }",
     .where_clause = "where T::V: for<'x> Deserialize<'x>"},
    {.name = "field bound",
     .item = "struct S<T> { #[wexel(bound = \"T: for<'de> Deserialize<'de>\")] t: T, u: T }",
     .where_clause = "where T: for<'de> Deserialize<'de>"},
    {.name = "other trait keeps the inferred bound",
     .item = "struct S<T> where T: for<'x> Other<'x> { t: T }",
     .where_clause = "where T: for<'x> Other<'x>, T: _wexel::Deserialize<'de>"},
};

class DeGenerics : public testing::TestWithParam<DeCase> {};

TEST_P(DeGenerics, SkipsBoundsAHigherRankedOneHolds) {
  const DeCase& c = GetParam();
  const DeriveInput item = parse_item(c.item);
  // The derive is named so that the model is built for the deserializing side.
  const ast::Container cont = model(item, internals::Derive::Deserialize);
  // Takes the item's borrowed lifetimes as a second input, which the Serialize counterpart has no
  // need of.
  const Generics generics = de::build_generics(cont, de::borrowed_lifetimes(cont));
  EXPECT_EQ(shape(where_clause(generics)), shape_of(c.where_clause)) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Deserialize, DeGenerics, testing::ValuesIn(kDeCases),
                         [](const testing::TestParamInfo<DeCase>& info) {
                           return test_name(info.param.name);
                         });

}  // namespace
