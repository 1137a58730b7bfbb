// The hidden constant block around every successful output: it imports the framework under
// the fixed alias `_wexel` (or the `crate = "..."` path) and defines `try!`, so generated
// code never depends on what the user's crate has in scope.
#pragma once

#include "option.h"
#include "syntax/ast.h"

namespace wexel::dummy {

// `code` inside `const _: () = { ... };`, after the framework import and `try!`.
syntax::TokenStream wrap_in_const(const Option<syntax::Path>& custom_wexel_path,
                                  syntax::TokenStream code);

}  // namespace wexel::dummy
