// Lexer: token kinds and texts for every literal form, identifiers, lifetimes, spacing,
// comments, doc comments, delimiters, spans and errors; robustness on arbitrary bytes.
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nesting.h"

namespace wexel::syntax {
namespace {

// A compact structural dump: `L<text>` literal, `I<name>` ident, `R<name>` raw ident,
// `P<c>` alone punct, `J<c>` joint punct, groups as `(...)`, `[...]`, `{...}`, `«...»`.
std::string dump(const TokenStream& ts) {
  // Holds one nesting level only: each recursive call starts with its own empty string, so the
  // first token inside a group never gets a leading space, and an empty group prints as its two
  // delimiters and nothing else.
  std::string out;
  for (const TokenTree& t : ts) {
    // The separator goes before a token, never after, so the result has no trailing space. A group
    // is glued to whatever precedes it, while a token after a group does get the space: f(a, [b],
    // {c}) gives I<f>(I<a> P<,>[I<b>] P<,>{I<c>}). Expected strings must follow this spacing
    // exactly, since they are compared as whole text.
    if (!out.empty() && !t.is_group()) out += ' ';
    // There is no default branch, so a kind without a case here would add no more than the
    // separator to the dump.
    switch (t.kind) {
      case TokenKind::Literal:
        out += "L<" + std::string(t.text()) + ">";
        break;
      case TokenKind::Ident:
        // The text of a raw identifier comes without its r# prefix, and only the raw flag tells it
        // from a plain one: r#type prints as R<type>, type as I<type>.
        out += (t.raw ? "R<" : "I<") + std::string(t.text()) + ">";
        break;
      case TokenKind::Punct:
        // Two results may surprise. The quote of a lifetime is Joint although an identifier
        // follows it, so 'a gives J<'> I<a>. The # and ! made from an inner doc comment are both
        // alone, while a # and ! written out in the source give J<#> P<!>.
        out += t.spacing == Spacing::Joint ? 'J' : 'P';
        out += '<';
        out += t.ch;
        out += '>';
        break;
      case TokenKind::Group: {
        // Any delimiter other than the three written ones falls through to the guillemets. A group
        // without visible delimiters would therefore show up in the dump and fail the comparison
        // instead of passing as a plain run of tokens.
        const char* open = t.delim == Delimiter::Parenthesis ? "("
                           : t.delim == Delimiter::Bracket   ? "["
                           : t.delim == Delimiter::Brace     ? "{"
                                                             : "«";
        const char* close = t.delim == Delimiter::Parenthesis ? ")"
                            : t.delim == Delimiter::Bracket   ? "]"
                            : t.delim == Delimiter::Brace     ? "}"
                                                              : "»";
        // Recurses once per group level, so the stack used grows with the nesting of the stream.
        // The dumped string in the middle makes both additions string concatenations, as two bare
        // character pointers could not be added.
        out += open + dump(t.stream()) + close;
        break;
      }
    }
  }
  return out;
}

// Folds success and failure into one string, so a token case whose source fails to lex reports the
// lexer's message in the mismatch. The two outcomes cannot be confused: a dump is empty or starts
// with a delimiter or with one of L<, I<, R<, P<, J<, never with the error prefix.
std::string lex_dump(std::string_view src) {
  auto r = lex(src);
  // Must come before the dereference below, which needs a result that holds a stream.
  if (!r.ok()) return "error: " + r.error().message();
  return dump(*r);
}

struct Case {
  // Converted to a string view by its terminating NUL, so a source with a NUL byte inside would be
  // cut short there. Such input belongs in ErrorCase, whose view carries its own length.
  const char* source;
  const char* expected;
};

// One fixture serves all the token tables in this test. Each table is instantiated under its own
// prefix, such as Literals or Spacing, and a new table needs a prefix not yet used with this
// fixture.
class LexTokens : public ::testing::TestWithParam<Case> {};

TEST_P(LexTokens, Dump) {
  const Case& c = GetParam();
  EXPECT_EQ(lex_dump(c.source), c.expected) << "source: " << c.source;
}

// Every literal form keeps its exact source text as one token, suffix included.
INSTANTIATE_TEST_SUITE_P(
    Literals, LexTokens,
    ::testing::Values(
        Case{.source = R"("abc")", .expected = R"(L<"abc">)"},
        Case{.source = R"("a\"b\\c\n\r\t\0\'")", .expected = R"(L<"a\"b\\c\n\r\t\0\'">)"},
        Case{.source = R"("\x7F\u{10FFFF}\u{1_F600}")",
             .expected = R"(L<"\x7F\u{10FFFF}\u{1_F600}">)"},
        Case{.source = "\"line\\\n   continued\"", .expected = "L<\"line\\\n   continued\">"},
        Case{.source = "\"multi\nline\"", .expected = "L<\"multi\nline\">"},
        Case{.source = "\"crlf\r\n\"", .expected = "L<\"crlf\r\n\">"},
        Case{.source = R"("é😀")", .expected = R"(L<"é😀">)"},
        Case{.source = R"("x"suffix)", .expected = R"(L<"x"suffix>)"},
        Case{.source = R"(r"raw \ text")", .expected = R"(L<r"raw \ text">)"},
        Case{.source = R"(r#"has "quotes""#)", .expected = R"(L<r#"has "quotes""#>)"},
        Case{.source = R"(r###"a"#b"##c"###)", .expected = R"(L<r###"a"#b"##c"###>)"},
        Case{.source = R"(b"bytes\xFF\0")", .expected = R"(L<b"bytes\xFF\0">)"},
        Case{.source = R"(br#"raw"bytes"#)", .expected = R"(L<br#"raw"bytes"#>)"},
        Case{.source = R"(br"x")", .expected = R"(L<br"x">)"},
        Case{.source = R"(c"cstr\xFF\u{e9}")", .expected = R"(L<c"cstr\xFF\u{e9}">)"},
        Case{.source = R"(cr#"raw c"#)", .expected = R"(L<cr#"raw c"#>)"},
        Case{.source = R"('a')", .expected = R"(L<'a'>)"},
        Case{.source = R"('\n')", .expected = R"(L<'\n'>)"},
        Case{.source = R"('\'')", .expected = R"(L<'\''>)"},
        Case{.source = R"('"')", .expected = R"(L<'"'>)"},
        Case{.source = R"('\u{1F600}')", .expected = R"(L<'\u{1F600}'>)"},
        Case{.source = "'😀'", .expected = "L<'😀'>"},
        Case{.source = R"('x'suf)", .expected = R"(L<'x'suf>)"},
        Case{.source = R"(b'x')", .expected = R"(L<b'x'>)"},
        Case{.source = R"(b'\xFF')", .expected = R"(L<b'\xFF'>)"},
        Case{.source = R"(b'\'')", .expected = R"(L<b'\''>)"},
        Case{.source = "0", .expected = "L<0>"}, Case{.source = "123", .expected = "L<123>"},
        Case{.source = "1_000_000", .expected = "L<1_000_000>"},
        Case{.source = "0x1F_u8", .expected = "L<0x1F_u8>"},
        Case{.source = "0xdeadBEEF", .expected = "L<0xdeadBEEF>"},
        Case{.source = "0x1f32", .expected = "L<0x1f32>"},
        Case{.source = "0o777", .expected = "L<0o777>"},
        Case{.source = "0b1010_1010i128", .expected = "L<0b1010_1010i128>"},
        Case{.source = "3usize", .expected = "L<3usize>"},
        Case{.source = "7f32", .expected = "L<7f32>"}, Case{.source = "1.0", .expected = "L<1.0>"},
        Case{.source = "1.", .expected = "L<1.>"}, Case{.source = "1e10", .expected = "L<1e10>"},
        Case{.source = "1.5E-3_f64", .expected = "L<1.5E-3_f64>"},
        Case{.source = "2.5e+7", .expected = "L<2.5e+7>"},
        Case{.source = "1.0f32", .expected = "L<1.0f32>"},
        Case{.source = "1..2", .expected = "L<1> J<.> P<.> L<2>"},
        Case{.source = "1..=2", .expected = "L<1> J<.> J<.> P<=> L<2>"},
        Case{.source = "1.max(2)", .expected = "L<1> P<.> I<max>(L<2>)"},
        Case{.source = "2.e3", .expected = "L<2> P<.> I<e3>"},
        Case{.source = "x.0.1", .expected = "I<x> P<.> L<0.1>"},
        Case{.source = "x.0", .expected = "I<x> P<.> L<0>"},
        Case{.source = "-1", .expected = "P<-> L<1>"},
        Case{.source = "true false", .expected = "I<true> I<false>"}));

// Identifiers, raw identifiers, lifetimes and labels.
INSTANTIATE_TEST_SUITE_P(
    Idents, LexTokens,
    ::testing::Values(Case{.source = "foo _bar baz9 _", .expected = "I<foo> I<_bar> I<baz9> I<_>"},
                      Case{.source = "r#type r#match", .expected = "R<type> R<match>"},
                      Case{.source = "r b c br cr rb",
                           .expected = "I<r> I<b> I<c> I<br> I<cr> I<rb>"},
                      Case{.source = "résumé 変数", .expected = "I<résumé> I<変数>"},
                      Case{.source = "'a", .expected = "J<'> I<a>"},
                      Case{.source = "'static", .expected = "J<'> I<static>"},
                      Case{.source = "'_", .expected = "J<'> I<_>"},
                      Case{.source = "'ab", .expected = "J<'> I<ab>"},
                      Case{.source = "'r#a", .expected = "J<'> R<a>"},
                      Case{.source = "&'a T", .expected = "P<&> J<'> I<a> I<T>"},
                      Case{.source = "'outer: loop", .expected = "J<'> I<outer> P<:> I<loop>"},
                      Case{.source = "<'a, 'b>", .expected = "P<<> J<'> I<a> P<,> J<'> I<b> P<>>"},
                      Case{.source = "'a'", .expected = "L<'a'>"}));

// Unicode identifiers: XID_Start then XID_Continue, so combining marks and non-ASCII digits
// go on an identifier; the whitespace characters outside ASCII separate tokens.
INSTANTIATE_TEST_SUITE_P(
    UnicodeIdents, LexTokens,
    ::testing::Values(Case{.source = "Ωmega ĳ ǅx", .expected = "I<Ωmega> I<ĳ> I<ǅx>"},
                      Case{.source = "e\u0301t\u00e9", .expected = "I<e\u0301t\u00e9>"},
                      Case{.source = "x\u0663 _\u0301", .expected = "I<x\u0663> I<_\u0301>"},
                      Case{.source = "中文::変数", .expected = "I<中文> J<:> P<:> I<変数>"},
                      Case{.source = "r#été 'été", .expected = "R<été> J<'> I<été>"},
                      Case{.source = "1x\u0301", .expected = "L<1x\u0301>"},
                      Case{.source = "\"s\"\u00e9", .expected = "L<\"s\"\u00e9>"},
                      Case{.source = "a\u2029b\u200Fc", .expected = "I<a> I<b> I<c>"},
                      Case{.source = "'\u00a0'", .expected = "L<'\u00a0'>"},
                      Case{.source = "\"a\u00a0\u200b\u200d😀\"",
                           .expected = "L<\"a\u00a0\u200b\u200d😀\">"}));

// Joint means "directly followed by another punctuation character".
INSTANTIATE_TEST_SUITE_P(
    Spacing, LexTokens,
    ::testing::Values(Case{.source = "=>", .expected = "J<=> P<>>"},
                      Case{.source = "a::b", .expected = "I<a> J<:> P<:> I<b>"},
                      Case{.source = "a - -b", .expected = "I<a> P<-> P<-> I<b>"},
                      Case{.source = "a--b", .expected = "I<a> J<-> P<-> I<b>"},
                      Case{.source = "+=;", .expected = "J<+> J<=> P<;>"},
                      Case{.source = "<<=", .expected = "J<<> J<<> P<=>"},
                      Case{.source = "#[x]", .expected = "P<#>[I<x>]"},
                      Case{.source = "#![x]", .expected = "J<#> P<!>[I<x>]"},
                      Case{.source = "$x @ ~ ^ % | ?",
                           .expected = "P<$> I<x> P<@> P<~> P<^> P<%> P<|> P<?>"},
                      Case{.source = "+/* c */+", .expected = "P<+> P<+>"},
                      Case{.source = "+// c\n+", .expected = "P<+> P<+>"},
                      Case{.source = "a/b", .expected = "I<a> P</> I<b>"},
                      Case{.source = "-'a'", .expected = "P<-> L<'a'>"}));

// Comments are skipped; doc comments become `#[doc = "..."]` / `#![doc = "..."]`.
INSTANTIATE_TEST_SUITE_P(
    Comments, LexTokens,
    ::testing::Values(
        Case{.source = "a // line\nb", .expected = "I<a> I<b>"},
        Case{.source = "a /* block */ b", .expected = "I<a> I<b>"},
        Case{.source = "a /* outer /* inner */ still */ b", .expected = "I<a> I<b>"},
        Case{.source = "/**/ a /***/ b /*** c ***/", .expected = "I<a> I<b>"},
        Case{.source = "//// not doc\nx", .expected = "I<x>"},
        Case{.source = "/// outer doc\nx", .expected = R"(P<#>[I<doc> P<=> L<" outer doc">] I<x>)"},
        Case{.source = "///\"q\\\n", .expected = R"(P<#>[I<doc> P<=> L<"\"q\\">])"},
        Case{.source = "///crlf\r\n", .expected = R"(P<#>[I<doc> P<=> L<"crlf">])"},
        Case{.source = "//! inner", .expected = R"(P<#> P<!>[I<doc> P<=> L<" inner">])"},
        Case{.source = "/** block\n doc */", .expected = R"(P<#>[I<doc> P<=> L<" block\n doc ">])"},
        Case{.source = "/*! inner */", .expected = R"(P<#> P<!>[I<doc> P<=> L<" inner ">])"},
        Case{.source = "/** a /* nested */ b */",
             .expected = R"(P<#>[I<doc> P<=> L<" a /* nested */ b ">])"},
        Case{.source = "\xEF\xBB\xBFx", .expected = "I<x>"},
        Case{.source = "#!/usr/bin/env run\nx", .expected = "I<x>"},
        Case{.source = "#![allow(x)]", .expected = "J<#> P<!>[I<allow>(I<x>)]"},
        Case{.source = "#! /* c */ [y]", .expected = "J<#> P<!>[I<y>]"},
        Case{.source = "x\u0085y\u200Ez\u2028w", .expected = "I<x> I<y> I<z> I<w>"},
        Case{.source = "\t\v\f\r\n", .expected = ""}));

// Shows how groups sit next to each other and next to tokens. Neighbouring groups take no
// separator, so (a)(b) dumps as (I<a>)(I<b>), and {{{}}} dumps as its own source because it holds
// no token that is not a group.
INSTANTIATE_TEST_SUITE_P(Groups, LexTokens,
                         ::testing::Values(Case{.source = "()", .expected = "()"},
                                           Case{.source = "f(a, [b], {c})",
                                                .expected = "I<f>(I<a> P<,>[I<b>] P<,>{I<c>})"},
                                           Case{.source = "{{{}}}", .expected = "{{{}}}"},
                                           Case{.source = "(a)(b)", .expected = "(I<a>)(I<b>)"}));

struct ErrorCase {
  // A view rather than a pointer so that a case can state its length: the source a, NUL, b is
  // built with length 3, where a conversion from the bare literal would stop after the a.
  std::string_view source;
  const char* message;
};

class LexErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LexErrors, Message) {
  const ErrorCase& c = GetParam();
  auto r = lex(c.source);
  // Stops the test here because the next line reads the error, which exists only on failure. The
  // dump in the message dereferences the result, and that is fine: the streamed part is evaluated
  // only when the assertion fails, which is when a stream is present.
  ASSERT_FALSE(r.ok()) << "source: " << c.source << " lexed as " << dump(*r);
  EXPECT_EQ(r.error().message(), c.message) << "source: " << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    All, LexErrors,
    ::testing::Values(
        ErrorCase{.source = "\"abc", .message = "unterminated double quote string"},
        ErrorCase{.source = "b\"abc", .message = "unterminated double quote string"},
        ErrorCase{.source = "\"a\\", .message = "unterminated double quote string"},
        ErrorCase{.source = "r#\"abc\"", .message = "unterminated raw string"},
        ErrorCase{.source = "r##\"abc\"#", .message = "unterminated raw string"},
        ErrorCase{.source = "r#;",
                  .message =
                      "found invalid character; only `#` is allowed in raw string delimitation: ;"},
        ErrorCase{.source = "'", .message = "unterminated character literal"},
        ErrorCase{.source = "'\\n", .message = "unterminated character literal"},
        ErrorCase{.source = "''", .message = "empty character literal"},
        ErrorCase{.source = "'ab'", .message = "character literal may only contain one codepoint"},
        ErrorCase{.source = "'1a", .message = "lifetimes cannot start with a number"},
        ErrorCase{.source = "b'", .message = "unterminated byte constant"},
        ErrorCase{.source = "b'é'", .message = "non-ASCII character in byte literal"},
        ErrorCase{.source = "b\"é\"", .message = "non-ASCII character in byte string literal"},
        ErrorCase{.source = "br\"é\"", .message = "non-ASCII character in byte raw string literal"},
        ErrorCase{.source = "\"\\q\"", .message = "unknown character escape: `q`"},
        ErrorCase{.source = "'\\\n'", .message = "unknown character escape: `\\u{a}`"},
        ErrorCase{.source = "\"\\x8F\"", .message = "out of range hex escape"},
        ErrorCase{.source = "'\\x8F'", .message = "out of range hex escape"},
        ErrorCase{.source = "\"\\x4\"", .message = "numeric character escape is too short"},
        ErrorCase{.source = "\"\\u{}\"", .message = "empty unicode escape"},
        ErrorCase{.source = "\"\\u{110000}\"", .message = "invalid unicode character escape"},
        ErrorCase{.source = "\"\\u{D800}\"", .message = "unicode escape must not be a surrogate"},
        ErrorCase{.source = "\"\\u{1234567}\"", .message = "overlong unicode escape"},
        ErrorCase{.source = "\"\\u{12\"", .message = "unterminated unicode escape"},
        ErrorCase{.source = "\"\\u{_1}\"", .message = "invalid start of unicode escape: `_`"},
        ErrorCase{.source = "\"\\u{g}\"", .message = "invalid character in unicode escape: `g`"},
        ErrorCase{.source = "\"\\u1234\"", .message = "incorrect unicode escape sequence"},
        ErrorCase{.source = "b\"\\u{41}\"", .message = "unicode escape in byte string"},
        ErrorCase{.source = "c\"\\0\"",
                  .message = "null characters in C string literals are not supported"},
        ErrorCase{.source = "c\"\\u{0}\"",
                  .message = "null characters in C string literals are not supported"},
        ErrorCase{.source = "\"bare\rcr\"", .message = "bare CR not allowed in string"},
        ErrorCase{.source = "'\t'", .message = "character constant must be escaped: `\\u{9}`"},
        ErrorCase{.source = "/* never closed", .message = "unterminated block comment"},
        ErrorCase{.source = "/* /* */", .message = "unterminated block comment"},
        ErrorCase{.source = "r#_", .message = "`_` cannot be a raw identifier"},
        ErrorCase{.source = "r#self", .message = "`self` cannot be a raw identifier"},
        ErrorCase{.source = "r#crate", .message = "`crate` cannot be a raw identifier"},
        ErrorCase{.source = "r#super", .message = "`super` cannot be a raw identifier"},
        ErrorCase{.source = "r#Self", .message = "`Self` cannot be a raw identifier"},
        ErrorCase{.source = "0x", .message = "no valid digits found for number"},
        ErrorCase{.source = "0b102", .message = "invalid digit for a base 2 literal"},
        ErrorCase{.source = "0o8", .message = "invalid digit for a base 8 literal"},
        ErrorCase{.source = "0x1.5", .message = "hexadecimal float literal is not supported"},
        ErrorCase{.source = "1e", .message = "expected at least one digit in exponent"},
        ErrorCase{.source = "1.5e+f32", .message = "expected at least one digit in exponent"},
        ErrorCase{.source = ")", .message = "unexpected closing delimiter `)`"},
        ErrorCase{.source = "a]", .message = "unexpected closing delimiter `]`"},
        ErrorCase{.source = "(]", .message = "mismatched closing delimiter `]`"},
        ErrorCase{.source = "{(})", .message = "mismatched closing delimiter `}`"},
        ErrorCase{.source = "(", .message = "unclosed delimiter"},
        ErrorCase{.source = "{[()]", .message = "unclosed delimiter"},
        ErrorCase{.source = "`", .message = "unknown start of token: `"},
        ErrorCase{.source = "a \\ b", .message = "unknown start of token: \\"},
        ErrorCase{.source = "\x01", .message = "unknown start of token: \\u{1}"},
        ErrorCase{.source = std::string_view("a\0b", 3),
                  .message = "unknown start of token: \\u{0}"},
        // A character in neither identifier class ends the identifier before it and, being
        // no token either, is an error rather than part of an identifier.
        ErrorCase{.source = "a\u00a0b", .message = "unknown start of token: \\u{a0}"},
        ErrorCase{.source = "\u00a0", .message = "unknown start of token: \\u{a0}"},
        ErrorCase{.source = "m\u200b", .message = "unknown start of token: \\u{200b}"},
        ErrorCase{.source = "x\u200dy", .message = "unknown start of token: \\u{200d}"},
        ErrorCase{.source = "u8\ufeff", .message = "unknown start of token: \\u{feff}"},
        ErrorCase{.source = "a😀", .message = "unknown start of token: \\u{1f600}"},
        ErrorCase{.source = "\u0301a", .message = "unknown start of token: \\u{301}"},
        ErrorCase{.source = "\u0663", .message = "unknown start of token: \\u{663}"},
        ErrorCase{.source = "a::b\u3000c", .message = "unknown start of token: \\u{3000}"},
        ErrorCase{.source = "T: \uff08", .message = "unknown start of token: \\u{ff08}"},
        ErrorCase{.source = "r#\u00a0x",
                  .message = "found invalid character; only `#` is allowed in raw string "
                             "delimitation: \\u{a0}"},
        ErrorCase{.source = "'a\u200b", .message = "unknown start of token: \\u{200b}"},
        ErrorCase{.source = "'\u200b", .message = "unterminated character literal"},
        ErrorCase{.source = "1u8\u00a0", .message = "unknown start of token: \\u{a0}"},
        ErrorCase{.source = "\"s\"\u200b", .message = "unknown start of token: \\u{200b}"},
        ErrorCase{.source = "\xFF", .message = "invalid UTF-8"},
        ErrorCase{.source = "\"\xC0\x80\"", .message = "invalid UTF-8"},
        ErrorCase{.source = "\xED\xA0\x80", .message = "invalid UTF-8"},
        ErrorCase{.source = "\xE2\x82", .message = "invalid UTF-8"}));

// Records the byte range behind every span it hands out.
struct RecordingAllocator {
  // Handles are indices into this list. The seeded empty range takes index 0, so the first span
  // handed out has handle 1, and a span with handle 0 reads back as empty text.
  std::vector<std::pair<uint32_t, uint32_t>> ranges{{0, 0}};
  // The allocator itself, bound to this record; a `SpanAllocator` borrows it for one call.
  auto fn() {
    // The lambda keeps a pointer to this object, so the allocator must stay alive and in place for
    // as long as the lambda is used. The tests keep it in a local variable declared before the
    // call to lex.
    return [this](uint32_t b, uint32_t e) {
      // Appending first makes the new handle the size minus one. Equal ranges are not merged: a
      // range asked for twice is stored twice, under two handles that read back the same text.
      ranges.emplace_back(b, e);
      return Span{static_cast<uint32_t>(ranges.size() - 1)};
    };
  }
  std::string text(std::string_view src, Span s) const {
    // The range is half-open and counts bytes, so src must be the very text that was lexed. In "x
    // /// hi\ny" the doc comment is 2 to 8, which yields the six bytes /// hi. A handle this
    // allocator never gave out, if beyond the list, makes at() throw.
    const auto [b, e] = ranges.at(s.handle);
    return std::string(src.substr(b, e - b));
  }
};

TEST(LexSpans, EveryTokenCoversItsSourceText) {
  const std::string_view src = "fn f<'a>(x: &'a str) -> r#u8 { \"s\" 1.5 }";
  RecordingAllocator alloc;
  auto r = lex(src, alloc.fn());
  ASSERT_TRUE(r.ok()) << r.error().message();
  std::vector<std::string> texts;
  // An explicit stack of pointers into the lexed result, which must therefore stay alive and
  // unchanged until the loop ends. Only nested streams are pushed, never copied.
  std::vector<const TokenStream*> work{&*r};
  while (!work.empty()) {
    const TokenStream* ts = work.back();
    work.pop_back();
    for (const TokenTree& t : *ts) {
      texts.push_back(alloc.text(src, t.span));
      // Inner streams wait until the current level is finished, and the one pushed last is taken
      // first. Here the eleven top-level texts come first, then the contents of the braces, then
      // those of the parentheses.
      if (t.is_group()) work.push_back(&t.stream());
    }
  }
  // Listed in the order of the walk above, not in source order: "s" and 1.5 precede x because the
  // brace group is popped first. A group's span includes both delimiters, a raw identifier's span
  // includes its r#, and the quote of a lifetime has a span apart from its name.
  const std::vector<std::string> expected = {
      "fn",  "f", "<", "'", "a", ">", "(x: &'a str)", "-", ">", "r#u8", "{ \"s\" 1.5 }", "\"s\"",
      "1.5", "x", ":", "&", "'", "a", "str"};
  EXPECT_EQ(texts, expected);
}

TEST(LexSpans, DocCommentTokensCarryTheCommentSpan) {
  const std::string_view src = "x /// hi\ny";
  RecordingAllocator alloc;
  auto r = lex(src, alloc.fn());
  ASSERT_TRUE(r.ok());
  // The four trees are x, the # and the bracket group made from the comment, and y. Checked with
  // an assertion that ends the test, because the lines below index into the stream.
  ASSERT_EQ(r->size(), 4u);
  EXPECT_EQ(alloc.text(src, (*r)[1].span), "/// hi");
  EXPECT_EQ(alloc.text(src, (*r)[2].span), "/// hi");
  // Inside the bracket group the tokens are doc, = and the text literal, so index 2 is the
  // literal. It carries the range of the whole comment, slashes included, although its own value
  // is only the text after them.
  EXPECT_EQ(alloc.text(src, (*r)[2].stream()[2].span), "/// hi");
}

// The source puts all four token kinds at the top level: identifiers, a group, the quote of a
// lifetime and a literal.
TEST(LexSpans, WithoutAllocatorEverythingIsCallSite) {
  auto r = lex("a (b) 'c \"d\"");
  ASSERT_TRUE(r.ok());
  for (const TokenTree& t : *r) EXPECT_EQ(t.span, Span::call_site());
}

struct ErrorSpanCase {
  const char* source;
  // May be narrower than the token in which the error arose: for the string with the bad escape it
  // is only \q, not the whole literal.
  const char* at;  // the source text the error's span covers
};

class LexErrorSpans : public ::testing::TestWithParam<ErrorSpanCase> {};

TEST_P(LexErrorSpans, PointAtTheOffendingText) {
  const ErrorSpanCase& c = GetParam();
  RecordingAllocator alloc;
  auto r = lex(c.source, alloc.fn());
  // The error is read next, so a source that lexes after all must end the test here.
  ASSERT_FALSE(r.ok());
  // Compares text instead of offsets: the span of the error's first message is looked up in the
  // recorder and cut out of the source, so the table needs no hand-counted positions.
  EXPECT_EQ(alloc.text(c.source, r.error().messages().front().first), c.at) << c.source;
}

INSTANTIATE_TEST_SUITE_P(All, LexErrorSpans,
                         ::testing::Values(ErrorSpanCase{.source = "a ) b", .at = ")"},
                                           ErrorSpanCase{.source = "a ( b", .at = "("},
                                           ErrorSpanCase{.source = "x \"ab\\qc\"", .at = "\\q"},
                                           ErrorSpanCase{.source = "x /* y", .at = "/*"},
                                           ErrorSpanCase{.source = "ok \xFF", .at = "\xFF"},
                                           ErrorSpanCase{.source = "a ` b", .at = "`"},
                                           ErrorSpanCase{.source = "m\u200bn", .at = "\u200b"},
                                           ErrorSpanCase{.source = "a\u00a0b", .at = "\u00a0"}));

TEST(LexNesting, DepthLimit) {
  // The limit is inclusive: exactly kMaxNesting levels must lex, and one more must fail. Both
  // strings are balanced, which leaves depth as the only possible cause of an error.
  std::string ok(kMaxNesting, '(');
  ok += std::string(kMaxNesting, ')');
  EXPECT_TRUE(lex(ok).ok());
  std::string deep(kMaxNesting + 1, '[');
  deep += std::string(kMaxNesting + 1, ']');
  auto r = lex(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "nesting too deep");
  // Far beyond the limit must still be an error, not a stack overflow.
  auto huge = lex(std::string(1'000'000, '{'));
  ASSERT_FALSE(huge.ok());
  // None of these braces is ever closed, so a lexer that looked at depth only after reading all
  // input could report an unclosed delimiter. Expecting this message pins the check to the moment
  // a group is opened.
  EXPECT_EQ(huge.error().message(), "nesting too deep");
}

// Every string of one to three bytes over an alphabet of token-starting characters either
// lexes or fails with an error, never crashing or hanging; what lexes prints back to text
// that lexes to the same trees.
TEST(LexRobustness, AllShortStrings) {
  // Holds 29 bytes, which makes 29 + 841 + 24389 = 25259 strings in all, and each added byte
  // raises that steeply. The NUL is appended as a character because inside the literal it would
  // end the string. The two bytes of é are separate entries, so both the whole letter and its
  // broken halves occur, and \xFF is never valid UTF-8.
  const std::string alphabet = std::string("'\"\\/*!#r b0.e_x(){}[]\n\r-:") + '\0' + "\xC3\xA9\xFF";
  std::string s;
  size_t lexed = 0;
  for (size_t len = 1; len <= 3; ++len) {
    // One alphabet index per position, all starting at zero. The inner loop counts them up like
    // the digits of a number whose base is the alphabet size.
    std::vector<size_t> idx(len, 0);
    for (;;) {
      s.clear();
      for (size_t i : idx) s += alphabet[i];
      auto r = lex(s);
      // A failure is an accepted outcome and ends the work on this string. Only sources that lex
      // go on to the round trip.
      if (r.ok()) {
        ++lexed;
        // The leading space keeps a printed `#!` from reading as a shebang line.
        auto again = lex(" " + to_string(*r));
        // Ends the whole test at the first text that fails to lex again, as the comparison below
        // dereferences the second result.
        ASSERT_TRUE(again.ok()) << "source: " << s << " printed: " << to_string(*r);
        // Both streams were lexed without an allocator, so spans cannot make them differ. The
        // printer has to keep tokens apart where it matters: x x printed as xx would come back as
        // one identifier instead of two.
        EXPECT_EQ(*again, *r) << "source: " << s << " printed: " << to_string(*r);
      }
      // Steps to the next combination, with position 0 moving fastest. A position that reaches the
      // alphabet size returns to zero and carries: indices 28, 0 become 0, 1. When the carry runs
      // past the last position, every string of this length has been tried and the loop ends.
      size_t k = 0;
      while (k < len && ++idx[k] == alphabet.size()) idx[k++] = 0;
      if (k == len) break;
    }
  }
  // Guards against an empty success: if lex rejected every string, no round trip would have run
  // and the loop alone would still pass.
  EXPECT_GT(lexed, 0u);
}

}  // namespace
}  // namespace wexel::syntax
