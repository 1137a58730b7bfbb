// The two derives, from the compiler's tokens to the tokens handed back: the impl inside its
// hidden constant block, or only compile errors. Called by the C interface (bridge.cpp) and
// the command-line expander; faults of the engine itself unwind as InternalError.
#pragma once

#include <vector>

#include "syntax/error.h"
#include "syntax/token.h"

namespace wexel {

enum class DeriveKind { Serialize, Deserialize };

// The derive's whole output: the impl in its hidden constant block, or compile errors.
syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input);

syntax::TokenStream derive_serialize(const syntax::TokenStream& input);
syntax::TokenStream derive_deserialize(const syntax::TokenStream& input);

// Every error as `compile_error!` invocations, in order.
syntax::TokenStream to_compile_errors(std::vector<syntax::Error> errors);

}  // namespace wexel
