// `Expansion`: what one derive produces, the generated tokens or every error recorded while
// reading the item (the derive frame in lib.cpp makes it and turns it into the output).
#pragma once

#include <utility>
#include <vector>

#include "syntax/error.h"
#include "syntax/token.h"

namespace wexel {

class Expansion {
 public:
  Expansion(syntax::TokenStream tokens) : tokens_(std::move(tokens)) {}  // NOLINT: implicit
  Expansion(std::vector<syntax::Error> errors)                           // NOLINT: implicit
      : errors_(std::move(errors)), ok_(false) {}

  // True for generated tokens, false for errors.
  bool ok() const { return ok_; }
  syntax::TokenStream& tokens() { return tokens_; }
  std::vector<syntax::Error>& errors() { return errors_; }

 private:
  syntax::TokenStream tokens_;
  std::vector<syntax::Error> errors_;
  bool ok_ = true;
};

}  // namespace wexel
