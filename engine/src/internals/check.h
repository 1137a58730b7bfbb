// Semantic checks over the finished model: combinations of attributes, representations and
// shapes that cannot be generated. Problems go to the context; checking never stops model
// building. The transparent check also marks the one field a transparent container forwards to.
#pragma once

#include <string>

#include "internals/ast.h"

namespace wexel::internals::check {

void check(const Ctxt& cx, ast::Container& cont, Derive derive);

// How messages name a field: "`x`" for a named field, "#1" for the second unnamed one.
std::string member_message(const ast::Member& member);
// Whether the field may be the one a transparent container forwards to.
bool allow_transparent(const ast::Field& field, Derive derive);
// The flatten rule for one field under the style of its struct or variant.
void check_flatten_field(const Ctxt& cx, ast::Style style, const ast::Field& field);

}  // namespace wexel::internals::check
