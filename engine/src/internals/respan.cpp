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

// Generated value expressions nest a few template groups at most, and user groups keep their
// spans and are not entered; only where every token has the call-site span (items lexed
// without spans) could this descend into a deeply nested user type, so beyond a fixed depth
// groups are left as they are.
constexpr int kAtFieldDepth = 16;

void span_at_field_into(const syntax::TokenStream& tokens, syntax::Span span,
                        syntax::TokenStream& out, int depth) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const syntax::TokenTree& t = tokens[i];
    // A segment of a path (`_wexel::__private::...`) is no local.
    const bool in_path = (i > 0 && tokens[i - 1].is_punct(':')) ||
                         (i + 1 < tokens.size() && tokens[i + 1].is_punct(':'));
    if (t.span == syntax::Span{} && !in_path && is_receiver_or_generated_local(t)) {
      // The name keeps the call site's hygiene. As the receiver of a field access
      // (`self.a`) it goes inside parentheses spanned at the field, which keep the access
      // located at the field: an expression made of tokens of two hygiene contexts is
      // reported at the derive instead. Elsewhere (a getter's argument) the enclosing group
      // is spanned at the field already, and parentheses there would be linted.
      const bool receiver = i + 1 < tokens.size() && tokens[i + 1].is_punct('.');
      if (receiver) {
        out.push_back(syntax::TokenTree::group(syntax::Delimiter::Parenthesis, {t}, span));
      } else {
        out.push_back(t);
      }
      continue;
    }
    if (t.span != syntax::Span{} || (t.is_group() && depth >= kAtFieldDepth)) {
      out.push_back(t);
      continue;
    }
    if (t.is_group()) {
      syntax::TokenStream inner;
      inner.reserve(t.stream().size());
      span_at_field_into(t.stream(), span, inner, depth + 1);
      out.push_back(syntax::TokenTree::group(t.delim, std::move(inner), span));
    } else {
      out.push_back(t);
      out.back().span = span;
    }
  }
}

// Generated calls nest a few groups; beyond this depth groups are left as they are (only
// tokens lexed without spans, user types among them, could nest deeper).
constexpr int kCallDepth = 16;

bool keeps_call_site(const syntax::TokenStream& stream, size_t i) {
  const syntax::TokenTree& tree = stream[i];
  if (!is_receiver_or_generated_local(tree)) return false;
  if (tree.is_ident("self")) return true;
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

bool is_receiver_or_generated_local(const syntax::TokenTree& token) {
  if (!token.is_ident() || token.raw) return false;
  std::string_view name = token.text();
  return name == "self" || name.starts_with("__");
}

syntax::TokenStream span_at_field_except_locals(const syntax::TokenStream& tokens,
                                                syntax::Span span) {
  syntax::TokenStream out;
  if (tokens.size() == 1 && tokens.front().span == syntax::Span{} &&
      is_receiver_or_generated_local(tokens.front())) {
    // A pattern binding passed on whole: parentheses around a call's argument would be
    // linted, so the binding itself is spanned at the field, as its pattern must then be for
    // tokens of another hygiene context than the call site.
    out.push_back(tokens.front());
    out.back().span = span;
    return out;
  }
  out.reserve(tokens.size());
  span_at_field_into(tokens, span, out, 0);
  return out;
}

syntax::TokenStream respan_call(syntax::TokenStream call, syntax::Span span) {
  respan_call_into(call, span, 0);
  return call;
}

syntax::TokenStream respan(syntax::TokenStream stream, syntax::Span span) {
  respan_into(stream, span);
  return stream;
}

syntax::Span literal_span(const syntax::TokenStream& tokens) {
  return tokens.empty() ? syntax::Span::call_site() : tokens.front().span;
}

const syntax::Type& ungroup(const syntax::Type& ty) {
  const syntax::Type* current = &ty;
  while (const auto* group = syntax::get_if<syntax::TypeGroup>(&current->value)) current = group->elem.get();
  return *current;
}

}  // namespace wexel::internals
