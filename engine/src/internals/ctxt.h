// `Ctxt`: the error context of one derive call. Model building records every problem here
// (message + the token range it points at) and goes on; the frame takes the errors out once
// with `check`. Recording after `check` is a fault; dropping an unchecked context is a bug
// that debug builds assert (a destructor must not throw: it may run during unwinding).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "option.h"
#include "syntax/error.h"
#include "syntax/print.h"

namespace wexel::internals {

class Ctxt {
 public:
  Ctxt() : errors_(std::vector<syntax::Error>{}) {}
  Ctxt(const Ctxt&) = delete;
  Ctxt& operator=(const Ctxt&) = delete;
  ~Ctxt();

  // Records `message` spanned from the first to the last token of `obj` (any printable node
  // or a token stream). Recording goes through a shared reference: every reader of the model
  // receives the same `const Ctxt&`.
  template <class T>
  void error_spanned_by(const T& obj, std::string_view message) const {
    push(syntax::Error::new_spanned(syntax::tokens_of(obj), std::string(message)));
  }
  void error_spanned_by(const syntax::TokenStream& tokens, std::string_view message) const {
    push(syntax::Error::new_spanned(tokens, std::string(message)));
  }
  // Records a ready-made parse error unchanged.
  void parse_error(syntax::Error error) const { push(std::move(error)); }

  // Closes the context: the recorded errors in recording order, empty when there were none.
  [[nodiscard]] std::vector<syntax::Error> check();

 private:
  void push(syntax::Error error) const;
  mutable Option<std::vector<syntax::Error>> errors_;
};

}  // namespace wexel::internals
