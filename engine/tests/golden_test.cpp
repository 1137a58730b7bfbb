// Golden expansions of whole items. Each engine/tests/golden/ser_*.rs and de_*.rs holds one
// item as written in a crate; its expansion by the Serialize derive (ser_) or the Deserialize
// derive (de_), the item's `#[derive(...)]` attributes removed as the compiler does, is kept
// beside it in *.expanded, laid out one item, statement or field per line (tools/pretty.h) so
// that a change to a generator shows as a reviewable diff. WEXEL_BLESS=1 rewrites the expected
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "lib.h"
#include "syntax/lexer.h"
#include "pretty.h"
#include "syntax/token.h"

namespace {

using namespace wexel::test;

struct GoldenDerive {
  const char* name;
  // The inputs this derive expands: the golden files whose names start with it.
  const char* prefix;
  TokenStream (*derive)(const TokenStream&);
};

const GoldenDerive kDerives[] = {
    {.name = "Serialize", .prefix = "ser_", .derive = wexel::derive_serialize},
    {.name = "Deserialize", .prefix = "de_", .derive = wexel::derive_deserialize},
};

// A failing case names its derive rather than the bytes of its record.
void PrintTo(const GoldenDerive& d, std::ostream* os) { *os << d.name; }

class Golden : public testing::TestWithParam<GoldenDerive> {};

TEST_P(Golden, Expansions) {
  const GoldenDerive& d = GetParam();
  const std::filesystem::path dir = std::filesystem::path(WEXEL_SOURCE_DIR) / "engine/tests/golden";
  const std::vector<std::filesystem::path> inputs = files_in(dir, d.prefix, ".rs");
  ASSERT_FALSE(inputs.empty()) << dir;

  for (const std::filesystem::path& input : inputs) {
    auto tokens = wexel::syntax::lex(read_file(input));
    ASSERT_TRUE(tokens.ok()) << input;
    const TokenStream expansion = d.derive(without_derive_attributes(*tokens));
    const std::string actual = wexel::syntax::pretty(expansion) + "\n";
    // The layout changes no token: the file lexes back to the expansion.
    auto relexed = wexel::syntax::lex(actual);
    ASSERT_TRUE(relexed.ok()) << input;
    EXPECT_EQ(wexel::syntax::to_string(*relexed), wexel::syntax::to_string(expansion)) << input;
    std::filesystem::path expected_path = input;
    expected_path.replace_extension(".expanded");
    expect_golden(input, expected_path, actual);
    // A missing golden file ends the test, as an assertion in its body would.
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Derives, Golden, testing::ValuesIn(kDerives),
                         [](const testing::TestParamInfo<GoldenDerive>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
