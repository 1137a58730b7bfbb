// Semantic checks over the finished model: combinations of attributes, representations and
// shapes that cannot be generated. Problems go to the context; checking never stops model
// building. The transparent check also marks the one field a transparent container forwards to.
#pragma once

#include "internals/ast.h"

namespace wexel::internals::check {

void check(const Ctxt& cx, ast::Container& cont, Derive derive);

}  // namespace wexel::internals::check
