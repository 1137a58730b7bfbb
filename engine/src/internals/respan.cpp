#include "internals/respan.h"

namespace wexel::internals {

namespace {

void respan_into(syntax::TokenStream& stream, syntax::Span span) {
  for (auto& tree : stream) {
    tree.span = span;
    // Copying the stream shared the groups' contents; each is unshared here as it changes.
    if (!tree.stream().empty()) respan_into(tree.stream_mut(), span);
  }
}

}  // namespace

syntax::TokenStream respan(syntax::TokenStream stream, syntax::Span span) {
  respan_into(stream, span);
  return stream;
}

const syntax::Type& ungroup(const syntax::Type& ty) {
  const syntax::Type* current = &ty;
  while (const auto* group = syntax::get_if<syntax::TypeGroup>(&current->value)) current = group->elem.get();
  return *current;
}

}  // namespace wexel::internals
