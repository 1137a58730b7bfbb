#include "internals/check.h"

namespace wexel::internals::check {

void check(const Ctxt& /*cx*/, ast::Container& /*cont*/, Derive /*derive*/) {}

}  // namespace wexel::internals::check
