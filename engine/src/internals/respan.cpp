#include "internals/respan.h"

namespace wexel::internals {

namespace {

void respan_into(syntax::TokenStream& stream, syntax::Span span) {
  for (auto& tree : stream) {
    tree.span = span;
    if (tree.is_group()) respan_into(tree.stream, span);
  }
}

}  // namespace

syntax::TokenStream respan(const syntax::TokenStream& stream, syntax::Span span) {
  syntax::TokenStream out = stream;
  respan_into(out, span);
  return out;
}

const syntax::Type& ungroup(const syntax::Type& ty) {
  const syntax::Type* current = &ty;
  while (const auto* group = syntax::get_if<syntax::TypeGroup>(&current->value)) current = group->elem.get();
  return *current;
}

}  // namespace wexel::internals
