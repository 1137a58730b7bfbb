// Token utilities: literal spelling, the textual form of streams, span helpers and the
// compile-error rendering of syntax errors.
#include "syntax/token.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/error.h"
#include "syntax/lexer.h"

namespace wexel::syntax {
namespace {

// Checks how token trees are built, printed, copied and located. Literal constructors are compared
// with exact spellings and their output is lexed again, while the printing tests go the other way,
// from source through lex to to_string. The TokenTree tests change one copy and look at the other,
// to show that shared contents don't leak changes. The last tests follow spans through streams and
// into the compile_error! tokens made from an Error.
struct LiteralCase {
  // The raw bytes to encode. A view carries its length, so a row can contain a NUL byte if it is
  // built with an explicit size.
  std::string_view value;
  std::string_view text;
};

class StringLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(StringLiteral, Spelling) {
  const LiteralCase& c = GetParam();
  // A span other than the default, so that the check below shows it was carried into the literal.
  const TokenTree t = string_literal(c.value, Span{7});
  EXPECT_EQ(t.kind, TokenKind::Literal);
  EXPECT_EQ(t.span, Span{7});
  EXPECT_EQ(t.text(), c.text);
  // The spelling must be a literal the lexer (and so the compiler) accepts as one token.
  auto lexed = lex(t.text());
  // ASSERT leaves the test here on failure, so the lines below don't read a failed result or index
  // an empty stream.
  ASSERT_TRUE(lexed.ok()) << lexed.error().message();
  ASSERT_EQ(lexed->size(), 1u);
  EXPECT_EQ((*lexed)[0].text(), t.text());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringLiteral,
    ::testing::Values(LiteralCase{.value = "", .text = R"("")"},
                      LiteralCase{.value = "Point", .text = R"("Point")"},
                      LiteralCase{.value = "say \"hi\"", .text = R"("say \"hi\"")"},
                      LiteralCase{.value = "back\\slash", .text = R"("back\\slash")"},
                      LiteralCase{.value = "it's", .text = R"("it's")"},
                      LiteralCase{.value = "a\nb\rc\td", .text = R"("a\nb\rc\td")"},
                      LiteralCase{.value = std::string_view("nul\0", 4), .text = R"("nul\0")"},
                      LiteralCase{.value = "\x01\x1b\x7f", .text = R"("\u{1}\u{1b}\u{7f}")"},
                      LiteralCase{.value = "\xC2\x85", .text = R"("\u{85}")"},
                      LiteralCase{.value = "\xE2\x80\xA8", .text = R"("\u{2028}")"},
                      LiteralCase{.value = "\xEF\xBB\xBF", .text = R"("\u{feff}")"},
                      LiteralCase{.value = "héllo 変数 😀", .text = R"("héllo 変数 😀")"},
                      LiteralCase{.value = "bad\xFFutf8", .text = "\"bad\xEF\xBF\xBDutf8\""},
                      LiteralCase{.value = "#{}", .text = R"("#{}")"}));

class ByteStringLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(ByteStringLiteral, Spelling) {
  const LiteralCase& c = GetParam();
  const TokenTree t = byte_string_literal(c.value);
  EXPECT_EQ(t.text(), c.text);
  auto lexed = lex(t.text());
  ASSERT_TRUE(lexed.ok()) << lexed.error().message();
  ASSERT_EQ(lexed->size(), 1u);
}

// Byte strings are escaped per byte, not per character: "é" is the two bytes C3 A9 and becomes
// \xc3\xa9, and the lone bytes 80 and FF are kept rather than replaced. NUL is spelled \x00 here,
// where the string literal uses \0.
INSTANTIATE_TEST_SUITE_P(Table, ByteStringLiteral,
                         ::testing::Values(LiteralCase{.value = "", .text = R"(b"")"},
                                           LiteralCase{.value = "field", .text = R"(b"field")"},
                                           LiteralCase{.value = "q\"b\\", .text = R"(b"q\"b\\")"},
                                           LiteralCase{.value = "\n\r\t", .text = R"(b"\n\r\t")"},
                                           LiteralCase{
                                               .value = std::string_view("\0\x7f\x80\xff", 4),
                                               .text = R"(b"\x00\x7f\x80\xff")"},
                                           LiteralCase{.value = "é", .text = R"(b"\xc3\xa9")"}));

TEST(IntegerLiteral, Spelling) {
  EXPECT_EQ(integer_literal(3, "usize").text(), "3usize");
  EXPECT_EQ(integer_literal(0, "u64").text(), "0u64");
  // The largest 64-bit value, 2^64 - 1, which a signed conversion on the way would turn into -1.
  EXPECT_EQ(integer_literal(18446744073709551615ull, "u64").text(), "18446744073709551615u64");
  EXPECT_EQ(integer_literal(42, "", Span{3}).span, Span{3});
  EXPECT_EQ(unsuffixed_integer_literal(12).text(), "12");
  EXPECT_TRUE(unsuffixed_integer_literal(12).is_literal());
}

struct PrintCase {
  std::string_view source;
  std::string_view text;
};

// gtest registers the instantiated suite as Table/ToString, so the plain ToString tests further
// down can use the same name.
class ToString : public ::testing::TestWithParam<PrintCase> {};

// Streams lexed from `source` print as `text`: one space between trees, none after a joint
// punct; parentheses and brackets hug their contents, braces are padded.
TEST_P(ToString, Format) {
  const PrintCase& c = GetParam();
  auto lexed = lex(c.source);
  ASSERT_TRUE(lexed.ok()) << lexed.error().message();
  EXPECT_EQ(to_string(*lexed), c.text);
}

// Spacing follows how the source was written: `a--b` has a joint first minus and prints `--`,
// while `a - -b` keeps the two apart. The output is not meant to restore the source layout, so
// `a::b` comes back as `a :: b`. Empty braces still get their inner space, but empty parentheses
// don't.
INSTANTIATE_TEST_SUITE_P(
    Table, ToString,
    ::testing::Values(PrintCase{.source = "", .text = ""}, PrintCase{.source = "a", .text = "a"},
                      PrintCase{.source = "a::b", .text = "a :: b"},
                      PrintCase{.source = "x => y", .text = "x => y"},
                      PrintCase{.source = "a - -b", .text = "a - - b"},
                      PrintCase{.source = "a--b", .text = "a -- b"},
                      PrintCase{.source = "&'a T", .text = "& 'a T"},
                      PrintCase{.source = "f(x, y)", .text = "f (x , y)"},
                      PrintCase{.source = "f()", .text = "f ()"},
                      PrintCase{.source = "{}", .text = "{ }"},
                      PrintCase{.source = "{a}[b](c)", .text = "{ a } [b] (c)"},
                      PrintCase{.source = "{[()]}", .text = "{ [()] }"},
                      PrintCase{.source = "r#type", .text = "r#type"},
                      PrintCase{.source = "\"s\" 1u8 'c'", .text = "\"s\" 1u8 'c'"},
                      PrintCase{.source = "#[doc = \"x\"]", .text = "# [doc = \"x\"]"},
                      PrintCase{.source = "::core::x!{}", .text = ":: core :: x ! { }"}));

TEST(ToString, InvisibleGroupsPrintTheirContents) {
  TokenStream inner{TokenTree::ident("a"), TokenTree::punct('+'), TokenTree::ident("b")};
  // The group in the middle prints without delimiters, and the empty one at the end must not leave
  // a trailing space.
  TokenStream ts{TokenTree::ident("x"), TokenTree::group(Delimiter::None, inner),
                 TokenTree::ident("y"), TokenTree::group(Delimiter::None, {})};
  EXPECT_EQ(to_string(ts), "x a + b y");
  EXPECT_EQ(to_string(TokenTree::group(Delimiter::Bracket, inner)), "[a + b]");
  EXPECT_EQ(to_string(TokenTree::ident("self", {}, true)), "r#self");
}

TEST(ToString, DeepTreesDoNotExhaustTheStack) {
  TokenTree t = TokenTree::ident("x");
  // Each pass wraps the previous tree in one more invisible group, so the result is 100000 levels
  // deep yet prints as the single leaf.
  for (int i = 0; i < 100000; ++i) {
    TokenStream s;
    s.push_back(std::move(t));
    t = TokenTree::group(Delimiter::None, std::move(s));
  }
  EXPECT_EQ(to_string(t), "x");
  // Unwind iteratively too: the default destructor would recurse 100000 levels.
  while (!t.stream().empty()) {
    // The child lives in storage owned by t, so it is moved to a local before t is overwritten.
    // The loop ends at the leaf, whose stream is empty.
    TokenTree inner = std::move(t.stream_mut().front());
    t = std::move(inner);
  }
}

// Text of any length reads back as written, whether it is held in the tree or in a shared
// block, and survives copies, moves and reassignment.
TEST(TokenTree, TextOfEveryLength) {
  // Names run from 1 to 41 characters, to cover lengths on both sides of the switch between the
  // two kinds of storage.
  for (size_t n = 0; n <= 40; ++n) {
    const std::string name = "x" + std::string(n, 'a');
    TokenTree t = TokenTree::ident(name, Span{1});
    TokenTree copy = t;
    TokenTree moved = std::move(t);
    EXPECT_EQ(copy.text(), name);
    EXPECT_EQ(moved.text(), name);
    EXPECT_EQ(copy, moved);
    // Changing the copy must leave the moved tree's text alone, even where both could refer to one
    // shared block.
    copy.set_text("y");
    EXPECT_EQ(copy.text(), "y");
    EXPECT_EQ(moved.text(), name);
    moved = copy;
    EXPECT_EQ(moved.text(), "y");
  }
}

// A copied group shares its contents until one side changes them.
TEST(TokenTree, GroupsCopyOnWrite) {
  TokenTree g = TokenTree::group(Delimiter::Brace, {TokenTree::ident("a"), TokenTree::ident("b")});
  TokenTree copy = g;
  EXPECT_EQ(copy, g);
  copy.stream_mut().push_back(TokenTree::punct(';'));
  EXPECT_EQ(to_string(copy), "{ a b ; }");
  EXPECT_EQ(to_string(g), "{ a b }");
  // The same check in the other direction: clearing the original must not empty the copy.
  g.stream_mut().clear();
  EXPECT_EQ(to_string(g), "{ }");
  EXPECT_EQ(to_string(copy), "{ a b ; }");
  // A tree assigned one of its own inner trees.
  TokenTree outer = TokenTree::group(Delimiter::Parenthesis, {copy});
  // The right-hand side lives inside outer's own contents, so assignment must not release them
  // before it has read the tree. The next assignment repeats this with a move.
  outer = outer.stream()[0];
  EXPECT_EQ(to_string(outer), "{ a b ; }");
  outer = std::move(outer.stream_mut()[0]);
  EXPECT_EQ(to_string(outer), "a");
  // Asking a leaf for its stream, or a group for its text, gives an empty result rather than an
  // error.
  EXPECT_TRUE(TokenTree::ident("x").stream().empty());
  EXPECT_TRUE(TokenTree::group(Delimiter::None, {}).text().empty());
}

TEST(Spans, FirstAndLast) {
  // An empty stream has no token to take a span from, so both helpers fall back to the call site.
  EXPECT_EQ(first_span({}), Span::call_site());
  EXPECT_EQ(last_span({}), Span::call_site());
  TokenStream ts{
      TokenTree::ident("a", Span{1}),
      TokenTree::group(Delimiter::Parenthesis, {TokenTree::ident("b", Span{3})}, Span{2})};
  EXPECT_EQ(first_span(ts), Span{1});
  // A group counts with its own span, not that of its contents.
  EXPECT_EQ(last_span(ts), Span{2});
}

TEST(Extend, CopiesAndMoves) {
  TokenStream dst{TokenTree::ident("a")};
  const TokenStream src{TokenTree::ident("b"), TokenTree::ident("c")};
  extend(dst, src);
  EXPECT_EQ(to_string(dst), "a b c");
  TokenStream moved{TokenTree::ident("d")};
  extend(dst, std::move(moved));
  EXPECT_EQ(to_string(dst), "a b c d");
  TokenStream empty;
  // Moving into an empty destination is checked apart from appending to one that already has
  // tokens.
  extend(empty, TokenStream{TokenTree::ident("e")});
  EXPECT_EQ(to_string(empty), "e");
}

TEST(CompileError, RangeSpansAndOrder) {
  Error e(Span{1}, Span{2}, "first \"problem\"");
  e.combine(Error(Span{5}, "second"));
  const TokenStream ts = e.to_compile_error();
  EXPECT_EQ(to_string(ts),
            "compile_error ! { \"first \\\"problem\\\"\" } compile_error ! { "
            "\"second\" }");
  // Three tokens per message: the name, the `!` and the brace group with the text.
  ASSERT_EQ(ts.size(), 6u);
  // The name and the `!` carry the start of the range, the group and its literal the end, so that
  // together they cover Span 1 to Span 2.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(ts[i].span, Span{1}) << i;
  EXPECT_TRUE(ts[0].is_ident("compile_error"));
  EXPECT_TRUE(ts[2].is_group(Delimiter::Brace));
  EXPECT_EQ(ts[2].span, Span{2});
  ASSERT_EQ(ts[2].stream().size(), 1u);
  EXPECT_EQ(ts[2].stream()[0].span, Span{2});
  EXPECT_EQ(ts[1].spacing, Spacing::Alone);
  // The second error was made from a single span, so all three of its tokens share it.
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(ts[i].span, Span{5}) << i;
}

TEST(CompileError, NewSpannedCoversTheTokens) {
  const TokenStream toks{TokenTree::ident("a", Span{4}), TokenTree::ident("b", Span{9})};
  const Error e = Error::new_spanned(toks, "m");
  EXPECT_EQ(e.messages().front().first, Span{4});
  EXPECT_EQ(e.messages().front().last, Span{9});
  // With no tokens to cover, the error is placed at the call site.
  EXPECT_EQ(Error::new_spanned({}, "m").messages().front().first, Span::call_site());
}

}  // namespace
}  // namespace wexel::syntax
