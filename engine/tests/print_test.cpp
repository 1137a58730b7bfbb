// Printer tests: source text is lexed with a distinct span per token, parsed and printed back;
// the printed tokens must be the lexed ones (structure, texts, characters, delimiters, spans,
// and the joint spacing of multi-character operators). Nodes built by hand check the tokens
// the printer writes itself, and the generics split is checked form by form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "syntax/lexer.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace wexel::syntax {
namespace {

// ---- Helpers ----------------------------------------------------------------------------

using test::lex_spanned;
using test::parsed;

// Renders one token for the failure messages of `same_tokens`: its kind, its printed text and the
// handle of its span. A joint punct is labelled apart from a plain one, because two tokens that
// differ just in spacing would otherwise read alike in the message.
std::string describe(const TokenTree& t) {
  std::string kind;
  switch (t.kind) {
    case TokenKind::Group:
      kind = "group ";
      break;
    case TokenKind::Ident:
      kind = "ident ";
      break;
    case TokenKind::Punct:
      kind = t.spacing == Spacing::Joint ? "joint punct " : "punct ";
      break;
    case TokenKind::Literal:
      kind = "literal ";
      break;
  }
  return kind + "`" + to_string(t) + "` @" + std::to_string(t.span.handle);
}

// The first character of a multi-character operator the lexer joined: `::`, `->`, `=>`, `..`.
bool starts_operator(const TokenStream& s, size_t i) {
  // The bounds check comes first because the test looks at the token after `i`. Both tokens must
  // be puncts and the first must be joint, so `: :` written apart is no operator.
  if (i + 1 >= s.size() || !s[i].is_punct() || s[i].spacing != Spacing::Joint ||
      !s[i + 1].is_punct()) {
    return false;
  }
  const char a = s[i].ch;
  const char b = s[i + 1].ch;
  // Just these four pairs count. In `<T>::A` the `>` may be joint to the `:` after it, but `>`
  // with `:` is not in the list, so that joint is not demanded of the printer. The same goes for
  // pairs such as `&&` or `==`.
  return (a == ':' && b == ':') || (a == '-' && b == '>') || (a == '=' && b == '>') ||
         (a == '.' && b == '.');
}

// Token-for-token equality with the lexed stream. Spacing of a single-character punct may
// differ (the lexer joins `>` to a following `>` or `::`), but an operator the lexer joined
// must be joined in the output and nothing the lexer left alone may be joined.
testing::AssertionResult same_tokens(const TokenStream& want, const TokenStream& got,
                                     const std::string& at = "top") {
  // The common prefix is compared before the sizes, so a dropped or added token is reported at the
  // first place where the streams diverge, and the bare count message is left for streams where
  // one is a prefix of the other.
  const size_t n = std::min(want.size(), got.size());
  for (size_t i = 0; i < n; ++i) {
    const TokenTree& w = want[i];
    const TokenTree& g = got[i];
    const std::string where = at + "[" + std::to_string(i) + "]";
    // The tree keeps one span for a two-character operator: its second character may carry
    // the first one's span.
    const bool shares_span = i > 0 && starts_operator(want, i - 1) && g.span == want[i - 1].span;
    // Kinds are compared before the switch reads kind-specific members of both tokens, so the
    // accessors below are used on `g` only once it is known to match `w`. A span passes if it is
    // the token's own or, through `shares_span`, the one of the operator's first character.
    bool same = w.kind == g.kind && (w.span == g.span || shares_span);
    if (same) {
      switch (w.kind) {
        case TokenKind::Ident:
          // The raw flag is checked next to the text because the text leaves out the `r#` prefix:
          // `r#type` and `type` would otherwise compare equal.
          same = w.text() == g.text() && w.raw == g.raw;
          break;
        case TokenKind::Literal:
          same = w.text() == g.text();
          break;
        case TokenKind::Punct:
          // Three outcomes for spacing: a lexed joint `>` printed alone passes, the first `:` of a
          // lexed `::` printed alone fails, and a punct lexed alone but printed joint fails.
          same = w.ch == g.ch && !(starts_operator(want, i) && g.spacing != Spacing::Joint) &&
                 !(g.spacing == Spacing::Joint && w.spacing != Spacing::Joint);
          break;
        case TokenKind::Group:
          // Compares the delimiters alone; the contents are compared by the recursion below, after
          // the group itself has matched.
          same = w.delim == g.delim;
          break;
      }
    }
    if (!same) {
      return testing::AssertionFailure()
             << "at " << where << ": want " << describe(w) << ", got " << describe(g)
             << "\n  want: " << to_string(want) << "\n  got:  " << to_string(got);
    }
    // The kinds are already known to be equal, so `g` is a group as well. Passing `where` down
    // builds a path such as `top[4][1]`, which names the second token inside the fifth top-level
    // one.
    if (w.is_group()) {
      testing::AssertionResult inner = same_tokens(w.stream(), g.stream(), where);
      if (!inner) return inner;
    }
  }
  // Reached with every token of the shorter stream matched, so the difference here is surplus
  // tokens at the end of one side. Inside a group, `at` tells which group is the wrong length.
  if (want.size() != got.size()) {
    return testing::AssertionFailure()
           << "at " << at << ": want " << want.size() << " tokens, got " << got.size()
           << "\n  want: " << to_string(want) << "\n  got:  " << to_string(got);
  }
  return testing::AssertionSuccess();
}

// Leaves of a stream in order (groups contribute their own entry before their contents), as
// (span, printed text) pairs.
void flatten(const TokenStream& s, std::vector<std::pair<uint32_t, std::string>>& out) {
  for (const TokenTree& t : s) {
    if (t.is_group()) {
      // The opening character is picked by the numeric value of the delimiter, so the string must
      // follow the order of the enumerators. A group gets one entry and its closing character
      // none: `(T)` flattens to two pairs, `(` and then `T`.
      out.emplace_back(t.span.handle, std::string(1, "({[ "[static_cast<int>(t.delim)]));
      flatten(t.stream(), out);
    } else {
      out.emplace_back(t.span.handle, to_string(t));
    }
  }
}

// The source as the tree keeps it: the second character of a two-character operator carries
// the first one's span.
TokenStream one_span_operators(TokenStream s) {
  // Works on its own copy of the stream, since `s` is taken by value, and the caller's tokens keep
  // their distinct spans.
  for (size_t i = 0; i < s.size(); ++i) {
    // Dots are left out of the rewrite: a variadic holds its `...` as a token stream, as the
    // hand-built function type below shows, so each dot keeps its own span.
    if (starts_operator(s, i) && s[i].ch != '.') s[i + 1].span = s[i].span;
    // Operators inside groups need the same treatment, so the contents are rewritten recursively
    // and put back into the group.
    if (s[i].is_group()) s[i].set_stream(one_span_operators(s[i].stream()));
  }
  return s;
}

// `part` is `whole` with some tokens left out: every token of `part` is a source token (same
// span and text), in source order.
testing::AssertionResult is_subsequence(const TokenStream& part, const TokenStream& whole) {
  std::vector<std::pair<uint32_t, std::string>> p, w;
  flatten(part, p);
  // Without this rewrite the second `:` of `T::Item` would be looked up under the first one's span
  // and not be found. Only the source side is converted, because `part` already comes from the
  // tree.
  flatten(one_span_operators(whole), w);
  // `j` moves forward only, which is what enforces source order. Taking the earliest match each
  // time is enough: it leaves the longest remainder of the source for the tokens still to come.
  size_t j = 0;
  for (const auto& token : p) {
    while (j < w.size() && w[j] != token) ++j;
    if (j == w.size()) {
      return testing::AssertionFailure()
             << "`" << token.second << "` @" << token.first
             << " is not a source token in order\n  part:   " << to_string(part)
             << "\n  source: " << to_string(whole);
    }
    // Steps past the matched token so that it cannot be used twice. The two characters of a `::`
    // have equal pairs after the rewrite, and each must find its own entry. An empty `part` never
    // enters the loop and succeeds.
    ++j;
  }
  return testing::AssertionSuccess();
}

// Gives the spans in `flatten` order, with a group's span ahead of those of its contents. For `fn
// (a : u8)` that is `fn`, the parentheses, `a`, `:` and `u8`.
std::vector<uint32_t> spans_of(const TokenStream& s) {
  std::vector<std::pair<uint32_t, std::string>> flat;
  flatten(s, flat);
  std::vector<uint32_t> spans;
  for (const auto& token : flat) spans.push_back(token.first);
  return spans;
}

// ---- Round trips ------------------------------------------------------------------------

enum class Entry { Item, Type, Expr, Where, Path, ExprPath, Meta };

// One source text serves as both input and expected output, so a row needs no separate
// expectation; `entry` selects the parser that reads it.
struct RoundTrip {
  Entry entry;
  const char* source;
};

// Parses with the entry's parser and prints the node back; nullopt when parsing failed.
std::optional<TokenStream> reprint(Entry entry, const TokenStream& tokens) {
  // Generic so that it accepts the result type of each parser below. `ADD_FAILURE` records the
  // failure without leaving the test, and the empty optional tells the caller that there is
  // nothing to compare, so the remaining rows still run.
  auto print = [](auto result) -> std::optional<TokenStream> {
    if (!result.ok()) {
      ADD_FAILURE() << "parse failed: " << result.error().message();
      return std::nullopt;
    }
    return tokens_of(result.value());
  };
  switch (entry) {
    case Entry::Item:
      return print(parse_derive_input(tokens));
    case Entry::Type:
      return print(parse_type(tokens));
    case Entry::Expr:
      return print(parse_expr(tokens));
    case Entry::Where:
      return print(parse_where_clause(tokens));
    case Entry::Path:
      return print(parse_path(tokens));
    case Entry::ExprPath:
      return print(parse_expr_path(tokens));
    case Entry::Meta: {
      Result<std::vector<Attribute>> attrs = parse_outer_attributes(tokens);
      // `ok()` is tested first because `attrs->size()` needs a value. Exactly one attribute is
      // required, as the code below compares and rewraps the tokens of the whole source as that
      // attribute.
      if (!attrs.ok() || attrs->size() != 1) {
        ADD_FAILURE() << "expected one attribute";
        return std::nullopt;
      }
      // The attribute prints whole; its meta item prints as the bracket group's contents.
      TokenStream out = tokens_of(attrs->front());
      // A wrong attribute is returned as it is, and the caller's own `same_tokens` then reports
      // the mismatch. Only when it is right does the meta item get its turn, so one row checks
      // both printers.
      if (!same_tokens(tokens, out)) return out;
      std::optional<TokenStream> meta = print(parse_meta(attrs->front()));
      if (!meta) return std::nullopt;
      // Copies everything except the last token, the bracket group. The attribute has just matched
      // the source token for token, so the stream is not empty and `end() - 1` is valid.
      TokenStream rewrapped(tokens.begin(), tokens.end() - 1);
      // The meta item has no brackets of its own, so its tokens are wrapped again under the source
      // group's span. The final comparison can then fail only on what lies inside the brackets.
      rewrapped.push_back(TokenTree::group(Delimiter::Bracket, *meta, tokens.back().span));
      return rewrapped;
    }
  }
  return std::nullopt;
}

// Near twins are listed on purpose, as the printer must keep the form that was written: `(T)` and
// `(A,)`, `where T: Clone` with and without its last comma, `Foo::<u8>` beside `Vec<u8>`, `struct
// Unit;` beside `struct Unit2 {}`. Rows with nested generics, such as `Option<Vec<u8>>`, need each
// closing `>` to come back as its own token with its own span.
const RoundTrip kRoundTrips[] = {
    // Items.
    {Entry::Item, "struct Unit;"},
    {Entry::Item, "pub struct Point { pub x: i32, pub y: i32 }"},
    {Entry::Item, "struct Pair(pub u8, String);"},
    {Entry::Item,
     "#[derive(Clone, Debug)] #[wexel(rename_all = \"camelCase\")] pub(crate) struct Config<'a> "
     "{ #[wexel(default)] name: &'a str, r#type: Option<Vec<u8>>, }"},
    {Entry::Item, "#[repr(u8)] enum Color { Red = 1, Green = 2, Blue = 4 }"},
    {Entry::Item,
     "pub enum Message<T: ?Sized + Send> where T: Debug { Quit, Move { x: i32, y: i32 }, "
     "Write(Box<T>), }"},
    {Entry::Item, "struct Wrapper<T>(T) where T: Clone;"},
    {Entry::Item, "struct Marker<T> where T: 'static;"},
    {Entry::Item, "union IntOrFloat { i: u32, f: f32 }"},
    {Entry::Item, "pub union Bits<T: Copy> where T: Default { t: T, raw: [u8; 8], }"},
    {Entry::Item, "struct Buf<const N: usize = 16> { data: [u8; N] }"},
    {Entry::Item, "struct Lifetimes<'a, 'b: 'a, T: 'a + ?Sized> { a: &'a T, b: &'b mut &'a T }"},
    {Entry::Item,
     "struct Fns { f: fn(u8) -> u8, g: unsafe extern \"C\" fn(x: *const i8, ...) -> i32, "
     "h: for<'a> fn(&'a str) -> &'a str }"},
    {Entry::Item,
     "struct Dyns<'a> { d: Box<dyn Fn(&str) -> String + Send + 'a>, "
     "i: Option<&'a (dyn Iterator<Item = u8> + 'a)> }"},
    {Entry::Item,
     "struct Assoc<I: Iterator> where I::Item: Clone, <I as Iterator>::Item: Default "
     "{ item: <I as Iterator>::Item, next: <I>::Item }"},
    {Entry::Item, "struct Tuple(pub(crate) (u8, u16), (), (i32,));"},
    {Entry::Item, "pub(in crate::a) struct Vis { pub(super) x: ::std::option::Option<u8> }"},
    {Entry::Item,
     "struct Never { f: fn() -> !, p: *mut [u8], q: *const *mut u8, s: &'static [&'static str] }"},
    {Entry::Item, "struct Mac { m: ty!(u8), n: a::ty![u8; 3], o: ty! { x } }"},
    {Entry::Item, "struct Defaults<T = Vec<u8>, U: Into<T> = T> { t: T, u: U }"},
    {Entry::Item, "/// A documented item.\nstruct Documented {\n    /// The field.\n    x: u8,\n}"},
    {Entry::Item,
     "struct Lengths { a: [u8; 3 + 4 * 2], b: [u8; N as usize], c: [u8; { 4 }], "
     "d: [u8; size_of::<u64>()], e: [u8; -1i8 as usize], f: [[u8; 2]; N * 2] }"},
    {Entry::Item, "struct Hrtb<F> where for<'a> F: Fn(&'a u8) -> &'a u8 { f: F }"},
    {Entry::Item,
     "struct Bounds<T> where T: for<'a> Deserialize<'a> + (?Sized), { t: PhantomData<T> }"},
    {Entry::Item, "enum Either<L, R> { Left(L), Right(R) }"},
    {Entry::Item, "struct Raw { r#fn: u8, r#match: r#type::Foo }"},
    {Entry::Item, "struct Attrs<#[cfg(x)] 'a, #[cfg(y)] T: 'a> { x: &'a T }"},
    {Entry::Item,
     "pub struct Consts<const N: usize, const M: bool = true> where [(); N]: Sized { a: [u8; N] }"},
    {Entry::Item,
     "struct Qualified { a: <Vec<u8> as IntoIterator>::IntoIter, "
     "b: <T as a::b::Trait<u8>>::Assoc<'static>, c: ::core::marker::PhantomData<fn() -> ()> }"},
    {Entry::Item,
     "enum Discriminants { A = 1 << 0, B = 1 << 1, C = (1 << 2) | 1, D = -5, E = i32::MAX as isize "
     "}"},
    {Entry::Item,
     "#[wexel(rename = \"a\", default = true, bound(serialize = \"T: Ser\"))] struct Lit<T> "
     "{ #[wexel(skip)] a: T }"},
    {Entry::Item, "enum Empty {}"},
    {Entry::Item, "struct Unit2 {}"},
    {Entry::Item, "struct Refs<'a, 'b> { a: &&'a u8, b: &'a &'b mut u8 }"},
    // Types.
    {Entry::Type, "u8"},
    {Entry::Type, "std::vec::Vec<u8>"},
    {Entry::Type, "::std::string::String"},
    {Entry::Type, "&'a mut T"},
    {Entry::Type, "&&T"},
    {Entry::Type, "*const T"},
    {Entry::Type, "*mut *const T"},
    {Entry::Type, "[u8]"},
    {Entry::Type, "[u8; 4]"},
    {Entry::Type, "(A, B)"},
    {Entry::Type, "(A,)"},
    {Entry::Type, "()"},
    {Entry::Type, "!"},
    {Entry::Type, "_"},
    {Entry::Type, "(T)"},
    {Entry::Type, "fn()"},
    {Entry::Type, "fn(u8, u16) -> u32"},
    {Entry::Type, "unsafe fn(a: u8, _: u16)"},
    {Entry::Type, "extern \"C\" fn(fmt: *const u8, ...)"},
    {Entry::Type, "for<'a, 'b> fn(&'a u8, &'b u8) -> &'a u8"},
    {Entry::Type, "dyn Tr"},
    {Entry::Type, "dyn Tr + Send + 'static"},
    {Entry::Type, "Box<dyn for<'a> Fn(&'a u8) + '_>"},
    {Entry::Type, "impl Iterator<Item = u8> + Clone"},
    {Entry::Type, "<T as Tr>::A"},
    {Entry::Type, "<T>::A"},
    {Entry::Type, "<T as a::Tr<U>>::A::B"},
    {Entry::Type, "<Vec<T> as ::core::iter::IntoIterator>::IntoIter"},
    {Entry::Type, "Option<<T as Tr>::A>"},
    {Entry::Type, "HashMap<String, Vec<(u8, &'static str)>>"},
    {Entry::Type, "Fn(u8) -> u8"},
    {Entry::Type, "FnMut()"},
    {Entry::Type, "mac!(x)"},
    {Entry::Type, "a::mac![x]"},
    {Entry::Type, "Foo<'a, T, 3, { N + 1 }, -1>"},
    {Entry::Type, "Foo<Item = u8, N = 3, Bar: Clone + 'a>"},
    {Entry::Type, "Foo::<u8>"},
    {Entry::Type, "T::Assoc<'a>"},
    {Entry::Type, "Iterator<Item: Send>"},
    {Entry::Type, "Cow<'a, [u8]>"},
    {Entry::Type, "Tr<A, B,>"},
    {Entry::Type, "dyn ?Sized + Tr"},
    {Entry::Type, "fn(A, B,) -> (A, B,)"},
    {Entry::Type, "impl Iterator<Item = T> + use<'a, T>"},
    {Entry::Type, "Box<dyn (Fn(u8)) + Send>"},
    {Entry::Type, "dyn ?for<'a> Tr<'a>"},
    // Expressions.
    {Entry::Expr, "1"},
    {Entry::Expr, "N"},
    {Entry::Expr, "N + 1"},
    {Entry::Expr, "1 << 3 >> 1"},
    {Entry::Expr, "a::B as usize"},
    {Entry::Expr, "-1"},
    {Entry::Expr, "!0"},
    {Entry::Expr, "f(1, 2)"},
    {Entry::Expr, "x.0"},
    {Entry::Expr, "x.field"},
    {Entry::Expr, "a[1]"},
    {Entry::Expr, "(1 + 2) * 3"},
    {Entry::Expr, "{ 5 }"},
    {Entry::Expr, "size_of::<T>()"},
    {Entry::Expr, "<T as Tr>::C"},
    {Entry::Expr, "\"str\""},
    {Entry::Expr, "true"},
    {Entry::Expr, "1.5e3f64"},
    {Entry::Expr, "b'x'"},
    {Entry::Expr, "a && b || c"},
    {Entry::Expr, "x == y"},
    {Entry::Expr, "x >= y"},
    // Where clauses.
    {Entry::Where, "where T: Clone"},
    {Entry::Where, "where T: Clone,"},
    {Entry::Where, "where 'a: 'b + 'c, T: 'a"},
    {Entry::Where, "where for<'a> &'a T: IntoIterator"},
    {Entry::Where, "where <T as Tr>::A: Copy, [u8; N]: Sized"},
    {Entry::Where, "where Self: Sized"},
    // Paths.
    {Entry::Path, "a::b::c"},
    {Entry::Path, "::a"},
    {Entry::Path, "Fn(A) -> B"},
    {Entry::Path, "a<b>::c"},
    {Entry::ExprPath, "f::<T>"},
    {Entry::ExprPath, "<T as Tr>::f"},
    {Entry::ExprPath, "a::b"},
    // Meta items.
    {Entry::Meta, "#[wexel(rename = \"x\", default, bound(serialize = \"T: A\"),)]"},
    {Entry::Meta, "#[doc = \"x\"]"},
    {Entry::Meta, "#[a::b]"},
    {Entry::Meta, "#[wexel(1, \"lit\", true, b'x')]"},
    {Entry::Meta, "#[wexel(crate = \"c\", r#type)]"},
};

TEST(Print, RoundTripsLexedSource) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.source);
    const TokenStream tokens = lex_spanned(c.source);
    const std::optional<TokenStream> printed = reprint(c.entry, tokens);
    // An empty result has already recorded its failure in `reprint`, so it is skipped here and not
    // reported a second time.
    if (printed) {
      EXPECT_TRUE(same_tokens(tokens, *printed));
    }
  }
}

// ---- Generics split ---------------------------------------------------------------------

struct SplitCase {
  const char* generics;  // written after `struct S`
  // Parameters as an `impl` header declares them: bounds and const types stay, while defaults and
  // attributes go. `T: Clone = String` becomes `T : Clone`.
  const char* impl;
  // Parameters as arguments to the type, names alone: `const N: usize = 3` becomes `N`, and `'a:
  // 'b + 'c` becomes `'a`.
  const char* ty;
  // The same list as `ty` with `::` in front, for use in expression position; empty whenever `ty`
  // is empty.
  const char* turbofish;
  // The clause with its keyword and any trailing comma, or empty when there are no predicates,
  // even if `where` was written.
  const char* where;
};

// The rows cover what survives each split. `<>` gives four empty forms, because brackets without
// parameters are dropped. A trailing comma stays in the three bracketed forms. In `<T:, 'a:>` the
// bare colons stay in the `impl` form, since they were written, but not in the argument lists.
const SplitCase kSplits[] = {
    {.generics = "", .impl = "", .ty = "", .turbofish = "", .where = ""},
    {.generics = "<>", .impl = "", .ty = "", .turbofish = "", .where = ""},
    {.generics = "<T>", .impl = "< T >", .ty = "< T >", .turbofish = ":: < T >", .where = ""},
    {.generics = "<'a, T: Clone = String, const N: usize = 3> where T: Copy",
     .impl = "< 'a , T : Clone , const N : usize >",
     .ty = "< 'a , T , N >",
     .turbofish = ":: < 'a , T , N >",
     .where = "where T : Copy"},
    {.generics = "<'a: 'b + 'c, 'b, 'c>",
     .impl = "< 'a : 'b + 'c , 'b , 'c >",
     .ty = "< 'a , 'b , 'c >",
     .turbofish = ":: < 'a , 'b , 'c >",
     .where = ""},
    {.generics = "<#[cfg(x)] 'a, #[cfg(y)] T: ?Sized + Send,>",
     .impl = "< 'a , T : ? Sized + Send , >",
     .ty = "< 'a , T , >",
     .turbofish = ":: < 'a , T , >",
     .where = ""},
    {.generics = "<T> where", .impl = "< T >", .ty = "< T >", .turbofish = ":: < T >", .where = ""},
    {.generics = "<T: Iterator<Item = u8>> where T::Item: Clone, for<'a> &'a T: Send,",
     .impl = "< T : Iterator < Item = u8 > >",
     .ty = "< T >",
     .turbofish = ":: < T >",
     .where = "where T :: Item : Clone , for < 'a > & 'a T : Send ,"},
    {.generics = "<const N: usize, T = [u8; N]>",
     .impl = "< const N : usize , T >",
     .ty = "< N , T >",
     .turbofish = ":: < N , T >",
     .where = ""},
    {.generics = "<T:, 'a:>",
     .impl = "< T : , 'a : >",
     .ty = "< T , 'a >",
     .turbofish = ":: < T , 'a >",
     .where = ""},
    {.generics = "<T> where 'static: 'static, [T; 2]: Copy",
     .impl = "< T >",
     .ty = "< T >",
     .turbofish = ":: < T >",
     .where = "where 'static : 'static , [T ; 2] : Copy"},
};

TEST(Print, SplitsGenerics) {
  for (const SplitCase& c : kSplits) {
    // The closing `;` makes each row a complete unit struct, whose where clause stands directly
    // before the semicolon. With empty generics the source is just `struct S;`.
    const std::string source = std::string("struct S") + c.generics + ";";
    SCOPED_TRACE(source);
    const TokenStream tokens = lex_spanned(source);
    const DeriveInput input = parsed(parse_derive_input(tokens), source);
    const Generics& g = input.generics;
    EXPECT_EQ(to_string(impl_generics(g)), c.impl);
    EXPECT_EQ(to_string(type_generics(g)), c.ty);
    EXPECT_EQ(to_string(turbofish(g)), c.turbofish);
    EXPECT_EQ(to_string(where_clause(g)), c.where);
    // Every split form is made of the source's own tokens, spans included.
    EXPECT_TRUE(is_subsequence(impl_generics(g), tokens));
    EXPECT_TRUE(is_subsequence(type_generics(g), tokens));
    EXPECT_TRUE(is_subsequence(where_clause(g), tokens));
    const TokenStream fish = turbofish(g);
    // Generics without parameters have no turbofish, and both the indexing and `begin() + 2` below
    // need at least two tokens.
    if (!fish.empty()) {
      EXPECT_EQ(fish[0].spacing, Spacing::Joint);
      // The leading `::` does not occur in the source, so it carries the call-site span and the
      // source check starts after its two characters.
      EXPECT_EQ(fish[0].span, Span::call_site());
      EXPECT_TRUE(is_subsequence(TokenStream(fish.begin() + 2, fish.end()), tokens));
    }
  }
}

// ---- Nodes built by the engine ----------------------------------------------------------

Ident id(std::string_view text, uint32_t span = 0, bool raw = false) {
  // Spans default to 0 in these builders, so tests pass nonzero numbers for the tokens they want
  // to follow through the printer. `text` is given without `r#`; setting `raw` is what makes it
  // print, as in `r#type`.
  Ident ident;
  ident.text = std::string(text);
  ident.raw = raw;
  ident.span = Span{span};
  return ident;
}

PathSegment seg(std::string_view text, uint32_t span = 0) {
  PathSegment segment;
  segment.ident = id(text, span);
  return segment;
}

Path path_of(std::string_view name, uint32_t span = 0) {
  Path path;
  // Always a single segment, pushed without a separator span. A name containing `::` would not be
  // split into segments.
  path.segments.push(seg(name, span));
  return path;
}

Type path_type(std::string_view name, uint32_t span = 0) {
  TypePath ty;
  ty.path = path_of(name, span);
  return Type{ty};
}

// Takes two spans because a lifetime prints as two tokens, the apostrophe and the name. Pass the
// name bare: `lt("de", 1, 2)` prints `'de` with spans 1 and 2.
Lifetime lt(std::string_view name, uint32_t apostrophe = 0, uint32_t span = 0) {
  Lifetime lifetime;
  lifetime.apostrophe = Span{apostrophe};
  lifetime.ident = id(name, span);
  return lifetime;
}

TypeParamBound trait_bound(std::string_view name) {
  TraitBound bound;
  bound.path = path_of(name);
  return TypeParamBound{bound};
}

// Leaves bounds and default unset, so the parameter prints as its bare name with no `:` or `=`.
GenericParam type_param(std::string_view name, uint32_t span = 0) {
  TypeParam param;
  param.ident = id(name, span);
  return GenericParam{param};
}

// `T: Copy` with the `:` it was given.
WherePredicate type_predicate(std::string_view ty, std::string_view bound, uint32_t ty_span = 0,
                              uint32_t colon = 0) {
  PredicateType predicate;
  predicate.bounded_ty = path_type(ty, ty_span);
  predicate.colon = Span{colon};
  predicate.bounds.push(trait_bound(bound));
  return WherePredicate{predicate};
}

// `<T as Tr>::X` in the shapes a qualified path can take; `leading` adds `::` before `Tr`.
TokenStream qualified(size_t position, size_t segments, bool leading) {
  QSelf qself;
  qself.lt = Span{1};
  qself.ty = path_type("T", 2);
  // The position counts the leading segments that print inside the angle brackets after `as`. With
  // two segments, position 1 gives `<T as Tr>::X`. Position 0 leaves nothing to go there, so `as`
  // is dropped as well and one segment gives `<T>::Tr`.
  qself.position = position;
  qself.as_token = Span{3};
  qself.gt = Span{7};
  TypePath ty;
  ty.qself = qself;
  if (leading) ty.path.leading_colon = Span{4};
  const char* names[] = {"Tr", "X", "Y"};
  // The span passed to `push` belongs to the separator in front of that segment. For `X`, `i` is
  // 1, so the `::` before it has span 20 and the name 11; the 19 given with the first segment is
  // not printed. `names` has three entries, so `segments` must not exceed 3.
  for (uint32_t i = 0; i < segments; ++i)
    ty.path.segments.push(seg(names[i], 10 + i), Span{19 + i});
  return tokens_of(Type{ty});
}

struct BuiltCase {
  const char* name;
  // Stored as a function so that the nodes are built and printed while the test runs, under the
  // trace naming the case, and not while the table is initialised.
  std::function<TokenStream()> build;
  const char* text;
  std::vector<uint32_t> spans;  // flattened; empty: not checked
};

// An operator of two characters shows its span twice in the expected lists. In the first row, `< T
// as Tr > :: X` reads 1, 2, 3, 10, 7, then 20 and 20 for `::`, then 11.
const BuiltCase kBuilt[] = {
    {.name = "qself with trait",
     .build = [] { return qualified(1, 2, false); },
     .text = "< T as Tr > :: X",
     .spans = {1, 2, 3, 10, 7, 20, 20, 11}},
    {.name = "qself with absolute trait path",
     .build = [] { return qualified(2, 3, true); },
     .text = "< T as :: Tr :: X > :: Y",
     .spans = {1, 2, 3, 4, 4, 10, 20, 20, 11, 7, 21, 21, 12}},
    {.name = "qself naming only the trait",
     .build = [] { return qualified(1, 1, false); },
     .text = "< T as Tr >",
     .spans = {1, 2, 3, 10, 7}},
    {.name = "qself without trait",
     .build = [] { return qualified(0, 1, true); },
     .text = "< T > :: Tr",
     .spans = {1, 2, 7, 4, 4, 10}},
    {.name = "bounds added without a colon",
     .build =
         [] {
           TypeParam p;
           p.ident = id("T", 5);
           // The bounds alone make the printer write a `:`, though none was set. Only `T` has a
           // span of its own, so `:`, `Clone`, `+` and `Send` all show 0.
           p.bounds.push(trait_bound("Clone"));
           p.bounds.push(trait_bound("Send"));
           return tokens_of(GenericParam{p});
         },
     .text = "T : Clone + Send",
     .spans = {5, 0, 0, 0, 0}},
    {.name = "default added without `=`",
     .build =
         [] {
           TypeParam p;
           p.ident = id("T");
           // The `=` is left unset and must be supplied by the printer, as otherwise `T u8` would
           // come out.
           p.default_ = path_type("u8");
           return tokens_of(p);
         },
     .text = "T = u8",
     .spans = {}},
    {.name = "lifetime bounds added without a colon",
     .build =
         [] {
           LifetimeParam p;
           p.lifetime = lt("de", 1, 2);
           // Neither the `:` nor the `+` is given. The eight expected spans are the apostrophe and
           // name of `'de`, the colon, two tokens for `'a`, the plus and two for `'b`.
           p.bounds.push(lt("a"));
           p.bounds.push(lt("b"));
           return tokens_of(p);
         },
     .text = "'de : 'a + 'b",
     .spans = {1, 2, 0, 0, 0, 0, 0, 0}},
    {.name = "where clause without predicates",
     .build =
         [] {
           WhereClause w;
           // Even with its keyword present, the clause must print nothing: predicates decide, so
           // code that removes the last one leaves no stray `where`.
           w.where_token = Span{3};
           return tokens_of(w);
         },
     .text = "",
     .spans = {}},
    {.name = "generics with brackets but no params",
     .build =
         [] {
           Generics g;
           g.lt = Span{1};
           g.gt = Span{2};
           // All four printers are joined into one stream that has to stay empty, so a stray
           // bracket or `::` from one of them fails the row.
           TokenStream out = tokens_of(g);
           extend(out, impl_generics(g));
           extend(out, type_generics(g));
           extend(out, turbofish(g));
           return out;
         },
     .text = "",
     .spans = {}},
    {.name = "generics built without brackets",
     .build =
         [] {
           Generics g;
           LifetimeParam a;
           a.lifetime = lt("a", 4, 5);
           g.params.push(GenericParam{a});
           // This comma is given span 9 and keeps it, while the one before `U` has no span given
           // and prints with 0. The brackets were never set, so the printer writes them too, also
           // with 0.
           g.params.push(type_param("T", 6), Span{9});
           TypeParam u;
           u.ident = id("U", 7);
           u.bounds.push(trait_bound("Copy"));
           g.params.push(GenericParam{u});
           return impl_generics(g);
         },
     .text = "< 'a , T , U : Copy >",
     .spans = {0, 4, 5, 9, 6, 0, 7, 0, 0, 0}},
    {.name = "where predicates pushed after a written one",
     .build =
         [] {
           WhereClause w;
           w.where_token = Span{1};
           PredicateLifetime outlives;
           outlives.lifetime = lt("a", 2, 3);
           outlives.colon = Span{4};
           outlives.bounds.push(lt("b", 5, 6));
           w.predicates.push(WherePredicate{outlives});
           // Pushed without a separator, so the printer supplies the comma with span 0, between 6
           // for `b` and 7 for `T`. The colon passed in as 8 is kept.
           w.predicates.push(type_predicate("T", "X", 7, 8));
           return tokens_of(w);
         },
     .text = "where 'a : 'b , T : X",
     .spans = {1, 2, 3, 4, 5, 6, 0, 7, 8, 0}},
    {.name = "return type without arrow",
     .build =
         [] {
           ReturnType r;
           // The type decides whether anything is printed: with a type but no arrow the printer
           // adds `->`, and in the next case an arrow without a type prints nothing.
           r.ty = Box<Type>(path_type("u8"));
           return tokens_of(r);
         },
     .text = "-> u8",
     .spans = {}},
    {.name = "no return type",
     .build =
         [] {
           ReturnType r;
           r.arrow = Span{3};
           return tokens_of(r);
         },
     .text = "",
     .spans = {}},
    {.name = "variadic after an argument without comma",
     .build =
         [] {
           TypeBareFn f;
           f.fn_token = Span{1};
           f.paren = Span{2};
           BareFnArg arg;
           arg.name = std::pair{id("a", 3), Span{4}};
           arg.ty = path_type("u8", 5);
           // No comma follows the argument, yet one is needed before `...`. The printer adds it,
           // which is the 0 between 5 and the three 6s.
           f.inputs.push(arg);
           f.variadic = TokenStream{TokenTree::punct('.', Spacing::Joint, Span{6}),
                                    TokenTree::punct('.', Spacing::Joint, Span{6}),
                                    TokenTree::punct('.', Spacing::Alone, Span{6})};
           return tokens_of(Type{f});
         },
     .text = "fn (a : u8 , ...)",
     .spans = {1, 2, 3, 4, 5, 0, 6, 6, 6}},
    {.name = "boolean literal",
     .build =
         [] {
           Lit lit;
           lit.kind = LitKind::Bool;
           lit.span = Span{4};
           lit.value = "false";
           return tokens_of(lit);
         },
     .text = "false",
     .spans = {4}},
    {.name = "raw identifier",
     .build = [] { return tokens_of(id("type", 2, true)); },
     .text = "r#type",
     .spans = {2}},
    {.name = "tuple struct: where clause between fields and semicolon",
     .build =
         [] {
           DeriveInput input;
           input.ident = id("S");
           input.generics.params.push(type_param("T"));
           // The optional clause has to be created before predicates can be pushed through `->`.
           // Its keyword is left unset and written by the printer.
           input.generics.where_clause = WhereClause{};
           input.generics.where_clause->predicates.push(type_predicate("T", "Copy"));
           DataStruct data;
           // Unnamed fields print in parentheses, and for such a struct the where clause follows
           // them: `(T) where T : Copy ;`. With the clause placed first, the output would not be
           // valid Rust.
           data.fields.kind = FieldsKind::Unnamed;
           Field field;
           field.ty = path_type("T");
           data.fields.fields.push(field);
           input.data = Data{data};
           return tokens_of(input);
         },
     .text = "struct S < T > (T) where T : Copy ;",
     .spans = {}},
    {.name = "unit struct and enum: where clause before the body",
     .build =
         [] {
           // No data is assigned, and the printed text shows that such an input comes out as a
           // unit struct ending in `;`.
           DeriveInput unit;
           unit.ident = id("U");
           unit.generics.params.push(type_param("T"));
           unit.generics.where_clause = WhereClause{};
           unit.generics.where_clause->predicates.push(type_predicate("T", "Copy"));
           // Copied before printing, so the enum has the same generics and where clause; replacing
           // the name and data is enough to turn `struct U ... ;` into `enum E ... { A }`.
           DeriveInput e = unit;
           e.ident = id("E");
           DataEnum body;
           Variant variant;
           variant.ident = id("A");
           body.variants.push(variant);
           e.data = Data{body};
           TokenStream out = tokens_of(unit);
           extend(out, tokens_of(e));
           return out;
         },
     .text = "struct U < T > where T : Copy ; enum E < T > where T : Copy { A }",
     .spans = {}},
};

TEST(Print, PrintsBuiltNodes) {
  for (const BuiltCase& c : kBuilt) {
    SCOPED_TRACE(c.name);
    const TokenStream tokens = c.build();
    EXPECT_EQ(to_string(tokens), c.text);
    // An empty list means that spans are not compared, so for cases that print nothing the text
    // comparison above is the whole check.
    if (!c.spans.empty()) {
      EXPECT_EQ(spans_of(tokens), c.spans);
    }
  }
}

// `::` and `->` are written joint; every other punct the printer writes stands alone.
TEST(Print, JoinsOnlyMultiCharacterOperators) {
  const TokenStream tokens = lex_spanned("fn(&&::a::B<'a>) -> u8");
  const Type ty = parsed(parse_type(tokens), "fn(&&::a::B<'a>) -> u8");
  std::string spacing;
  // Declared as a `std::function` so that the lambda can call itself by name. It descends into
  // groups in place, which keeps the letters in source order.
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& s) {
    for (const TokenTree& t : s) {
      if (t.is_group()) walk(t.stream());
      if (t.is_punct()) spacing += std::string(1, t.ch) + (t.spacing == Spacing::Joint ? "J" : "A");
    }
  };
  walk(tokens_of(ty));
  // Each punct is followed by J for joint or A for alone. `&&` prints as two separate references,
  // `&A&A`; each `::` gives `:J:A` and the arrow `-J>A`. The apostrophe is J too, as it has to
  // stick to the name of its lifetime.
  EXPECT_EQ(spacing, "&A&A:J:A:J:A<A'J>A-J>A");
}

// ---- Node helpers -----------------------------------------------------------------------

struct IdentCase {
  const char* path;
  const char* name;  // asked of is_ident
  bool is_ident;
  // Null when the path is more than one plain segment: a leading `::`, a second segment, or
  // arguments as in `x<T>` and `x()`.
  const char* ident;  // get_ident's text, or null
  bool raw;
};

// The raw row separates the two queries: for `r#x`, `is_ident("x")` is false because rawness
// counts, while `get_ident` still returns the identifier, with text `x` and the raw flag set.
const IdentCase kIdents[] = {
    {.path = "x", .name = "x", .is_ident = true, .ident = "x", .raw = false},
    {.path = "y", .name = "x", .is_ident = false, .ident = "y", .raw = false},
    {.path = "r#x", .name = "x", .is_ident = false, .ident = "x", .raw = true},
    {.path = "::x", .name = "x", .is_ident = false, .ident = nullptr, .raw = false},
    {.path = "x::y", .name = "x", .is_ident = false, .ident = nullptr, .raw = false},
    {.path = "x<T>", .name = "x", .is_ident = false, .ident = nullptr, .raw = false},
    {.path = "x()", .name = "x", .is_ident = false, .ident = nullptr, .raw = false},
};

TEST(Ast, PathIdent) {
  for (const IdentCase& c : kIdents) {
    SCOPED_TRACE(c.path);
    const Path path = parsed(parse_path(lex_spanned(c.path)), c.path);
    EXPECT_EQ(path.is_ident(c.name), c.is_ident);
    const Ident* ident = path.get_ident();
    // A null pointer is a correct answer for some rows, so that is settled first; the last branch
    // may then dereference `ident`, and an unexpected null becomes a recorded failure instead of a
    // crash.
    if (c.ident == nullptr) {
      EXPECT_EQ(ident, nullptr);
    } else if (ident == nullptr) {
      ADD_FAILURE() << "no ident";
    } else {
      EXPECT_EQ(ident->text, c.ident);
      EXPECT_EQ(ident->raw, c.raw);
    }
  }
}

TEST(Ast, MetaPath) {
  // One row for each shape of a meta item: a bare path, a path with a list, and a path with a
  // value. `path()` has to answer for all three and leave out the list or value, so `#[a::b(c, d =
  // 1)]` gives `a :: b`.
  const struct {
    const char* attr;
    const char* path;
  } cases[] = {
      {"#[a]", "a"},
      {"#[a::b(c, d = 1)]", "a :: b"},
      {"#[a = \"x\"]", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    const std::vector<Attribute> attrs =
        parsed(parse_outer_attributes(lex_spanned(c.attr)), c.attr);
    // The failure does not end the test, so `continue` is needed to keep `attrs[0]` from being
    // read when the vector is empty.
    if (attrs.size() != 1) {
      ADD_FAILURE() << "expected one attribute";
      continue;
    }
    const Meta meta = parsed(parse_meta(attrs[0]), c.attr);
    EXPECT_EQ(to_string(tokens_of(meta.path())), c.path);
  }
}

}  // namespace
}  // namespace wexel::syntax
