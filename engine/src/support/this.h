// The path of the type whose fields generated code touches: the `remote = "..."` path for a
// definition that mirrors a type of another crate, otherwise the container's own identifier.
// `this_type` is the form for type position (`Foo<T>`), `this_value` the form for expression
// position (`Foo::<T>`).
#pragma once

#include "internals/ast.h"
#include "syntax/ast.h"

namespace wexel::this_ {

syntax::Path this_type(const internals::ast::Container& cont);
syntax::Path this_value(const internals::ast::Container& cont);

}  // namespace wexel::this_
