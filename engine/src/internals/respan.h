// Token utilities shared by the model and the generators: `respan` gives a whole stream one
// span (at every depth); `ungroup` looks through invisible type groups (what a type becomes
// when it passes through a declarative macro's fragment variable).
#pragma once

#include "syntax/ast.h"

namespace wexel::internals {

syntax::TokenStream respan(syntax::TokenStream stream, syntax::Span span);

// A generated call placed at a user's field or attribute: the compiler reports an unmet bound
// of a call at the whole call expression, so every generated token of the call (path,
// turbofish, argument groups and their contents) gets `span`. Kept are `self` and generated
// locals (identifiers starting with `__` that are not a path segment after `::`, such as
// `__map` or `__A`), whose hygiene must stay the call site's, and every token that already has
// a span of its own (user tokens such as the field's type), together with its contents.
syntax::TokenStream respan_call(const syntax::TokenStream& call, syntax::Span span);
const syntax::Type& ungroup(const syntax::Type& ty);

}  // namespace wexel::internals
