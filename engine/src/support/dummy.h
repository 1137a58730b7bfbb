// The hidden constant block around every successful output: it imports the framework under
// the fixed alias `_wexel` (or the `crate = "..."` path) and defines `try!`, so generated
// code never depends on what the user's crate has in scope.
#pragma once

#include <string_view>

#include "option.h"
#include "syntax/ast.h"

namespace wexel::dummy {

// `trait_word` and `ident` name the output for readers of the call site; the constant itself
// is always `_`.
syntax::TokenStream wrap_in_const(const Option<syntax::Path>& custom_wexel_path,
                                  std::string_view trait_word, const syntax::Ident& ident,
                                  syntax::TokenStream code);

}  // namespace wexel::dummy
