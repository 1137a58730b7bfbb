#include "lib.h"

#include "de.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "internals/receiver.h"
#include "nesting.h"
#include "ser.h"
#include "support/dummy.h"
#include "support/names.h"
#include "syntax/parse.h"

namespace wexel {

namespace {

// The first group nested deeper than `kMaxNesting`, found with an explicit stack (the input
// could be as deep as it likes), or null.
const syntax::TokenTree* first_too_deep(const syntax::TokenStream& input) {
  // The input itself, then each open group's contents: a group met here is nested
  // `stack.size()` deep.
  std::vector<std::pair<const syntax::TokenStream*, size_t>> stack{{&input, 0}};
  while (!stack.empty()) {
    auto& [stream, index] = stack.back();
    if (index == stream->size()) {
      stack.pop_back();
      continue;
    }
    const syntax::TokenTree& tree = (*stream)[index++];
    if (tree.is_group()) {
      if (stack.size() > kMaxNesting) return &tree;
      stack.push_back({&tree.stream(), 0});
    }
  }
  return nullptr;
}

// What one derive adds to the shared frame.
struct DeriveSteps {
  internals::Derive derive;
  // User errors of this derive beyond the model's own, recorded before the context closes.
  void (*precondition)(const internals::Ctxt&, const internals::ast::Container&);
  // The impl for a model without errors.
  syntax::TokenStream (*impl)(const internals::ast::Container&);
};

DeriveSteps steps_of(DeriveKind kind) {
  if (kind == DeriveKind::Serialize)
    return {internals::Derive::Serialize, ser::precondition, ser::expand_impl};
  return {internals::Derive::Deserialize, de::precondition, de::expand_impl};
}

syntax::TokenStream run(DeriveKind kind, const syntax::TokenStream& input) {
  syntax::Result<syntax::DeriveInput> parsed = syntax::parse_derive_input(input);
  if (!parsed) return parsed.error().to_compile_error();
  auto output = expand(kind, *parsed);
  if (!output.ok()) return to_compile_errors(std::move(output.errors()));
  // The generated names the user's item uses too are renamed only now: the generators never
  // need to know which names the item takes.
  return names::separate_generated_names(input, std::move(output.tokens()));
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

  return dummy::wrap_in_const(cont->attrs.custom_wexel_path(), steps.impl(*cont));
}

syntax::TokenStream derive_serialize(const syntax::TokenStream& input) {
  return derive(DeriveKind::Serialize, input);
}

syntax::TokenStream derive_deserialize(const syntax::TokenStream& input) {
  return derive(DeriveKind::Deserialize, input);
}

syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input) {
  if (const syntax::TokenTree* deep = first_too_deep(input))
    return syntax::Error(deep->span, too_deep_message()).to_compile_error();
  return run(kind, input);
}

syntax::TokenStream derive_within_limit(DeriveKind kind, const syntax::TokenStream& input) {
  return run(kind, input);
}

}  // namespace wexel
