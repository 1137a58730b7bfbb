// The `deserialize` bodies that buffer their input reach runtime items that exist only with
// the runtime's `alloc` feature; those bodies, and only those, are handed to the runtime's
// `buffered!`, which without `alloc` puts one error in their place. Each case is an item; the
// expansion calls an allocating item exactly when it wraps its body, and a wrapped body is
// the one call `buffered!("Name", reason, { ... })` with the body's statements inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace wexel::test;

// The runtime's items behind its `alloc` feature that derived code can name.
const char* const kAllocOnly[] = {
    "_wexel::__private::de::Content",
    "_wexel::__private::de::ContentDeserializer",
    "_wexel::__private::de::ContentRefDeserializer",
    "_wexel::__private::de::FlatMapDeserializer",
    "_wexel::__private::de::UntaggedReasons",
    "_wexel::__private::de::visit_adjacent_map",
    "_wexel::__private::de::InternallyTaggedUnitVisitor",
    "_wexel::__private::de::TaggedContent",
    "_wexel::__private::de::TaggedContentVisitor",
    "_wexel::__private::de::UntaggedUnitVisitor",
    "_wexel::__private::Box",
    "_wexel::__private::String",
    "_wexel::__private::ToString",
    "_wexel::__private::Vec",
};

struct Case {
  const char* name;
  const char* input;
  bool buffered;
};

const Case kCases[] = {
    {"plain struct", "struct S { a: u8, b: u16 }", false},
    {"tuple and unit structs", "struct S(u8, u8);", false},
    {"externally tagged enum", "enum E { A, B(u8), C { x: u8 }, D(u8, u8) }", false},
    {"internally tagged enum", "#[wexel(tag = \"t\")] enum E { A, B(u8), C { x: u8 } }", true},
    {"internally tagged enum without variants", "#[wexel(tag = \"t\")] enum E {}", true},
    {"adjacently tagged enum", "#[wexel(tag = \"t\", content = \"c\")] enum E { A, B(u8) }", true},
    {"adjacently tagged enum without variants", "#[wexel(tag = \"t\", content = \"c\")] enum E {}",
     true},
    {"untagged enum", "#[wexel(untagged)] enum E { A(u8), B { x: u8 } }", true},
    {"untagged enum without variants", "#[wexel(untagged)] enum E {}", true},
    {"untagged variant", "enum E { A(u8), #[wexel(untagged)] B(u8) }", true},
    {"tagged enum with an untagged variant",
     "#[wexel(tag = \"t\")] enum E { A { x: u8 }, #[wexel(untagged)] B(u8) }", true},
    {"flattened field", "struct S { a: u8, #[wexel(flatten)] rest: M }", true},
    {"flattened field of a struct variant", "enum E { A { a: u8, #[wexel(flatten)] rest: M } }",
     true},
    {"remote internally tagged enum",
     "#[wexel(remote = \"other::E\", tag = \"t\")] enum E { A { x: u8 } }", true},
    {"converted from another type", "#[wexel(tag = \"t\", from = \"F\")] enum E { A { x: u8 } }",
     false},
    {"converted by try_from", "#[wexel(untagged, try_from = \"F\")] enum E { A(u8) }", false},
    {"transparent", "#[wexel(transparent)] struct S { a: u8 }", false},
    {"field identifier", "#[wexel(field_identifier)] enum F { A, B, #[wexel(other)] C }", false},
    {"variant identifier", "#[wexel(variant_identifier)] enum F { A, B }", false},
};

bool names_alloc_only_item(const std::string& code) {
  for (const char* item : kAllocOnly) {
    // The whole path: `Content` must not match `ContentDeserializer`'s prefix only.
    const std::string piece = piece_shape(item);
    for (size_t at = code.find(piece); at != std::string::npos; at = code.find(piece, at + 1)) {
      const size_t end = at + piece.size();
      if (end == code.size() || code[end] == ' ') return true;
    }
  }
  return false;
}

class DeBuffered : public ::testing::TestWithParam<Case> {};

TEST_P(DeBuffered, WrapsExactlyTheBodiesThatNeedAlloc) {
  const Case& c = GetParam();
  const wexel::syntax::TokenStream output = expand_deserialize(c.input);
  const std::string code = shape(const_block(output));
  ASSERT_FALSE(code.empty()) << c.input << ": " << wexel::syntax::to_string(output);
  EXPECT_EQ(names_alloc_only_item(code), c.buffered) << c.input << "\n" << code;
  const std::string call = piece_shape("_wexel::__private::de::buffered!(");
  const size_t at = code.find(call);
  EXPECT_EQ(at != std::string::npos, c.buffered) << c.input << "\n" << code;
  if (at == std::string::npos) return;
  // One call, and it holds everything that buffers; the braced body is its last argument and
  // the call ends the function (then the impl; the frame's constant block is not in `code`).
  EXPECT_EQ(code.find(call, at + 1), std::string::npos) << code;
  EXPECT_FALSE(names_alloc_only_item(code.substr(0, at))) << code;
  const std::string end = "} ) } }";
  ASSERT_GE(code.size(), end.size());
  EXPECT_EQ(code.substr(code.size() - end.size()), end) << code;
  EXPECT_EQ(code.compare(at + call.size(), 2, " \""), 0) << code;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeBuffered, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return test_name(info.param.name);
                         });

// The call names the type and why it buffers; the runtime makes the message of the two.
TEST(DeBufferedMessage, NamesTheTypeAndTheReason) {
  const struct {
    const char* input;
    const char* call;
  } cases[] = {
      {"#[wexel(tag = \"t\")] enum Shape { A }", "(\"Shape\", internally_tagged, {"},
      {"#[wexel(tag = \"t\", content = \"c\")] enum r#type { A }",
       "(\"r#type\", adjacently_tagged, {"},
      {"#[wexel(untagged)] enum Loose { A(u8) }", "(\"Loose\", untagged, {"},
      {"enum Token { A(u8), #[wexel(untagged)] B(u8) }", "(\"Token\", untagged_variants, {"},
      {"struct Located { #[wexel(flatten)] rest: M }", "(\"Located\", flattened, {"},
  };
  for (const auto& c : cases) {
    const std::string code = shape(const_block(expand_deserialize(c.input)));
    const std::string call = std::string("_wexel::__private::de::buffered!") + c.call;
    EXPECT_NE(code.find(piece_shape(call)), std::string::npos) << c.input << "\n" << code;
  }
}

}  // namespace
