// Quasi-quote builder: holes, groups, repetitions, `##`, spans and spacing of the output, and
// the faults a malformed template or binding set raises.
#include "syntax/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fault.h"

namespace wexel::syntax {
namespace {

TokenStream idents(std::initializer_list<const char*> names, Span span = {}) {
  TokenStream ts;
  for (const char* n : names) ts.push_back(TokenTree::ident(n, span));
  return ts;
}

std::vector<TokenStream> items(std::initializer_list<const char*> names, Span span = {}) {
  std::vector<TokenStream> v;
  for (const char* n : names) v.push_back(TokenStream{TokenTree::ident(n, span)});
  return v;
}

TEST(Quote, PlainTemplate) {
  EXPECT_EQ(to_string(quote("impl Foo for Bar { fn f(&self) -> u8 { 0 } }")),
            "impl Foo for Bar { fn f (& self) -> u8 { 0 } }");
  EXPECT_TRUE(quote("").empty());
}

TEST(Quote, HolesAtEveryDepth) {
  const TokenStream ts =
      quote("struct #name { #field: [#ty; 3], x: (#ty,) } #name",
            {{"name", TokenTree::ident("P")}, {"field", idents({"f"})}, {"ty", idents({"u8"})}});
  EXPECT_EQ(to_string(ts), "struct P { f : [u8 ; 3] , x : (u8 ,) } P");
}

TEST(Quote, EmptyAndMultiTokenBindings) {
  const TokenStream ts =
      quote("a #empty b #many c", {{"empty", TokenStream{}}, {"many", idents({"x", "y", "z"})}});
  EXPECT_EQ(to_string(ts), "a b x y z c");
}

TEST(Quote, AttributesAndDoubleHashAreLiteral) {
  EXPECT_EQ(to_string(quote("#[inline] #![allow(x)] fn f() {}")),
            "# [inline] #! [allow (x)] fn f () { }");
  const TokenStream ts = quote("## name #name", {{"name", idents({"v"})}});
  EXPECT_EQ(to_string(ts), "# name v");
  ASSERT_EQ(ts.size(), 3u);
  EXPECT_TRUE(ts[0].is_punct('#'));
}

struct RepetitionCase {
  const char* name;
  const char* tmpl;
  std::vector<TokenStream> elems;
  const char* expected;
};

class Repetition : public ::testing::TestWithParam<RepetitionCase> {};

TEST_P(Repetition, Expands) {
  const RepetitionCase& c = GetParam();
  // Every binding a call passes must be named by its template.
  const bool uses_ty = std::string_view(c.tmpl).find("#ty") != std::string_view::npos;
  const TokenStream ts = uses_ty ? quote(c.tmpl, {{"xs", c.elems}, {"ty", idents({"T"})}})
                                 : quote(c.tmpl, {{"xs", c.elems}});
  EXPECT_EQ(to_string(ts), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Repetition,
    ::testing::Values(
        RepetitionCase{.name = "NoSeparator",
                       .tmpl = "#(#xs;)*",
                       .elems = items({"a", "b"}),
                       .expected = "a ; b ;"},
        RepetitionCase{.name = "Comma",
                       .tmpl = "[#(#xs),*]",
                       .elems = items({"a", "b", "c"}),
                       .expected = "[a , b , c]"},
        RepetitionCase{
            .name = "Plus", .tmpl = "#(#xs)+*", .elems = items({"a", "b"}), .expected = "a + b"},
        RepetitionCase{.name = "Empty", .tmpl = "f(#(#xs),*)", .elems = {}, .expected = "f ()"},
        RepetitionCase{
            .name = "Single", .tmpl = "#(#xs),*", .elems = items({"a"}), .expected = "a"},
        RepetitionCase{.name = "PlainRepeats",
                       .tmpl = "#(let #xs: #ty;)*",
                       .elems = items({"a", "b"}),
                       .expected = "let a : T ; let b : T ;"},
        RepetitionCase{.name = "NestedGroups",
                       .tmpl = "#({ (#xs, [#xs]) }),*",
                       .elems = items({"a", "b"}),
                       .expected = "{ (a , [a]) } , { (b , [b]) }"},
        RepetitionCase{.name = "InsideGroup",
                       .tmpl = "match x { #(#xs => 1,)* }",
                       .elems = items({"a", "b"}),
                       .expected = "match x { a => 1 , b => 1 , }"},
        RepetitionCase{.name = "JointPunctBefore",
                       .tmpl = "<#(#xs),*>",
                       .elems = items({"a"}),
                       .expected = "< a >"},
        RepetitionCase{.name = "MultiTokenItems",
                       .tmpl = "#(#xs)|*",
                       .elems = {idents({"a", "b"}), TokenStream{}, idents({"c"})},
                       .expected = "a b | | c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quote, EqualLengthRepetitionsZip) {
  const TokenStream ts = quote("#(#k: #v),*", {{"k", items({"a", "b"})}, {"v", items({"x", "y"})}});
  EXPECT_EQ(to_string(ts), "a : x , b : y");
}

TEST(Quote, SeparatorIsAlone) {
  const TokenStream ts = quote("#(#xs),*", {{"xs", items({"a", "b"})}});
  ASSERT_EQ(ts.size(), 3u);
  EXPECT_TRUE(ts[1].is_punct(','));
  EXPECT_EQ(ts[1].spacing, Spacing::Alone);
}

// A joint punct before a hole must not glue to whatever gets interpolated.
TEST(Quote, JointPunctBeforeHoleBecomesAlone) {
  const TokenStream ts =
      quote("<#ty>::f &#ty", {{"ty", TokenStream{TokenTree::punct('<'), TokenTree::ident("T")}}});
  // < < T > : : f & < T
  ASSERT_EQ(ts.size(), 10u);
  EXPECT_EQ(ts[0].spacing, Spacing::Alone);
  EXPECT_EQ(ts[4].spacing, Spacing::Joint);  // `::` between template tokens stays joint
  EXPECT_EQ(ts[5].spacing, Spacing::Alone);
  EXPECT_TRUE(ts[7].is_punct('&'));
  EXPECT_EQ(ts[7].spacing, Spacing::Alone);
}

TEST(Quote, Spans) {
  const TokenStream bound{TokenTree::ident("x", Span{7}),
                          TokenTree::group(Delimiter::Parenthesis, {}, Span{8})};
  const TokenStream ts =
      quote("let a = (#v, #(#r),*);", {{"v", bound}, {"r", items({"q"}, Span{9})}});
  EXPECT_EQ(to_string(ts), "let a = (x () , q) ;");
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ts[i].span, Span::call_site());
  const TokenTree& paren = ts[3];
  EXPECT_EQ(paren.span, Span::call_site());
  ASSERT_EQ(paren.stream().size(), 4u);
  EXPECT_EQ(paren.stream()[0], bound[0]);
  EXPECT_EQ(paren.stream()[1], bound[1]);
  EXPECT_EQ(paren.stream()[1].span, Span{8});
  EXPECT_EQ(paren.stream()[2].span, Span::call_site());
  EXPECT_EQ(paren.stream()[3].span, Span{9});
}

TEST(Quote, IntoAppendsAndIsRepeatable) {
  TokenStream out{TokenTree::ident("start")};
  for (int i = 0; i < 3; ++i) quote_into(out, "f(#x);", {{"x", unsuffixed_integer_literal(i)}});
  EXPECT_EQ(to_string(out), "start f (0) ; f (1) ; f (2) ;");
}

TEST(Quote, ManyNames) {
  std::string tmpl;
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("n" + std::to_string(i));
  for (const auto& n : names) tmpl += "#" + n + " ";
  // More names than the inline binding table holds.
  const TokenStream one = idents({"v"});
  const TokenStream ts =
      quote(tmpl, {{names[0], one},  {names[1], one},  {names[2], one},  {names[3], one},
                   {names[4], one},  {names[5], one},  {names[6], one},  {names[7], one},
                   {names[8], one},  {names[9], one},  {names[10], one}, {names[11], one},
                   {names[12], one}, {names[13], one}, {names[14], one}, {names[15], one},
                   {names[16], one}, {names[17], one}, {names[18], one}, {names[19], one}});
  EXPECT_EQ(ts.size(), 20u);
}

// A binding used once is moved into the output; every other use still sees all its tokens:
// plain bindings repeated with their repetition, names used twice, and the caller's streams.
TEST(Quote, BindingsUsedOnceAreMovedOthersKeptWhole) {
  const TokenStream keep = idents({"k"});
  const TokenStream ts = quote("#(#item #plain),* ; #twice #twice ; #(#rep)* #(#rep)* ; #keep",
                               {{"item", items({"a", "b", "c"})},
                                {"plain", idents({"p", "q"})},
                                {"twice", idents({"t"})},
                                {"rep", items({"x", "y"})},
                                {"keep", keep}});
  EXPECT_EQ(to_string(ts), "a p q , b p q , c p q ; t t ; x y x y ; k");
  EXPECT_EQ(to_string(keep), "k");
}

// Streams and lists the caller still holds are copied from, never moved out of, however
// often the template names them.
TEST(Quote, CallerStreamsAndListsAreLeftWhole) {
  const TokenStream keep = idents({"k", "l"});
  const std::vector<TokenStream> list = items({"x", "y"});
  const TokenStream ts = quote("#keep ; #(#list),*", {{"keep", keep}, {"list", list}});
  EXPECT_EQ(to_string(ts), "k l ; x , y");
  EXPECT_EQ(to_string(keep), "k l");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(to_string(list[1]), "y");
}

// A group made of one hole takes the binding's stream whole when it may be moved, and copies it
// when the name is used again, inside a repetition or from the caller's stream.
TEST(Quote, GroupOfOneHole) {
  const TokenStream keep = idents({"k"});
  const TokenStream ts =
      quote("{ #once } (#twice) [#twice] #( (#item) )* #( [#plain] #other )* {#keep}",
            {{"once", idents({"a", "b"})},
             {"twice", idents({"t"})},
             {"item", items({"x", "y"})},
             {"plain", idents({"p"})},
             {"other", items({"u", "v"})},
             {"keep", keep}});
  EXPECT_EQ(to_string(ts), "{ a b } (t) [t] (x) (y) [p] u [p] v { k }");
  EXPECT_EQ(to_string(keep), "k");
}

// The stream being appended to may itself be bound: the hole sees it as it was before the call.
TEST(Quote, OutputBoundAsAHole) {
  TokenStream out = idents({"a", "b"});
  quote_into(out, "( #before )", {{"before", out}});
  EXPECT_EQ(to_string(out), "a b (a b)");
}

// Single trees, identifiers and syntax nodes: a temporary tree used once is moved, a tree the
// caller holds is copied however often it is used, and a node is printed once per call, also
// where a group is made of it alone.
TEST(Quote, TreesIdentsAndNodes) {
  const TokenTree kept = TokenTree::ident("k");
  const Ident ident{.text = "type", .raw = true};
  const Lifetime lifetime{.apostrophe = {}, .ident = Ident{.text = "a"}};
  const TokenStream ts = quote("#once #kept #kept #ident ( #node ) #node",
                               {{"once", TokenTree::ident("o")},
                                {"kept", kept},
                                {"ident", ident},
                                {"node", lifetime}});
  EXPECT_EQ(to_string(ts), "o k k r#type ('a) 'a");
  EXPECT_EQ(to_string(kept), "k");
}

// The output bound under two names: each hole sees it as it was before the call.
TEST(Quote, OutputBoundTwice) {
  TokenStream out = idents({"a"});
  quote_into(out, "#first [ #second ]", {{"first", out}, {"second", out}});
  EXPECT_EQ(to_string(out), "a a [a]");
}

// Nodes and copies of the output are kept in place for the call, eight at most.
TEST(Quote, AtMostEightPrintedBindings) {
  const Lifetime l{.apostrophe = {}, .ident = Ident{.text = "a"}};
  EXPECT_EQ(to_string(quote("#a #b #c #d #e #f #g #h", {{"a", l}, {"b", l}, {"c", l}, {"d", l},
                                                        {"e", l}, {"f", l}, {"g", l}, {"h", l}})),
            "'a 'a 'a 'a 'a 'a 'a 'a");
  EXPECT_THROW((void)quote("#a #b #c #d #e #f #g #h #i",
                           {{"a", l}, {"b", l}, {"c", l}, {"d", l}, {"e", l}, {"f", l}, {"g", l},
                            {"h", l}, {"i", l}}),
               InternalError);
}

// Templates are found by the address of their text, but only while the text there is the same.
TEST(Quote, TemplateTextChangedInPlace) {
  std::string tmpl = "first #x";
  EXPECT_EQ(to_string(quote(tmpl, {{"x", idents({"a"})}})), "first a");
  tmpl[0] = 'F';
  EXPECT_EQ(to_string(quote(tmpl, {{"x", idents({"a"})}})), "First a");
  tmpl[0] = 'f';
  EXPECT_EQ(to_string(quote(tmpl, {{"x", idents({"b"})}})), "first b");
}

// Literal groups of a template are shared with every output; changing one output's group
// leaves the template and every other output as they were.
TEST(Quote, SharedLiteralGroupsAreCopiedOnWrite) {
  TokenStream first = quote("f(a, b)");
  TokenStream second = quote("f(a, b)");
  ASSERT_EQ(first.size(), 2u);
  first[1].stream_mut().push_back(TokenTree::ident("c"));
  first[1].stream_mut()[0].span = Span{3};
  EXPECT_EQ(to_string(first), "f (a , b c)");
  EXPECT_EQ(to_string(second), "f (a , b)");
  EXPECT_EQ(second[1].stream()[0].span, Span::call_site());
  EXPECT_EQ(to_string(quote("f(a, b)")), "f (a , b)");
}

TEST(MakeIdent, PlainAndRaw) {
  EXPECT_EQ(make_ident("__field0"), TokenTree::ident("__field0"));
  EXPECT_EQ(make_ident("x", Span{4}).span, Span{4});
  const TokenTree raw = make_ident("r#type");
  EXPECT_TRUE(raw.raw);
  EXPECT_EQ(raw.text(), "type");
}

struct FaultCase {
  const char* name;
  const char* tmpl;
  const char* message;
};

class QuoteFault : public ::testing::TestWithParam<FaultCase> {};

// `tmpl` with those of the bindings `plain` (one identifier), `two` and `three` (repetitions of
// two and three items) that it names: a call may pass no binding its template does not name.
TokenStream quote_named(std::string_view tmpl) {
  auto names = [&](std::string_view hole) { return tmpl.find(hole) != std::string_view::npos; };
  const bool plain = names("#plain"), two = names("#two"), three = names("#three");
  if (plain) return quote(tmpl, {{"plain", idents({"p"})}});
  if (two && three) return quote(tmpl, {{"two", items({"a", "b"})}, {"three", items({"a", "b", "c"})}});
  if (two) return quote(tmpl, {{"two", items({"a", "b"})}});
  return quote(tmpl);
}

TEST_P(QuoteFault, Throws) {
  const FaultCase& c = GetParam();
  try {
    (void)quote_named(c.tmpl);
    FAIL() << "no fault for " << c.tmpl;
  } catch (const InternalError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteFault,
    ::testing::Values(
        FaultCase{.name = "MissingBinding",
                  .tmpl = "a #missing b",
                  .message = "quote: no binding for #missing"},
        FaultCase{.name = "MissingInGroup",
                  .tmpl = "{ [ #missing ] }",
                  .message = "quote: no binding for #missing"},
        FaultCase{.name = "MissingInRepetition",
                  .tmpl = "#(#two #missing)*",
                  .message = "quote: no binding for #missing"},
        FaultCase{.name = "LengthsDiffer",
                  .tmpl = "#(#two #three),*",
                  .message = "quote: repetition lengths differ"},
        FaultCase{.name = "LengthsDifferInGroup",
                  .tmpl = "#(#two (#three)),*",
                  .message = "quote: repetition lengths differ"},
        FaultCase{.name = "NoRepeatedBinding",
                  .tmpl = "#(#plain),*",
                  .message = "quote: repetition uses no repeated binding"},
        FaultCase{.name = "NoBindingAtAll",
                  .tmpl = "#(x),*",
                  .message = "quote: repetition uses no repeated binding"},
        FaultCase{.name = "RepeatedOutside",
                  .tmpl = "#two",
                  .message = "quote: repeated binding #two used outside a repetition"},
        FaultCase{.name = "Nested", .tmpl = "#(#(#two)*)*", .message = "quote: nested repetition"},
        FaultCase{.name = "MissingStar", .tmpl = "#(#two)", .message = "quote: expected `*`"},
        FaultCase{.name = "BadTemplate", .tmpl = "f(", .message = "quote: template does not lex"}),
    [](const auto& info) { return std::string(info.param.name); });

// The binding set is checked against the template's names on every call, before any token is
// written: a binding the template never names, and a name without a binding wherever it sits.
TEST(Quote, BindingSetMatchesTheTemplateOnEveryCall) {
  try {
    (void)quote("a #x", {{"x", idents({"p"})}, {"y", idents({"q"})}});
    ADD_FAILURE() << "no fault for an unnamed binding";
  } catch (const InternalError& e) {
    EXPECT_EQ(std::string(e.what()), "quote: binding #y is not in the template: a #x");
  }
  // Also on a call after the template has been compiled and filled once.
  EXPECT_EQ(to_string(quote("a #x", {{"x", idents({"p"})}})), "a p");
  EXPECT_THROW((void)quote("a #x", {{"x", idents({"p"})}, {"z", items({})}}), InternalError);
  // A hole deep in a group, or in a repetition without items, needs its binding all the same;
  // the output is untouched when the call faults.
  TokenStream out = idents({"kept"});
  EXPECT_THROW(quote_into(out, "x { [ #missing ] }"), InternalError);
  EXPECT_THROW(quote_into(out, "f(#(#xs #missing),*)", {{"xs", items({})}}), InternalError);
  EXPECT_EQ(to_string(out), "kept");
}

TEST(Quote, DuplicateBindingFaults) {
  EXPECT_THROW((void)quote("#a", {{"a", idents({"x"})}, {"a", idents({"y"})}}), InternalError);
}

TEST(Quote, FaultDoesNotPoisonTheCache) {
  EXPECT_THROW((void)quote("x #y"), InternalError);
  EXPECT_EQ(to_string(quote("x #y", {{"y", idents({"z"})}})), "x z");
}

}  // namespace
}  // namespace wexel::syntax
