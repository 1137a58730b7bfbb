// A readable multi-line layout of a token stream, for people reading generated code without
// rustfmt: one item, statement, field, variant or match arm per line, 4-space indentation.
//
// - a non-empty brace group opens a new indented line and closes on a line of its own;
// - inside a brace group and at top level, a line ends after `;`, after `,`, after an outer
//   attribute `#[...]`, and after a brace group that ends a statement or an item;
// - paths (`a::b`), generic arguments (`Vec<T>`), references (`&'a T`), field access, calls
//   and macro invocations (`name!(...)`) stay tight.
//
// The text lexes back to the same tokens (kinds, text and spacing) as the input: two tokens
// are never written so that they would read as one, and a punct that is not joint is never
// written directly before another punctuation character. The layout depends on the tokens
// alone, so the same stream always gives the same text.
#pragma once

#include <string>

#include "syntax/token.h"

namespace wexel::syntax {

std::string pretty(const TokenStream& stream);

}  // namespace wexel::syntax
