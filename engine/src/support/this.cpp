/*
 * Copies the container's `remote` path, or wraps its own identifier when there is none, then
 * adjusts the `::` before `<` in each segment of the copy.
 */
#include "support/this.h"

namespace wexel::this_ {

namespace {

syntax::Path own_ident(const internals::ast::Container& cont) {
  syntax::Path path;
  path.segments.push(syntax::PathSegment{cont.ident, {}});
  return path;
}

}  // namespace

syntax::Path this_type(const internals::ast::Container& cont) {
  const syntax::Path* remote = cont.attrs.remote();
  if (remote == nullptr) return own_ident(cont);
  syntax::Path path = *remote;
  for (syntax::PathSegment& segment : path.segments) {
    // `a::Foo::<T>` becomes `a::Foo<T>`; segments with parenthesized or no arguments stay as
    // written.
    if (auto* args = syntax::get_if<syntax::AngleBracketedGenericArguments>(&segment.arguments.value))
      args->colon2.reset();
  }
  return path;
}

syntax::Path this_value(const internals::ast::Container& cont) {
  const syntax::Path* remote = cont.attrs.remote();
  if (remote == nullptr) return own_ident(cont);
  syntax::Path path = *remote;
  for (syntax::PathSegment& segment : path.segments) {
    if (auto* args =
            syntax::get_if<syntax::AngleBracketedGenericArguments>(&segment.arguments.value)) {
      // A `::` already written keeps its span; an added one takes the span of `<`.
      if (!args->colon2) args->colon2 = args->lt;
    }
  }
  return path;
}

}  // namespace wexel::this_
