// Generated names kept apart from the user's: the pass on its own over an output written from a
// template (generated tokens at the call site, `$name` the user's token of that name copied
// with its span), and whole derives of items that use generated names.
#include "support/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "lib.h"
#include "syntax/print.h"

namespace {

using namespace wexel;
using namespace wexel::syntax;
using namespace wexel::test;

// The first identifier named `name` in `input`, at any depth.
const TokenTree* find_ident(const TokenStream& input, std::string_view name) {
  for (const TokenTree& tree : input) {
    if (tree.is_ident() && tree.text() == name) return &tree;
    if (tree.is_group())
      if (const TokenTree* found = find_ident(tree.stream(), name)) return found;
  }
  return nullptr;
}

// `template_src` lexed at the call site, each `$name` replaced by the user's token `name`.
TokenStream splice(std::string_view template_src, const TokenStream& input) {
  const TokenStream lexed = lex_ok(template_src);
  std::function<TokenStream(const TokenStream&)> fill = [&](const TokenStream& stream) {
    TokenStream out;
    for (size_t i = 0; i < stream.size(); ++i) {
      if (stream[i].is_punct('$') && i + 1 < stream.size()) {
        const TokenTree* user = find_ident(input, stream[i + 1].text());
        EXPECT_NE(user, nullptr) << "no user token " << stream[i + 1].text();
        if (user != nullptr) out.push_back(*user);
        ++i;
        continue;
      }
      out.push_back(stream[i]);
      if (stream[i].is_group()) out.back().set_stream(fill(stream[i].stream()));
    }
    return out;
  };
  return fill(lexed);
}

struct PassCase {
  const char* name;
  const char* item;
  const char* output;    // `$name`: the user's token
  const char* expected;  // the output after the pass
};

const PassCase kPassCases[] = {
    {.name = "local named like a field",
     .item = "struct S { __x: u8 }",
     .output = "let __x = 1; self. $__x; __x",
     .expected = "let __x_w = 1; self.__x; __x_w"},
    {.name = "type parameter with a capital",
     .item = "struct S<__S>(__S);",
     .output = "fn f<__S>(x: $__S) -> __S {}",
     .expected = "fn f<__SW>(x: __S) -> __SW {}"},
    {.name = "framework alias as first segment only",
     .item = "struct _wexel;",
     .output = "extern crate wexel as _wexel; impl _wexel::__private::X for $_wexel {}",
     .expected = "extern crate wexel as _wexel_w; impl _wexel_w::__private::X for _wexel {}"},
    {.name = "framework segment kept though the item uses it",
     .item = "struct S { __private: u8, _wexel: u8 }",
     .output = "let __private = _wexel::__private::Ok; $__private",
     .expected = "let __private_w = _wexel_w::__private::Ok; __private"},
    {.name = "generated variant after its enum",
     .item = "struct S { __field0: u8 }",
     .output = "enum __Field { __field0 } let x = __Field::__field0; let y = $__field0;",
     .expected = "enum __Field { __field0_w } let x = __Field::__field0_w; let y = __field0;"},
    {.name = "name of an attribute's code",
     .item = "#[wexel(bound(deserialize = \"__T: X\"))] struct S { f: u8 }",
     .output = "fn f<__T>() {}",
     .expected = "fn f<__TW>() {}"},
    {.name = "constant in upper case",
     .item = "struct S { f: [u8; __KEYS] }",
     .output = "const __KEYS: usize = 1; [u8; $__KEYS]",
     .expected = "const __KEYSW: usize = 1; [u8; __KEYS]"},
    {.name = "suffix until unused",
     .item = "struct S { __x: u8, __x_w: u8 }",
     .output = "let __x = 1; let __x_w2 = 2;",
     .expected = "let __x_w3 = 1; let __x_w2 = 2;"},
    {.name = "trailing underscore takes no second one",
     .item = "struct S { __x_: u8 }",
     .output = "let __x_ = 1;",
     .expected = "let __x_w = 1;"},
    {.name = "lifetime bound by a for in the item",
     .item = "struct S<T> where T: for<'de> D<'de> { t: T }",
     .output = "impl<'de> X<'de> for S< $T> where $T: for<'x> D<'x> {}",
     .expected = "impl<'de_w> X<'de_w> for S<T> where T: for<'x> D<'x> {}"},
    {.name = "lifetime bound by a for in an attribute",
     .item = "#[wexel(bound = \"T: for<'de> D<'de>\")] struct S<T> { t: T }",
     .output = "impl<'de> X<'de> {}",
     .expected = "impl<'de_w> X<'de_w> {}"},
    {.name = "lifetime parameter of the item",
     .item = "struct S<'__a> { f: &'__a u8 }",
     .output = "struct W<'__a> { v: &'__a u8 }",
     .expected = "struct W<'__a_w> { v: &'__a_w u8 }"},
    {.name = "free lifetime of an attribute names the impl's",
     .item = "#[wexel(bound = \"T: D<'de>\")] struct S<T> { t: T }",
     .output = "impl<'de> X<'de> {}",
     .expected = "impl<'de> X<'de> {}"},
    {.name = "static and the placeholder never",
     .item = "struct S { f: &'static str, _: u8 }",
     .output = "let _ = &'static 1;",
     .expected = "let _ = &'static 1;"},
    {.name = "no shared name",
     .item = "struct S { _marker: u8 }",
     .output = "let __x = _wexel::__private::X;",
     .expected = "let __x = _wexel::__private::X;"},
};

class SeparatePass : public testing::TestWithParam<PassCase> {};

TEST_P(SeparatePass, RenamesTheGeneratedNamesTheItemUses) {
  const PassCase& c = GetParam();
  const TokenStream input = lex_spanned(c.item);
  const TokenStream out = names::separate_generated_names(input, splice(c.output, input));
  EXPECT_EQ(to_string(out), to_string(lex_ok(c.expected))) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Names, SeparatePass, testing::ValuesIn(kPassCases),
                         [](const testing::TestParamInfo<PassCase>& info) {
                           return test_name(info.param.name);
                         });

TEST(SeparatePass, InputWithoutSpansKeepsEveryName) {
  // Without spans no output token can be told from the user's: nothing is renamed.
  const TokenStream input = lex_ok("struct S<__S> { __x: __S }");
  const TokenStream output = lex_ok("fn f<__S>(__x: __S) {}");
  EXPECT_EQ(names::separate_generated_names(input, output), output);
}

// Every identifier of `output` named like one of `user_names` that is neither the user's token
// (the input token at its span, of the same name) nor a later path segment.
void collect_generated_clashes(const TokenStream& stream, const SpannedSource& source,
                               const std::vector<std::string>& user_names,
                               std::vector<std::string>& out) {
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& tree = stream[i];
    if (tree.is_group()) {
      collect_generated_clashes(tree.stream(), source, user_names, out);
      continue;
    }
    if (!tree.is_ident()) continue;
    const std::string text(tree.text());
    if (std::find(user_names.begin(), user_names.end(), text) == user_names.end()) continue;
    const bool later_segment = i >= 2 && stream[i - 1].is_punct(':') && stream[i - 2].is_punct(':');
    // A field access names the user's field, whatever span the access carries.
    const bool field_access = i >= 1 && stream[i - 1].is_punct('.');
    // The user's token, or a token of the code in an attribute's string (spanned at it).
    const std::string at = source.at(tree.span);
    const bool in_string = at.starts_with('"') && at.find(text) != std::string::npos;
    if (later_segment || field_access || at == text || in_string) continue;
    out.push_back(text);
  }
}

struct DeriveCase {
  const char* name;
  const char* item;
  std::vector<std::string> user_names;
  std::vector<std::string> new_names;  // each appears in one derive's output at least
};

const DeriveCase kDeriveCases[] = {
    {.name = "struct fields",
     .item = "struct S { __serializer: u8, __deserializer: u8, __wexel_state: u8, __slots: u8, "
             "__field0: u8 }",
     .user_names = {"__serializer", "__deserializer", "__wexel_state", "__slots", "__field0"},
     .new_names = {}},
    {.name = "type parameters",
     .item = "struct S<__S, __D, __A, __E, __Field, __Visitor> { a: __S, b: __D, c: __A, d: __E, "
             "e: __Field, f: __Visitor }",
     .user_names = {"__S", "__D", "__A", "__E", "__Field", "__Visitor"},
     .new_names = {"__SW"}},
    {.name = "framework alias as a type",
     .item = "enum E { A(_wexel), B { x: _wexel, __struct: u8 } }",
     .user_names = {"_wexel", "__struct"},
     .new_names = {"_wexel_w"}},
    {.name = "internally tagged struct variant",
     .item = "#[wexel(tag = \"t\")] enum E { A { __serializer: u8, __map: __Visitor } }",
     .user_names = {"__serializer", "__map", "__Visitor"},
     .new_names = {"__serializer_w"}},
    {.name = "flatten and with",
     .item = "struct S { #[wexel(flatten)] __collect: __DeserializeWith, "
             "#[wexel(with = \"__SerializeWith\")] __v: u8 }",
     .user_names = {"__collect", "__DeserializeWith", "__SerializeWith", "__v"},
     .new_names = {}},
    // The flattened-fields hook the output defines is named outside the generated namespace:
    // a field of its name is no clash, and the method keeps the trait's name.
    {.name = "flatten beside fields named like its hook and accesses",
     .item = "struct S { wexel_private_visit_flattened: u8, __map: u8, #[wexel(flatten)] "
             "__A: __FlatAccess }",
     .user_names = {"__map", "__A", "__FlatAccess"},
     .new_names = {"__map_w"}},
};

class SeparateDerive : public testing::TestWithParam<DeriveCase> {};

TEST_P(SeparateDerive, NoGeneratedTokenSharesAUserName) {
  const DeriveCase& c = GetParam();
  const SpannedSource source(c.item);
  TokenStream both;
  for (DeriveKind kind : {DeriveKind::Serialize, DeriveKind::Deserialize}) {
    const TokenStream out = derive(kind, source.tokens());
    const std::string text = to_string(out);
    ASSERT_EQ(text.find("compile_error"), std::string::npos) << text;
    std::vector<std::string> clashes;
    collect_generated_clashes(out, source, c.user_names, clashes);
    EXPECT_TRUE(clashes.empty()) << c.item << ": " << testing::PrintToString(clashes);
    extend(both, out);
  }
  for (const std::string& name : c.new_names)
    EXPECT_NE(find_ident(both, name), nullptr) << name << " in " << to_string(both);
}

INSTANTIATE_TEST_SUITE_P(Names, SeparateDerive, testing::ValuesIn(kDeriveCases),
                         [](const testing::TestParamInfo<DeriveCase>& info) {
                           return test_name(info.param.name);
                         });

}  // namespace
