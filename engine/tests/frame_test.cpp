// The derive frame and the container model: error context, fragments, the constant block,
// token utilities, model building.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "fault.h"
#include "harness.h"
#include "internals/ast.h"
#include "internals/respan.h"
#include "internals/symbol.h"
#include "lib.h"
#include "nesting.h"
#include "support/dummy.h"
#include "support/fragment.h"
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

// The three tokens carry handles 1, 2 and 3, so each recorded range can be told apart: the
// one-token stream yields an error starting at handle 2, the full stream one running from 1 to 3.
TEST(Ctxt, KeepsErrorsInRecordingOrderWithTheirRanges) {
  TokenStream tokens = lex_spanned("a b c");
  Ctxt cx;
  cx.error_spanned_by(TokenStream{tokens[1]}, "second token");
  cx.error_spanned_by(tokens, "whole range");
  std::vector<Error> errors = cx.check();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].message(), "second token");
  EXPECT_EQ(errors[0].messages()[0].first, tokens[1].span);
  EXPECT_EQ(errors[1].messages()[0].first, tokens[0].span);
  EXPECT_EQ(errors[1].messages()[0].last, tokens[2].span);

  // The errors are moved away here, so the checks on their messages and spans have to come first.
  TokenStream out = to_compile_errors(std::move(errors));
  EXPECT_EQ(to_string(out),
            "compile_error ! { \"second token\" } compile_error ! { \"whole "
            "range\" }");
}

TEST(Ctxt, RecordingAfterCheckIsAFault) {
  // Calling `check` closes the context even when nothing was recorded. The later recording must
  // throw although its token stream is empty, because it is the closed state that is refused, not
  // the content.
  Ctxt cx;
  EXPECT_TRUE(cx.check().empty());
  EXPECT_THROW(cx.error_spanned_by(TokenStream{}, "late"), InternalError);
}

// The destructor never throws (it may run while a fault unwinds); a context dropped without
// `check` is a bug that debug builds stop at.
static_assert(std::is_nothrow_destructible_v<Ctxt>);

TEST(Ctxt, DroppingAnUncheckedContextIsAssertedInDebugBuilds) {
  // The context lives and dies inside the lambda, so its destructor runs within the death-test
  // statement and not at the end of the test.
  auto drop_open = [] { Ctxt cx; };
  // In debug builds the statement runs in a child process whose stderr must match `errors_`. With
  // NDEBUG it simply runs in place, so the drop must then return normally.
  EXPECT_DEBUG_DEATH(drop_open(), "errors_");
  // While a fault unwinds, dropping an open context is expected and asserts nothing.
  try {
    Ctxt cx;
    // The throw destroys `cx` before the handler is entered. An assertion in the destructor would
    // abort the process here and hide the fault that caused the unwinding.
    fault("first");
  } catch (const InternalError& e) {
    EXPECT_STREQ(e.what(), "first");
  }
}

TEST(Fragment, WrappersEmitBracesAndCommasByKind) {
  using fragment::Fragment;
  struct Case {
    bool block;
    std::string expr, stmts, match;
  };
  // As a match arm, a bare expression needs a trailing comma, while a braced block can do without
  // one. As statements, the block loses its braces so its `let` lands in the surrounding scope.
  const Case cases[] = {
      {.block = false, .expr = "a + b", .stmts = "a + b", .match = "a + b ,"},
      {.block = true, .expr = "{ let x = 1 ; x }", .stmts = "let x = 1 ; x", .match = "{ let x = 1 ; x }"},
  };
  for (const Case& c : cases) {
    TokenStream body = lex_ok(c.block ? "let x = 1; x" : "a + b");
    Fragment f = c.block ? Fragment::block(body) : Fragment::expr(body);
    // All three wrappers are built from the same fragment, so emitting through one must leave it
    // intact for the next.
    EXPECT_EQ(to_string(tokens_of(fragment::Expr{f})), c.expr);
    EXPECT_EQ(to_string(tokens_of(fragment::Stmts{f})), c.stmts);
    EXPECT_EQ(to_string(tokens_of(fragment::Match{f})), c.match);
  }
}

TEST(Respan, GivesEveryTokenAtEveryDepthTheSpan) {
  TokenStream respanned = internals::respan(lex_spanned("a (b [c])"), Span{42});
  EXPECT_EQ(to_string(respanned), "a (b [c])");
  // An explicit stack of pointers into `respanned` walks the tree, so that stream must stay alive
  // and unchanged until the loop ends. The visiting order doesn't matter, since each tree is held
  // to the same span.
  std::vector<const TokenStream*> pending{&respanned};
  size_t seen = 0;
  while (!pending.empty()) {
    const TokenStream* stream = pending.back();
    pending.pop_back();
    for (const auto& tree : *stream) {
      EXPECT_EQ(tree.span, Span{42});
      ++seen;
      if (tree.is_group()) pending.push_back(&tree.stream());
    }
  }
  // The five trees are `a`, the parenthesis group, `b`, the bracket group and `c`. Without the
  // count, a walk that missed the nested groups would still pass.
  EXPECT_EQ(seen, 5u);
}

TEST(Ungroup, LooksThroughInvisibleGroupsOnly) {
  // Two invisible groups are stacked around the type, so removing a single layer would not reach
  // the path inside.
  TokenStream inner{TokenTree::group(Delimiter::None, lex_ok("Vec<u8>"))};
  TokenStream twice{TokenTree::group(Delimiter::None, inner)};
  auto ty = parse_type(twice);
  ASSERT_TRUE(ty.ok());
  const Type& bare = internals::ungroup(*ty);
  ASSERT_TRUE(syntax::holds_alternative<TypePath>(bare.value));
  EXPECT_EQ(to_string(tokens_of(bare)), "Vec < u8 >");

  auto plain = parse_type(lex_ok("(u8)"));
  ASSERT_TRUE(plain.ok());
  // Comparing addresses shows that a type without an invisible group comes back as the same
  // object, not as an equal copy. Written parentheses are therefore kept.
  EXPECT_EQ(&internals::ungroup(*plain), &*plain);
}

TEST(Symbol, EqualsOnlyTheSingleIdentifier) {
  struct Case {
    const char* path;
    bool equal;
  };
  // Each rejected path differs from the match in one way: an extra segment, a leading `::`,
  // generic arguments, or a longer identifier that merely starts with the same letters.
  const Case cases[] = {
      {"rename", true}, {"wexel::rename", false}, {"::rename", false},
      {"rename<T>", false}, {"renamed", false},
  };
  for (const Case& c : cases) {
    auto path = parse_path(lex_ok(c.path));
    ASSERT_TRUE(path.ok()) << c.path;
    EXPECT_EQ(*path == internals::RENAME, c.equal) << c.path;
  }
}

TEST(WrapInConst, HiddenBlockWithExternCrateOrCustomPath) {
  TokenStream plain = dummy::wrap_in_const(std::nullopt, lex_ok("impl X {}"));
  // The expected text follows the printer's spacing, not usual Rust layout, because the comparison
  // is on the exact string.
  const std::string try_macro =
      "# [allow (unused_macros)] macro_rules ! try { ($ __expr : expr) => { match $ __expr { "
      "_wexel :: __private :: Ok (__val) => __val , _wexel :: __private :: Err (__err) => { "
      "return _wexel :: __private :: Err (__err) ; } } } }";
  EXPECT_EQ(to_string(plain),
            "# [doc (hidden)] # [allow (non_upper_case_globals , unused_attributes , "
            "unused_qualifications)] const _ : () = { # [allow (unused_extern_crates , "
            "clippy :: useless_attribute)] extern crate wexel as _wexel ; " +
                try_macro + " impl X { } } ;");

  auto custom = parse_path(lex_ok("x::y"));
  ASSERT_TRUE(custom.ok());
  TokenStream with_path = dummy::wrap_in_const(*custom, {});
  std::string text = to_string(with_path);
  // The `use` item is directly followed by the attribute of the `try` macro, which shows that the
  // `allow` attribute belonging to `extern crate` disappears along with it.
  EXPECT_NE(text.find("const _ : () = { use x :: y as _wexel ; # [allow (unused_macros)]"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("extern crate"), std::string::npos);
}

TEST(Model, StyleFollowsTheFieldList) {
  struct Case {
    const char* item;
    std::vector<ast::Style> styles;  // the struct's, or each variant's
  };
  // Exactly one unnamed field makes a newtype; zero or two make a tuple. Empty parentheses or
  // braces still count as a field list, so `S()` and `S {}` are not units.
  const Case cases[] = {
      {"struct S {}", {ast::Style::Struct}},
      {"struct S();", {ast::Style::Tuple}},
      {"struct S(u8);", {ast::Style::Newtype}},
      {"struct S(u8, u8);", {ast::Style::Tuple}},
      {"struct S;", {ast::Style::Unit}},
      {"enum E { A(u8, u8), B(u8), C {}, D }",
       {ast::Style::Tuple, ast::Style::Newtype, ast::Style::Struct, ast::Style::Unit}},
  };
  for (const Case& c : cases) {
    DeriveInput item = parse_item(c.item);
    Ctxt cx;
    auto cont = ast::Container::from_ast(cx, item, Derive::Serialize);
    // `check` runs before the fatal assertion on purpose: a failing ASSERT returns from the test,
    // and an unchecked context would then trip its destructor's assertion in debug builds.
    EXPECT_TRUE(cx.check().empty());
    ASSERT_TRUE(cont.has_value()) << c.item;
    std::vector<ast::Style> styles;
    if (cont->data.is_enum()) {
      for (const auto& v : cont->data.variants) styles.push_back(v.style);
    } else {
      styles.push_back(cont->data.style);
    }
    EXPECT_EQ(styles, c.styles) << c.item;
  }
}

TEST(Model, MembersAndDefaultNames) {
  // Both items are named locals because the models built below refer to them and must not outlive
  // them.
  DeriveInput tuple = parse_item("struct S(u8, String);");
  DeriveInput named = parse_item("struct r#S { r#type: u8, b: u8 }");
  Ctxt cx;
  auto t = ast::Container::from_ast(cx, tuple, Derive::Serialize);
  auto n = ast::Container::from_ast(cx, named, Derive::Deserialize);
  EXPECT_TRUE(cx.check().empty());
  ASSERT_TRUE(t && n);

  ASSERT_EQ(t->data.fields.size(), 2u);
  // Tuple members count from zero, so the second field has index 1, and that number also becomes
  // its default name, "1".
  EXPECT_EQ(t->data.fields[1].member.index(), 1u);
  EXPECT_EQ(to_string(tokens_of(t->data.fields[1].member)), "1");
  EXPECT_EQ(t->data.fields[1].attrs.name().serialize_name(), "1");

  // The raw marker stays on the identifier, since generated code must still write `r#type`, but it
  // is dropped from the default names, giving "type".
  EXPECT_TRUE(n->ident.raw);
  EXPECT_EQ(n->attrs.name().serialize_name(), "S");
  const ast::Field& field = n->data.fields[0];
  EXPECT_TRUE(field.member.ident().raw);
  EXPECT_EQ(to_string(tokens_of(field.member)), "r#type");
  EXPECT_EQ(field.attrs.name().serialize_name(), "type");
  // With no alias declared, the list still holds the field's own name.
  EXPECT_EQ(field.attrs.name().deserialize_aliases(), std::vector<std::string>{"type"});
  EXPECT_EQ(n->data.all_fields().size(), 2u);
  EXPECT_FALSE(n->data.has_getter());
}

TEST(Model, AllFieldsRunsVariantAfterVariant) {
  DeriveInput item = parse_item("enum E { A { x: u8 }, B, C(u8, u16) }");
  Ctxt cx;
  auto cont = ast::Container::from_ast(cx, item, Derive::Serialize);
  EXPECT_TRUE(cx.check().empty());
  ASSERT_TRUE(cont);
  std::vector<std::string> names;
  // Tuple fields have no identifiers, so types serve as labels: `A` gives `u8`, `B` adds nothing,
  // and `C` gives `u8` then `u16`.
  for (const ast::Field* f : cont->data.all_fields()) names.push_back(to_string(tokens_of(*f->ty)));
  EXPECT_EQ(names, (std::vector<std::string>{"u8", "u8", "u16"}));
}

TEST(Model, PackedReprIsDetected) {
  struct Case {
    const char* item;
    bool packed;
  };
  // `packed` has to be found both beside another repr argument and when it carries an alignment of
  // its own.
  const Case cases[] = {
      {"#[repr(C, packed)] struct S { a: u8 }", true},
      {"#[repr(packed(2))] struct S { a: u8 }", true},
      {"#[repr(C)] struct S { a: u8 }", false},
      {"struct S { a: u8 }", false},
  };
  for (const Case& c : cases) {
    DeriveInput item = parse_item(c.item);
    Ctxt cx;
    auto cont = ast::Container::from_ast(cx, item, Derive::Serialize);
    EXPECT_TRUE(cx.check().empty()) << c.item;
    ASSERT_TRUE(cont);
    EXPECT_EQ(cont->attrs.is_packed(), c.packed) << c.item;
  }
}

TEST(Derive, UnionIsRejectedOverTheWholeItem) {
  TokenStream input = lex_spanned("union U { a: u8 }");
  TokenStream out = derive_serialize(input);
  EXPECT_EQ(to_string(out), "compile_error ! { \"Wexel does not support derive for unions\" }");
  // Spans are compared with the input's own tokens instead of fixed handles, so the result doesn't
  // depend on how the lexer numbers a group relative to its contents.
  EXPECT_EQ(out[0].span, input.front().span);  // leading tokens: the first token of the item
  EXPECT_EQ(out.back().span, input.back().span);  // the group: the last token of the item
}

TEST(Derive, ParseFailureIsReturnedAsCompileError) {
  TokenStream out = derive_deserialize(lex_ok("fn not_an_item() {}"));
  std::string text = to_string(out);
  // `rfind` with position 0 can match only at the start, making this a prefix test; the parser's
  // wording after it is left open.
  EXPECT_EQ(text.rfind("compile_error !", 0), 0u) << text;
}

TEST(Derive, SucceedsWithOneConstantBlock) {
  for (const char* src : {"struct Point { x: i32, y: i32 }", "enum E { A, B(u8) }"}) {
    TokenStream out = derive_serialize(lex_ok(src));
    std::string text = to_string(out);
    EXPECT_EQ(text.rfind("# [doc (hidden)]", 0), 0u) << text;
    EXPECT_NE(text.find("extern crate wexel as _wexel ;"), std::string::npos) << text;
    EXPECT_EQ(text.find("compile_error"), std::string::npos) << text;
  }
}

TEST(Derive, ExcessiveNestingIsAnErrorNotACrash) {
  TokenStream inner;
  // Deeper than the nesting limit, as a caller that bypasses the bridge could hand over.
  for (int i = 0; i < 300; ++i) inner = TokenStream{TokenTree::group(Delimiter::Parenthesis, std::move(inner))};
  TokenStream input = lex_ok("struct S");
  input.push_back(inner.front());
  input.push_back(TokenTree::punct(';'));
  std::string text = to_string(derive_serialize(input));
  EXPECT_EQ(text.rfind("compile_error !", 0), 0u);
  EXPECT_NE(text.find(too_deep_message()), std::string::npos) << text;
}

// The entry refuses the first group beyond the limit, and only that: the error is spanned
// there, and input just within the limit reaches the parser.
TEST(Derive, NestingLimitIsCheckedAtTheEntry) {
  // Groups are built from the inside out, so pass 0 makes the innermost one and gives it the
  // marked span. At a depth of `kMaxNesting + 1` that is exactly the first group past the limit.
  auto nested = [](size_t depth, Span innermost) {
    TokenStream inner = lex_ok("u8");
    for (size_t i = 0; i < depth; ++i) {
      const Span span = i == 0 ? innermost : Span{};
      inner = TokenStream{TokenTree::group(Delimiter::Parenthesis, std::move(inner), span)};
    }
    TokenStream input = lex_ok("struct S");
    input.push_back(inner.front());
    input.push_back(TokenTree::punct(';'));
    return input;
  };
  const Span marked{7};
  const TokenStream refused = derive(DeriveKind::Deserialize, nested(kMaxNesting + 1, marked));
  EXPECT_NE(to_string(refused).find(too_deep_message()), std::string::npos);
  // The error names a single group, so its first and last spans coincide and every top-level tree
  // of the output carries the mark. The enclosing groups have the default span, so blaming one of
  // them would fail here.
  for (const TokenTree& t : refused) EXPECT_EQ(t.span, marked);
  // Within the limit the parser answers, with its own nesting error.
  const std::string within = to_string(derive(DeriveKind::Deserialize, nested(kMaxNesting, marked)));
  EXPECT_EQ(within.find(too_deep_message()), std::string::npos) << within;
}

}  // namespace
