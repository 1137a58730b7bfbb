// Token utilities shared by the model and the generators: `respan` gives a whole stream one
// span (at every depth); `ungroup` looks through invisible type groups (what a type becomes
// when it passes through a declarative macro's fragment variable).
#pragma once

#include "syntax/ast.h"

namespace wexel::internals {

syntax::TokenStream respan(syntax::TokenStream stream, syntax::Span span);
const syntax::Type& ungroup(const syntax::Type& ty);

}  // namespace wexel::internals
