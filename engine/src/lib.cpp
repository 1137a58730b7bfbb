#include "lib.h"

#include <string_view>

#include "de.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "ser.h"
#include "support/dummy.h"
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

// What one derive adds to the shared frame.
struct DeriveSteps {
  internals::Derive derive;
  // The trait the constant block is named after.
  std::string_view trait_word;
  // User errors of this derive beyond the model's own, recorded before the context closes.
  void (*precondition)(const internals::Ctxt&, const internals::ast::Container&);
  // The impl for a model without errors.
  syntax::TokenStream (*impl)(const internals::ast::Container&);
};

DeriveSteps steps_of(DeriveKind kind) {
  if (kind == DeriveKind::Serialize)
    return {internals::Derive::Serialize, "SERIALIZE", ser::precondition, ser::expand_impl};
  return {internals::Derive::Deserialize, "DESERIALIZE", de::precondition, de::expand_impl};
}

syntax::TokenStream run(DeriveKind kind, const syntax::TokenStream& input) {
  if (too_deep(input)) {
    return syntax::Error(syntax::first_span(input), syntax::last_span(input),
                         "item is nested too deeply for this derive")
        .to_compile_error();
  }
  syntax::Result<syntax::DeriveInput> parsed = syntax::parse_derive_input(input);
  if (!parsed) return parsed.error().to_compile_error();
  auto output = expand(kind, *parsed);
  if (!output.ok()) return to_compile_errors(std::move(output.errors()));
  return std::move(output.tokens());
}

}  // namespace

syntax::TokenStream to_compile_errors(std::vector<syntax::Error> errors) {
  syntax::TokenStream out;
  for (const auto& error : errors) syntax::extend(out, error.to_compile_error());
  return out;
}

Expansion expand(DeriveKind kind, syntax::DeriveInput& input) {
  const DeriveSteps steps = steps_of(kind);
  internals::replace_receiver(input);

  internals::Ctxt cx;
  Option<internals::ast::Container> cont =
      internals::ast::Container::from_ast(cx, input, steps.derive);
  if (!cont) return cx.check();
  steps.precondition(cx, *cont);
  std::vector<syntax::Error> errors = cx.check();
  if (!errors.empty()) return errors;

  return dummy::wrap_in_const(cont->attrs.custom_wexel_path(), steps.trait_word, cont->ident,
                              steps.impl(*cont));
}

syntax::TokenStream derive_serialize(const syntax::TokenStream& input) {
  return run(DeriveKind::Serialize, input);
}

syntax::TokenStream derive_deserialize(const syntax::TokenStream& input) {
  return run(DeriveKind::Deserialize, input);
}

syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input) {
  return kind == DeriveKind::Serialize ? derive_serialize(input) : derive_deserialize(input);
}

}  // namespace wexel
