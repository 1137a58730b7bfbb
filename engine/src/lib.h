// The two derives, from the compiler's tokens to the tokens handed back: the impl inside its
// hidden constant block, or only compile errors. Called by the C interface (bridge.cpp) and
// the command-line expander; faults of the engine itself unwind as InternalError.
//
// Both derives run one frame (`expand`): Self replacement, the model with its semantic checks,
// the derive's own precondition, the context closed, and only then the derive's impl, wrapped
// in the constant block. Each derive supplies just its precondition and its impl step (ser.h,
// de.h).
#pragma once

#include <vector>

#include "expansion.h"
#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace wexel {

enum class DeriveKind { Serialize, Deserialize };

// The derive's whole output: the impl in its hidden constant block, or compile errors. Input
// nested deeper than `kMaxNesting` groups (nesting.h) gets only that compile error.
syntax::TokenStream derive(DeriveKind kind, const syntax::TokenStream& input);
// `derive` for input known to nest at most `kMaxNesting` groups deep: the C interface checks
// while decoding.
syntax::TokenStream derive_within_limit(DeriveKind kind, const syntax::TokenStream& input);

syntax::TokenStream derive_serialize(const syntax::TokenStream& input);
syntax::TokenStream derive_deserialize(const syntax::TokenStream& input);

// The frame after parsing: the wrapped impl, or every error recorded while reading the item.
// Replaces `Self` in `input` in place; the model borrows from it for the call.
Expansion expand(DeriveKind kind, syntax::DeriveInput& input);

// Every error as `compile_error!` invocations, in order.
syntax::TokenStream to_compile_errors(std::vector<syntax::Error> errors);

}  // namespace wexel
