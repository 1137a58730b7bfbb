// The `Deserialize` derive after parsing: model, checks, parameters, body, impl, wrapper.
#pragma once

#include <variant>
#include <vector>

#include "syntax/ast.h"
#include "syntax/error.h"

namespace wexel::de {

// The wrapped impl, or every error recorded while reading the item.
std::variant<syntax::TokenStream, std::vector<syntax::Error>> expand_derive_deserialize(
    syntax::DeriveInput& input);

}  // namespace wexel::de
