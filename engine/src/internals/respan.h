// Token utilities shared by the model and the generators: `respan` gives a whole stream one
// span (at every depth); `ungroup` looks through invisible type groups (what a type becomes
// when it passes through a declarative macro's fragment variable).
#pragma once

#include "syntax/ast.h"

namespace wexel::internals {

syntax::TokenStream respan(syntax::TokenStream stream, syntax::Span span);

// Generated tokens (call-site span) of a field's value expression re-spanned at the field, so
// that a compiler error about the value points there; tokens from the input keep their own
// spans. The receiver `self` and the locals the generated code binds (names starting with
// `__`: `__self`, `__serializer`, `__wexel_state`, ...) keep the call-site span, each inside
// parentheses spanned at the field: their hygiene must match their binding's, and a field
// named inside a declarative macro has a span of another hygiene context than the derive's
// call site. A value that is one local alone (a pattern binding) is spanned at the field.
syntax::TokenStream span_at_field_except_locals(const syntax::TokenStream& tokens,
                                                syntax::Span span);
// The identifier is the receiver or a generated local, which span_at_field_except_locals
// leaves at the call site.
bool is_receiver_or_generated_local(const syntax::TokenTree& token);
// A generated call placed at a user's field or attribute: the compiler reports an unmet bound
// of a call at the whole call expression, so every generated token of the call (path,
// turbofish, argument groups and their contents) gets `span`. Kept are `self` and generated
// locals (identifiers starting with `__` that are not a path segment after `::`, such as
// `__map` or `__A`), whose hygiene must stay the call site's, and every token that already has
// a span of its own (user tokens such as the field's type), together with its contents.
syntax::TokenStream respan_call(syntax::TokenStream call, syntax::Span span);
const syntax::Type& ungroup(const syntax::Type& ty);
// Where a function path or type read from an attribute's string literal is: its first token,
// which the reader spans at the literal.
syntax::Span literal_span(const syntax::TokenStream& tokens);

}  // namespace wexel::internals
