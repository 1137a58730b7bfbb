#include "lib.h"

#include "de.h"
#include "ser.h"
#include "syntax/parse.h"

namespace wexel {

namespace {

// Deeper nesting than any real item has; walking it recursively could exhaust the
// compiler's stack, so it is reported instead.
constexpr size_t MAX_TOKEN_DEPTH = 256;

bool too_deep(const syntax::TokenStream& input) {
  std::vector<std::pair<const syntax::TokenStream*, size_t>> stack{{&input, 0}};
  while (!stack.empty()) {
    auto& [stream, index] = stack.back();
    if (index == stream->size()) {
      stack.pop_back();
      continue;
    }
    const syntax::TokenTree& tree = (*stream)[index++];
    if (tree.is_group()) {
      if (stack.size() >= MAX_TOKEN_DEPTH) return true;
      stack.push_back({&tree.stream(), 0});
    }
  }
  return false;
}

using Expand = Expansion (*)(syntax::DeriveInput&);

syntax::TokenStream run(Expand expand, const syntax::TokenStream& input) {
  if (too_deep(input)) {
    return syntax::Error(syntax::first_span(input), syntax::last_span(input),
                         "item is nested too deeply for this derive")
        .to_compile_error();
  }
  syntax::Result<syntax::DeriveInput> parsed = syntax::parse_derive_input(input);
  if (!parsed) return parsed.error().to_compile_error();
  auto output = expand(*parsed);
  if (!output.ok()) return to_compile_errors(std::move(output.errors()));
  return std::move(output.tokens());
}

}  // namespace

syntax::TokenStream to_compile_errors(std::vector<syntax::Error> errors) {
  syntax::TokenStream out;
  for (const auto& error : errors) syntax::extend(out, error.to_compile_error());
  return out;
}

syntax::TokenStream derive_serialize(const syntax::TokenStream& input) {
  return run(ser::expand_derive_serialize, input);
}

syntax::TokenStream derive_deserialize(const syntax::TokenStream& input) {
  return run(de::expand_derive_deserialize, input);
}

syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input) {
  return kind == DeriveKind::Serialize ? derive_serialize(input) : derive_deserialize(input);
}

}  // namespace wexel
