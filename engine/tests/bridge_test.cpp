// The C interface: flat buffers to token trees and back, validation of malformed buffers,
// faults of the engine coming back as messages, and source runs that re-lex to the tokens
// they stand for.
//
// The tests drive the interface the way the compiler bridge does: they encode token trees
// into records plus a text arena, call in, and decode the answer, lexing source runs. The
// engine entry is replaced by small stand-ins (echo, throw, misbehave) so that only the
// interface is under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge_internal.h"
#include "fault.h"
#include "lib.h"
#include "nesting.h"
#include "syntax/lexer.h"
#include "syntax/token.h"
#include "wexel_engine.h"

// An exception escaping the C entry points must end the process rather than unwind into the
// Rust frames that called them.
static_assert(noexcept(wexel_expand(0, WexelBuffer{})));
// The noexcept operator does not evaluate its operand, so nothing is called here; only the
// exception specification in the declaration is checked, at compile time.
static_assert(noexcept(wexel_free_output(nullptr)));

namespace {

using wexel::DeriveKind;
using wexel::bridge::expand_with;
using wexel::syntax::Delimiter;
using wexel::syntax::Spacing;
using wexel::syntax::Span;
using wexel::syntax::TokenKind;
using wexel::syntax::TokenStream;
using wexel::syntax::TokenTree;

// --- Token builders -------------------------------------------------------------------------

TokenTree id(std::string_view s, uint32_t span = 0) { return TokenTree::ident(s, Span{span}); }
// The text is given without its `r#` prefix; the last argument marks the identifier as raw. As in
// the other builders, the default span 0 stands for the call site, and any other number plays the
// part of a user token's span.
TokenTree raw(std::string_view s, uint32_t span = 0) {
  return TokenTree::ident(s, Span{span}, true);
}
// Joint says that the next token follows without a gap, as for the first character of `=>` or the
// quote of a lifetime.
TokenTree joint(char c, uint32_t span = 0) {
  return TokenTree::punct(c, Spacing::Joint, Span{span});
}
TokenTree alone(char c, uint32_t span = 0) {
  return TokenTree::punct(c, Spacing::Alone, Span{span});
}
// The text is the literal as written in source, with its quotes, prefix and suffix.
TokenTree lit(std::string_view s, uint32_t span = 0) { return TokenTree::literal(s, Span{span}); }
// A group has one span, which the encoder below writes on both its opening and its closing record.
TokenTree paren(TokenStream s, uint32_t span = 0) {
  return TokenTree::group(Delimiter::Parenthesis, std::move(s), Span{span});
}
TokenTree brace(TokenStream s, uint32_t span = 0) {
  return TokenTree::group(Delimiter::Brace, std::move(s), Span{span});
}
TokenTree bracket(TokenStream s, uint32_t span = 0) {
  return TokenTree::group(Delimiter::Bracket, std::move(s), Span{span});
}
// A group without visible delimiters. The compiler can pass such groups to a macro, but they have
// no spelling in source text.
TokenTree none(TokenStream s, uint32_t span = 0) {
  return TokenTree::group(Delimiter::None, std::move(s), Span{span});
}

// `::`, as the compiler splits it.
void path_sep(TokenStream& s, uint32_t span = 0) {
  // The first colon must be Joint and the second Alone; otherwise the pair would read as two
  // separate colons or as glued to whatever comes next.
  s.push_back(joint(':', span));
  s.push_back(alone(':', span));
}

// A compact rendering with spans and spacing, for failure messages.
std::string describe(const TokenStream& s) {
  std::string out;
  for (const TokenTree& t : s) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Ident:
        out += (t.raw ? "r#" : "") + std::string(t.text());
        break;
      case TokenKind::Literal:
        out += t.text();
        break;
      case TokenKind::Punct:
        out += t.ch;
        // A tilde marks a joint character, so `=~ >` is the arrow `=>` and `= >` is two separate
        // tokens.
        if (t.spacing == Spacing::Joint) out += "~";
        break;
      case TokenKind::Group: {
        // The pairs must stand in the numeric order of Delimiter, because the index is twice the
        // enum value: a value of 2 picks entries 4 and 5, the square brackets.
        const char* d[] = {"(", ")", "{", "}", "[", "]", "<<", ">>"};
        int k = static_cast<int>(t.delim) * 2;
        out += d[k] + describe(t.stream()) + d[k + 1];
        break;
      }
    }
    // Span 0 is left out, so only tokens with a user span carry an `@`. For a group it appears
    // after the closing delimiter.
    if (t.span.handle != 0) out += "@" + std::to_string(t.span.handle);
  }
  return out;
}

// --- The compiler bridge's half, as the Rust side does it ----------------------------------

struct Buffer {
  std::vector<WexelRecord> records;
  std::string text;
  // The view borrows from the vector and the string, so it is valid only while this Buffer lives
  // and nothing more is appended to it.
  WexelBuffer view() const { return {records.data(), records.size(), text.data(), text.size()}; }
};

void add_text(Buffer& b, uint8_t kind, uint8_t flag, uint32_t span, std::string_view text) {
  // The offset is the arena's size before the text is added, so the record must be built before
  // the append. With "ab" in the arena, adding "xyz" gives offset 2 and length 3; the other way
  // round the offset would be 5, past the text.
  b.records.push_back({kind, flag, 0, 0, span, static_cast<uint32_t>(b.text.size()),
                       static_cast<uint32_t>(text.size())});
  b.text += text;
}

// Flattens the tree depth first: a group becomes an opening record, its contents, then a closing
// record. Nesting is thus expressed by order alone, and the recursion goes as deep as the groups
// do.
void encode_into(Buffer& b, const TokenStream& s) {
  for (const TokenTree& t : s) {
    switch (t.kind) {
      case TokenKind::Group:
        // The flag of an opening record holds the delimiter. The closing record leaves it at 0,
        // since the reader already knows the delimiter from the matching open.
        b.records.push_back(
            {WEXEL_GROUP_OPEN, static_cast<uint8_t>(t.delim), 0, 0, t.span.handle, 0, 0});
        encode_into(b, t.stream());
        b.records.push_back({WEXEL_GROUP_CLOSE, 0, 0, 0, t.span.handle, 0, 0});
        break;
      case TokenKind::Ident:
        add_text(b, WEXEL_IDENT, t.raw ? 1 : 0, t.span.handle, t.text());
        break;
      case TokenKind::Literal:
        add_text(b, WEXEL_LITERAL, 0, t.span.handle, t.text());
        break;
      case TokenKind::Punct:
        // The character sits in the record itself, so punctuation uses no arena text. Flag 1 means
        // joint and 0 means alone.
        b.records.push_back({WEXEL_PUNCT, t.spacing == Spacing::Joint ? uint8_t{1} : uint8_t{0},
                             static_cast<uint8_t>(t.ch), 0, t.span.handle, 0, 0});
        break;
    }
  }
}

Buffer encode(const TokenStream& s) {
  Buffer b;
  encode_into(b, s);
  return b;
}

// An output freed on scope exit, the way the bridge frees it after copying out.
struct Output {
  WexelOutput out;
  explicit Output(WexelOutput o) : out(o) {}
  // Two copies would hold the same owner, and freeing one clears only its own fields, so the other
  // would free the same memory again.
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { wexel_free_output(&out); }
  // Holds the arena of a successful answer, or the message when the status is WEXEL_FAULT.
  std::string text() const { return std::string(out.buffer.text, out.buffer.text_len); }
  size_t count(uint8_t kind) const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise. Groups count as two records, one for each
    // of their kinds.
    for (size_t i = 0; i < out.buffer.record_count; ++i) n += out.buffer.records[i].kind == kind;
    return n;
  }
};

// Rebuilds the answer; a source run is lexed and its tokens spliced in with the call site.
TokenStream decode_output(const WexelOutput& out) {
  const WexelBuffer& b = out.buffer;
  // A stack of groups whose closing record has not been read yet, the innermost last.
  std::vector<TokenTree> open;
  TokenStream top;
  // Looks up the target anew on each call. A kept reference would go stale, because opening or
  // closing a group changes the target and may move the vector's elements.
  auto current = [&]() -> TokenStream& { return open.empty() ? top : open.back().stream_mut(); };
  for (size_t i = 0; i < b.record_count; ++i) {
    const WexelRecord& r = b.records[i];
    // The sum is taken in 64 bits so that a large offset cannot wrap round and pass. EXPECT is
    // used in place of ASSERT because a fatal assertion can only return from a void function.
    EXPECT_LE(uint64_t{r.text_off} + r.text_len, b.text_len);
    std::string_view text(b.text + r.text_off, r.text_len);
    Span span{r.span};
    switch (r.kind) {
      case WEXEL_GROUP_OPEN:
        open.push_back(TokenTree::group(static_cast<Delimiter>(r.flag), {}, span));
        break;
      case WEXEL_GROUP_CLOSE: {
        EXPECT_FALSE(open.empty());
        // The failure is already recorded; returning here avoids reading the back of an empty
        // vector.
        if (open.empty()) return top;
        TokenTree g = std::move(open.back());
        // The group has to leave the stack before current() is called, so that it lands in its
        // parent. While still on the stack it would itself be the target.
        open.pop_back();
        current().push_back(std::move(g));
        break;
      }
      case WEXEL_IDENT:
        current().push_back(TokenTree::ident(text, span, r.flag == 1));
        break;
      case WEXEL_PUNCT:
        current().push_back(TokenTree::punct(static_cast<char>(r.ch),
                                             r.flag ? Spacing::Joint : Spacing::Alone, span));
        break;
      case WEXEL_LITERAL:
        current().push_back(TokenTree::literal(text, span));
        break;
      case WEXEL_SOURCE_RUN: {
        // The tokens of a run all belong to the call site, so the record may not name any other
        // span.
        EXPECT_EQ(r.span, 0u);
        auto lexed = wexel::syntax::lex(text);
        EXPECT_TRUE(lexed.ok()) << "source run does not lex: " << text;
        // The lexer's tokens join the group that is open at this point, so a run can stand inside
        // a group but cannot open one and leave it unclosed.
        if (lexed.ok()) wexel::syntax::extend(current(), std::move(*lexed));
        break;
      }
      default:
        // Converted to int because the kind is a byte, which a stream would print as a character.
        ADD_FAILURE() << "bad kind " << int{r.kind};
    }
  }
  EXPECT_TRUE(open.empty());
  return top;
}

// --- Stand-in engines -----------------------------------------------------------------------

TokenStream echo(DeriveKind, const TokenStream& input) { return input; }

// --- Round trips ----------------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  TokenStream tokens;
  // Source-run records the encoder should produce when runs are on.
  size_t runs = 0;
};

// Fifteen call-site tokens: enough for one run.
TokenStream long_call_site() {
  TokenStream s;
  s.push_back(alone('#'));
  s.push_back(bracket({id("doc"), paren({id("hidden")})}));
  s.push_back(id("const"));
  s.push_back(id("_"));
  s.push_back(alone(':'));
  s.push_back(paren({}));
  s.push_back(alone('='));
  s.push_back(brace({id("let"), id("x"), alone('='), lit("1u8"), alone(';')}));
  s.push_back(alone(';'));
  return s;
}

// Cases that do not set runs expect 0. Most of the longer ones surround a token that has to stay a
// record with long_call_site, so the number of runs shows where the encoder split.
std::vector<RoundTripCase> round_trip_cases() {
  std::vector<RoundTripCase> cases;
  cases.push_back({.name = "empty", .tokens = {}});
  cases.push_back(
      {.name = "idents with spans",
       .tokens = {id("struct", 1), id("Point", 2), brace({id("x", 4), alone(':', 5)}, 3)}});
  cases.push_back({.name = "raw idents", .tokens = {raw("type", 1), raw("match"), id("r")}});
  {
    TokenStream s{id("a", 1)};
    path_sep(s, 2);
    s.push_back(id("b", 3));
    // Spells `=>` and then `..=`, so joint characters appear in chains of two and of three.
    s.push_back(joint('=', 4));
    s.push_back(alone('>', 5));
    s.push_back(joint('.', 6));
    s.push_back(joint('.', 6));
    s.push_back(alone('=', 6));
    cases.push_back({.name = "joint puncts with spans", .tokens = s});
  }
  // In the first tree each level has its own span, 5 down to 8 and then 9 for the identifier, so
  // groups closed in the wrong order would come back with swapped spans.
  cases.push_back({.name = "nested groups",
                   .tokens = {paren({brace({bracket({none({id("x", 9)}, 8)}, 7)}, 6)}, 5),
                              paren({}, 4), bracket({brace({})})}});
  cases.push_back({.name = "literals",
                   .tokens = {lit("\"a\\n\"", 1), lit("b'x'", 2), lit("r#\"q\"#", 3),
                              lit("1.5e3f64"), lit("'c'")}});
  {
    TokenStream s = long_call_site();
    cases.push_back({.name = "a whole call-site stream is one run", .tokens = s, .runs = 1});
  }
  {
    TokenStream s = long_call_site();
    // The single token with span 3 parts the call-site tokens into two stretches, each long enough
    // for a run.
    s.push_back(id("Point", 3));
    extend(s, long_call_site());
    cases.push_back({.name = "a user token splits runs", .tokens = s, .runs = 2});
  }
  {
    // The brace holds a user token: it goes as records, and runs form inside it.
    TokenStream inner = long_call_site();
    inner.push_back(id("field", 7));
    TokenStream s = long_call_site();
    s.push_back(brace(inner));
    // One run covers the tokens before the brace and one the tokens inside it before `field`; the
    // two cannot join, because the brace's own opening record lies between them.
    cases.push_back({.name = "runs inside a group with user tokens", .tokens = s, .runs = 2});
  }
  {
    // A group with a user span goes as records even when all its contents are call-site.
    TokenStream s{brace(long_call_site(), 2)};
    // The run comes from the contents alone, while the brace is written as two records that carry
    // span 2.
    cases.push_back({.name = "user-spanned group", .tokens = s, .runs = 1});
  }
  {
    // An invisible group cannot be written as text.
    TokenStream s = long_call_site();
    s.push_back(none({id("T")}));
    extend(s, long_call_site());
    cases.push_back({.name = "invisible group", .tokens = s, .runs = 2});
  }
  {
    // `'a` written by a template, and `'b` copied from the input.
    TokenStream s = long_call_site();
    // `&` and `'a` can still go into the first run. The quote and name of `'b` have user spans and
    // end it, and `<'__a>` then starts the second.
    s.push_back(alone('&'));
    s.push_back(joint('\''));
    s.push_back(id("a"));
    s.push_back(joint('\'', 2));
    s.push_back(id("b", 3));
    s.push_back(alone('<'));
    s.push_back(joint('\''));
    s.push_back(id("__a"));
    s.push_back(alone('>'));
    extend(s, long_call_site());
    cases.push_back({.name = "lifetimes", .tokens = s, .runs = 2});
  }
  {
    // A call-site quote before a user ident must stay a record, joint.
    TokenStream s = long_call_site();
    s.push_back(joint('\''));
    s.push_back(id("de", 2));
    // The one run is the long stretch at the start. A quote at the end of its text would have no
    // name behind it and could not be lexed as a lifetime.
    cases.push_back({.name = "quote before a user ident", .tokens = s, .runs = 1});
  }
  {
    // Spacings text cannot express: joint before an ident, joint at the end of a group,
    // `//` and `/*`, joint before a quote, an alone quote.
    TokenStream s = long_call_site();
    s.push_back(joint('+'));
    s.push_back(id("x"));
    s.push_back(paren({id("y"), joint(',')}));
    s.push_back(joint('/'));
    s.push_back(alone('/'));
    s.push_back(joint('/'));
    s.push_back(alone('*'));
    s.push_back(joint('&'));
    s.push_back(joint('\''));
    s.push_back(id("a"));
    s.push_back(alone('\''));
    extend(s, long_call_site());
    cases.push_back({.name = "spacing text cannot express", .tokens = s, .runs = 2});
  }
  {
    // A negative literal is one compiler token but two lexed ones.
    TokenStream s = long_call_site();
    s.push_back(lit("-1i32"));
    extend(s, long_call_site());
    cases.push_back({.name = "negative literal", .tokens = s, .runs = 2});
  }
  {
    TokenStream s = long_call_site();
    // In contrast to the case of spacings text cannot express, all of these can be written: `+ +`
    // with a space, `->` without one, and `1 .foo` with a space so that the dot does not join the
    // number. They therefore extend the one run.
    s.push_back(alone('+'));
    s.push_back(alone('+'));
    s.push_back(joint('-'));
    s.push_back(alone('>'));
    s.push_back(lit("1"));
    s.push_back(alone('.'));
    s.push_back(id("foo"));
    s.push_back(joint('$'));
    s.push_back(joint('#'));
    s.push_back(alone('!'));
    cases.push_back({.name = "alone puncts stay apart", .tokens = s, .runs = 1});
  }
  {
    // Fewer call-site tokens than a run needs.
    TokenStream s{id("a"), alone(','), id("b"), id("X", 2), id("c")};
    cases.push_back({.name = "short stretches stay records", .tokens = s, .runs = 0});
  }
  {
    // A whole call-site group inside a stretch too short for a run goes as records too.
    TokenStream s{id("a"), paren({id("b"), lit("2")}), id("X", 2), id("c")};
    cases.push_back({.name = "short stretch with a group", .tokens = s, .runs = 0});
  }
  {
    // The user token is two groups down: the short stretch before the brace becomes records
    // (whose text lands after the text already written inside the groups), both groups
    // become records, and runs form around the user token.
    TokenStream inner = long_call_site();
    inner.push_back(id("user", 2));
    extend(inner, long_call_site());
    TokenStream s{id("a"), lit("1"), brace({paren(inner)})};
    cases.push_back({.name = "user token two groups down", .tokens = s, .runs = 2});
  }
  {
    // A run before a group, one inside it before its user token, one after the group.
    TokenStream inner = long_call_site();
    inner.push_back(id("u", 2));
    TokenStream s = long_call_site();
    s.push_back(brace(inner));
    extend(s, long_call_site());
    // The brace has a call-site span, but `u` inside it has not, so the group cannot be swallowed
    // whole and splits the text into three runs.
    cases.push_back({.name = "runs around and inside a group", .tokens = s, .runs = 3});
  }
  {
    // As deep as the nesting limit lets input in.
    TokenStream s{id("x", 1)};
    // Each round wraps the previous stream in one more group, giving kMaxNesting groups around
    // `x`. The spans cycle through 0, 1 and 2, which mixes call-site and user groups at all
    // depths.
    for (size_t i = 0; i < wexel::kMaxNesting; ++i)
      s = {paren(std::move(s), static_cast<uint32_t>(i % 3))};
    cases.push_back({.name = "deep nesting", .tokens = s});
  }
  return cases;
}

TEST(Bridge, RoundTrips) {
  for (const RoundTripCase& c : round_trip_cases()) {
    // Source runs are only another way of writing the same answer, so both settings must decode to
    // the same tokens.
    for (bool runs : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (runs ? " (source runs)" : " (records)"));
      Buffer in = encode(c.tokens);
      Output out(expand_with(echo, WEXEL_DERIVE_SERIALIZE, in.view(), runs));
      ASSERT_EQ(out.out.status, WEXEL_OK) << out.text();
      TokenStream back = decode_output(out.out);
      EXPECT_EQ(back, c.tokens) << "expected " << describe(c.tokens) << "\n     got "
                                << describe(back);
      // The name is made into a string to compare its characters and not two pointers. This case
      // sets no run count, so only its tokens are checked.
      if (c.name != std::string("deep nesting")) {
        EXPECT_EQ(out.count(WEXEL_SOURCE_RUN), runs ? c.runs : 0);
      }
    }
  }
}

// --- Source text ----------------------------------------------------------------------------

struct TextCase {
  const char* name;
  TokenStream tokens;
  const char* text;
};

// The text is checked in two ways: the exact spelling shows that spaces appear only where needed,
// and lexing it again shows that those spaces suffice. In `& 'a T` the last space is needed, as
// `'aT` would be a single lifetime.
TEST(Bridge, SourceTextSpacing) {
  TokenStream path{id("a")};
  path_sep(path);
  path.push_back(id("b"));
  const TextCase cases[] = {
      {.name = "path", .tokens = path, .text = "a::b"},
      {.name = "lifetime", .tokens = {alone('&'), joint('\''), id("a"), id("T")}, .text = "& 'a T"},
      {.name = "alone puncts",
       .tokens = {alone('+'), alone('+'), joint('='), alone('>')},
       .text = "+ + =>"},
      {.name = "groups",
       .tokens = {paren({}), brace({id("x"), bracket({lit("1")})}), id("y")},
       .text = "(){x[1]}y"},
      {.name = "raw ident", .tokens = {raw("type"), lit("\"s\"")}, .text = "r#type \"s\""},
      // Without the space: a raw string, a byte char, a float.
      {.name = "word before #", .tokens = {id("r"), alone('#'), lit("\"s\"")}, .text = "r #\"s\""},
      {.name = "word before quote", .tokens = {id("b"), joint('\''), id("a")}, .text = "b 'a"},
      {.name = "literal before dot", .tokens = {lit("1"), alone('.'), id("x")}, .text = "1 .x"},
      {.name = "punct before word", .tokens = {alone('-'), lit("1"), alone(','), id("x"), alone('=')},
       .text = "-1,x="},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Called directly, so even these short streams are written as text; there is no choice between
    // runs and records here.
    std::string text = wexel::bridge::source_text(c.tokens);
    EXPECT_EQ(text, c.text);
    auto lexed = wexel::syntax::lex(text);
    ASSERT_TRUE(lexed.ok());
    EXPECT_EQ(*lexed, c.tokens) << describe(*lexed);
  }
}

// --- Malformed buffers ----------------------------------------------------------------------

struct MalformedCase {
  const char* name;
  std::vector<WexelRecord> records;
  // Defaults to empty, so rows whose records need no text can leave it out.
  std::string text = {};
  const char* message;  // a part of the fault message
};

// The arguments follow the record's layout, except that the span and the unused byte are always 0.
// The defaults keep a row down to the values that make it malformed.
WexelRecord rec(uint8_t kind, uint8_t flag = 0, uint8_t ch = 0, uint32_t off = 0,
                uint32_t len = 0) {
  return WexelRecord{kind, flag, ch, 0, 0, off, len};
}

TEST(Bridge, MalformedBuffersFault) {
  // Serves as an offset with length 2. In 32 bits that sum wraps round to 1, which would seem to
  // fit the two-byte arena, so the range check has to use a wider type.
  const uint32_t max = std::numeric_limits<uint32_t>::max();
  // Each row breaks one rule of the format. In the row past the arena, offset 1 plus length 3 is
  // 4, one more than the three bytes of "abc". A source run is refused by its kind, 5, because
  // that kind belongs to answers and not to input.
  const MalformedCase cases[] = {
      {.name = "close without open",
       .records = {rec(WEXEL_GROUP_CLOSE)},
       .message = "close without open"},
      {.name = "close after balanced group",
       .records = {rec(WEXEL_GROUP_OPEN), rec(WEXEL_GROUP_CLOSE), rec(WEXEL_GROUP_CLOSE)},
       .message = "record 2: close without open"},
      {.name = "unclosed open",
       .records = {rec(WEXEL_GROUP_OPEN), rec(WEXEL_GROUP_OPEN), rec(WEXEL_GROUP_CLOSE)},
       .message = "1 unclosed group"},
      {.name = "text past the arena",
       .records = {rec(WEXEL_IDENT, 0, 0, 1, 3)},
       .text = "abc",
       .message = "text out of range"},
      {.name = "text offset overflows",
       .records = {rec(WEXEL_LITERAL, 0, 0, max, 2)},
       .text = "ab",
       .message = "text out of range"},
      {.name = "empty ident",
       .records = {rec(WEXEL_IDENT, 0, 0, 0, 0)},
       .text = "x",
       .message = "empty text"},
      {.name = "bad kind", .records = {rec(9)}, .message = "bad kind 9"},
      {.name = "source run in input",
       .records = {rec(WEXEL_SOURCE_RUN, 0, 0, 0, 1)},
       .text = "x",
       .message = "bad kind 5"},
      {.name = "bad delimiter",
       .records = {rec(WEXEL_GROUP_OPEN, 4), rec(WEXEL_GROUP_CLOSE)},
       .message = "bad delimiter 4"},
      {.name = "letter as punct",
       .records = {rec(WEXEL_PUNCT, 0, 'a')},
       .message = "bad punctuation"},
      {.name = "nul punct", .records = {rec(WEXEL_PUNCT, 0, 0)}, .message = "bad punctuation"},
      {.name = "bad spacing flag", .records = {rec(WEXEL_PUNCT, 2, '+')}, .message = "bad flag 2"},
      {.name = "bad raw flag",
       .records = {rec(WEXEL_IDENT, 7, 0, 0, 1)},
       .text = "x",
       .message = "bad flag 7"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only borrows from the row, which outlives the call.
    WexelBuffer in{c.records.data(), c.records.size(), c.text.data(), c.text.size()};
    // Through the real C entry: decoding fails before the engine runs.
    Output out(wexel_expand(WEXEL_DERIVE_SERIALIZE, in));
    ASSERT_EQ(out.out.status, WEXEL_FAULT);
    // A fault carries no records, so a caller that overlooked the status would find no tokens to
    // decode.
    EXPECT_EQ(out.out.buffer.record_count, 0u);
    // Only a part has to match, which lets a row leave out the record number or, as the second row
    // does, insist on it.
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
  }
}

TEST(Bridge, NullPointersAndUnknownDeriveFault) {
  WexelBuffer no_records{nullptr, 3, nullptr, 0};
  Output a(wexel_expand(WEXEL_DERIVE_SERIALIZE, no_records));
  EXPECT_EQ(a.out.status, WEXEL_FAULT);
  // The length alone makes this a fault: there are no records, so nothing would ever read the
  // missing text.
  WexelBuffer no_text{nullptr, 0, nullptr, 5};
  Output b(wexel_expand(WEXEL_DERIVE_DESERIALIZE, no_text));
  EXPECT_EQ(b.out.status, WEXEL_FAULT);
  // An empty buffer with null pointers is valid input, so the only thing left to object to is the
  // derive number.
  Output c(wexel_expand(7, WexelBuffer{}));
  EXPECT_EQ(c.out.status, WEXEL_FAULT);
  EXPECT_EQ(c.text(), "unknown derive 7");
}

// --- Faults inside the engine ---------------------------------------------------------------

struct FaultCase {
  const char* name;
  // Runs in the engine's place after the input has been decoded, with the derive kind and the
  // token stream as its arguments.
  wexel::bridge::Entry entry;
  const char* message;
};

TEST(Bridge, EngineFaultsComeBackAsMessages) {
  // The first four entries leave by an exception, which has to be caught and turned into a
  // message, even when it is a plain int. The other three return normally, and the fault arises
  // from their output.
  const FaultCase cases[] = {
      {.name = "internal error",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream {
         wexel::fault("context checked twice");
       },
       .message = "context checked twice"},
      {.name = "standard exception",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream {
         throw std::out_of_range("index 3");
       },
       .message = "index 3"},
      {.name = "out of memory",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream { throw std::bad_alloc(); },
       .message = "out of memory"},
      {.name = "anything else",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream { throw 42; },
       .message = "unknown internal fault"},
      {.name = "empty identifier in the output",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream { return {id("")}; },
       .message = "empty identifier in output"},
      {.name = "span the input never had",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream { return {id("x", 3)}; },
       .message = "output names span 3, beyond the input's spans"},
      {.name = "bad punct in the output",
       .entry = [](DeriveKind, const TokenStream&) -> TokenStream { return {alone('a')}; },
       .message = "bad punctuation character in output"},
  };
  // The highest span here is 2, so the row that returns a token with span 3 names one the input
  // never had. Raising a span in this line would change what that row tests.
  Buffer in = encode({id("struct", 1), id("S", 2), alone(';', 2)});
  for (const FaultCase& c : cases) {
    // The checks on the output have to hold whether or not source runs are allowed, so each entry
    // goes through both settings.
    for (bool runs : {false, true}) {
      SCOPED_TRACE(c.name);
      Output out(expand_with(c.entry, WEXEL_DERIVE_SERIALIZE, in.view(), runs));
      ASSERT_EQ(out.out.status, WEXEL_FAULT);
      EXPECT_EQ(out.out.buffer.record_count, 0u);
      // The whole message is compared here, not just a part as for malformed buffers.
      EXPECT_EQ(out.text(), c.message);
    }
  }
}

// Valid items that once made the engine fault come back as code through the C interface.
TEST(Bridge, ContainerDefaultOverAConstParameterExpands) {
  for (const char* src : {"#[wexel(default)] struct S<const N: usize> { a: [u8; N] }",
                          "#[wexel(default)] struct S<'a, T, const N: usize> { a: &'a [T; N] }"}) {
    SCOPED_TRACE(src);
    Buffer in = encode(wexel::syntax::lex(src).value());
    for (int32_t derive : {WEXEL_DERIVE_SERIALIZE, WEXEL_DERIVE_DESERIALIZE}) {
      Output out(wexel_expand(derive, in.view()));
      ASSERT_EQ(out.out.status, WEXEL_OK) << out.text();
      bool error = false;
      // A generated error leaves the status at WEXEL_OK, so the tokens have to be searched as
      // well. Only the top level is looked at. The loop may use the temporary stream directly,
      // because a range-based for keeps it alive until the end.
      for (const TokenTree& t : decode_output(out.out)) error |= t.is_ident("compile_error");
      EXPECT_FALSE(error);
    }
  }
}

TEST(Bridge, DeriveKindReachesTheEngine) {
  // Answers with a different word for each kind, so a swapped or fixed kind would show in the
  // output.
  auto entry = [](DeriveKind kind, const TokenStream&) -> TokenStream {
    return {id(kind == DeriveKind::Serialize ? "ser" : "de")};
  };
  for (auto [derive, name] :
       {std::pair{WEXEL_DERIVE_SERIALIZE, "ser"}, {WEXEL_DERIVE_DESERIALIZE, "de"}}) {
    // An empty buffer is enough, since the entry does not look at its input.
    Output out(expand_with(entry, derive, WexelBuffer{}, true));
    ASSERT_EQ(out.out.status, WEXEL_OK);
    EXPECT_EQ(decode_output(out.out), TokenStream{id(name)});
  }
}

// --- Depth and memory -----------------------------------------------------------------------

TEST(Bridge, ExtremeNestingIsACompileErrorNotACrash) {
  Buffer in;
  const int depth = 100000;
  // The records are written by hand because encode calls itself once per level and the token tree
  // would be equally deep. All opens come before all closes, which gives one chain of 100000
  // nested groups.
  for (int i = 0; i < depth; ++i) in.records.push_back(rec(WEXEL_GROUP_OPEN));
  for (int i = 0; i < depth; ++i) in.records.push_back(rec(WEXEL_GROUP_CLOSE));
  Output out(expand_with(echo, WEXEL_DERIVE_SERIALIZE, in.view(), true));
  // Input that is nested too deeply is treated as a mistake in the user's code and not as a fault,
  // so the call succeeds and the answer holds the error.
  ASSERT_EQ(out.out.status, WEXEL_OK);
  TokenStream back = decode_output(out.out);
  bool found = false;
  for (const TokenTree& t : back) found |= t.is_ident("compile_error");
  EXPECT_TRUE(found) << describe(back);
}

// One group beyond the nesting limit: the compile error, at that group, without the engine.
TEST(Bridge, NestingBeyondTheLimitIsRefusedAtTheFirstGroupTooDeep) {
  TokenStream s{id("x", 1)};
  // Runs one time more than kMaxNesting and wraps from the inside out. The group made at i = 0
  // therefore ends up deepest and is the only one beyond the limit; it alone gets span 2, the
  // others get 3.
  for (size_t i = 0; i <= wexel::kMaxNesting; ++i) {
    const uint32_t span = i == 0 ? 2 : 3;
    s = {paren(std::move(s), span)};
  }
  Buffer in = encode(s);
  // If this were called, its fault would change the status and fail the check below.
  auto never = [](DeriveKind, const TokenStream&) -> TokenStream {
    wexel::fault("the engine ran on input beyond the nesting limit");
  };
  Output out(expand_with(never, WEXEL_DERIVE_SERIALIZE, in.view(), true));
  ASSERT_EQ(out.out.status, WEXEL_OK) << out.text();
  TokenStream back = decode_output(out.out);
  // Guards the calls to back(), which need at least one token.
  ASSERT_FALSE(back.empty());
  EXPECT_TRUE(back.back().is_group(Delimiter::Brace)) << describe(back);
  // Span 2 belongs to the deepest group alone, so the compiler will point at the place where the
  // limit was crossed and not at the outermost group.
  for (const TokenTree& t : back) EXPECT_EQ(t.span, Span{2}) << describe(back);
  const TokenStream& message = back.back().stream();
  ASSERT_EQ(message.size(), 1u);
  // The token is a string literal, and its text includes the quotes.
  EXPECT_EQ(message.front().text(), "\"" + wexel::too_deep_message() + "\"");
  // Pins the full wording with its number, so a change to either has to be repeated here.
  EXPECT_EQ(wexel::too_deep_message(), "derive input nested more than 128 groups deep");
}

TEST(Bridge, FreeIsIdempotent) {
  Buffer in = encode(long_call_site());
  // Held as a plain struct and not as an Output, whose destructor would add a free of its own to
  // the ones counted here.
  WexelOutput out = expand_with(echo, WEXEL_DERIVE_SERIALIZE, in.view(), true);
  // Without an owner there would be nothing to free, and the checks that follow would pass without
  // showing anything.
  ASSERT_NE(out.owner, nullptr);
  wexel_free_output(&out);
  // The first call clears the struct it was given. That is how the second call can tell that
  // nothing is left to free.
  EXPECT_EQ(out.owner, nullptr);
  EXPECT_EQ(out.buffer.record_count, 0u);
  wexel_free_output(&out);
  // A struct that was never filled in looks the same as one already freed, and a null pointer must
  // be accepted as well.
  WexelOutput zeroed{};
  wexel_free_output(&zeroed);
  wexel_free_output(nullptr);
}

}  // namespace
