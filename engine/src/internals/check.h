// Semantic checks over the finished model: combinations of attributes, representations and
// shapes that cannot be generated. Problems go to the context; checking never stops model
// building, and only reads the model.
#pragma once

#include <string>

#include "internals/ast.h"

namespace wexel::internals::check {

void check(const Ctxt& cx, const ast::Container& cont, Derive derive);

// How messages name a field: "`x`" for a named field, "#1" for the second unnamed one.
std::string member_message(const ast::Member& member);
// The flatten rule for one field under the style of its struct or variant.
void check_flatten_field(const Ctxt& cx, ast::Style style, const ast::Field& field);

}  // namespace wexel::internals::check
