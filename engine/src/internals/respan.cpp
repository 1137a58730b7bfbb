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

// Generated calls nest a few groups; beyond this depth groups are left as they are (only
// tokens lexed without spans, user types among them, could nest deeper).
constexpr int kCallDepth = 16;

bool keeps_call_site(const syntax::TokenStream& stream, size_t i) {
  const syntax::TokenTree& tree = stream[i];
  if (!tree.is_ident()) return false;
  if (tree.is_ident("self")) return true;
  if (tree.text().substr(0, 2) != "__") return false;
  const bool after_path_sep =
      i >= 2 && stream[i - 1].is_punct(':') && stream[i - 2].is_punct(':') &&
      stream[i - 2].spacing == syntax::Spacing::Joint;
  return !after_path_sep;
}

void respan_call_into(syntax::TokenStream& stream, syntax::Span span, int depth) {
  for (size_t i = 0; i < stream.size(); ++i) {
    syntax::TokenTree& tree = stream[i];
    if (tree.span != syntax::Span::call_site() || keeps_call_site(stream, i)) continue;
    tree.span = span;
    if (tree.is_group() && depth < kCallDepth && !tree.stream().empty())
      respan_call_into(tree.stream_mut(), span, depth + 1);
  }
}

}  // namespace

syntax::TokenStream respan_call(const syntax::TokenStream& call, syntax::Span span) {
  syntax::TokenStream out = call;
  respan_call_into(out, span, 0);
  return out;
}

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
