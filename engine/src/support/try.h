// The early-return macro `try!` that every generated body uses to unwrap a result or return
// its error; defined once per output inside the hidden constant block.
#pragma once

#include "syntax/token.h"

namespace wexel::try_ {

syntax::TokenStream replacement();

}  // namespace wexel::try_
