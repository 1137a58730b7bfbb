#include "internals/ctxt.h"

#include <cassert>
#include <exception>

#include "fault.h"

namespace wexel::internals {

Ctxt::~Ctxt() {
  // Every frame takes the errors out with `check`; one still open here was forgotten, unless
  // a fault is unwinding through the frame.
  assert(!errors_.has_value() || std::uncaught_exceptions() > 0);
}

void Ctxt::push(syntax::Error error) const {
  WEXEL_CHECK(errors_.has_value(), "error recorded after the context was checked");
  errors_->push_back(std::move(error));
}

std::vector<syntax::Error> Ctxt::check() {
  WEXEL_CHECK(errors_.has_value(), "context checked twice");
  std::vector<syntax::Error> errors = std::move(*errors_);
  errors_.reset();
  return errors;
}

}  // namespace wexel::internals
