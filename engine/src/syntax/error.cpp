// Rendering of syntax-layer errors as compiler error invocations.
#include "syntax/error.h"

namespace wexel::syntax {

TokenStream Error::to_compile_error() const {
  TokenStream out;
  out.reserve(messages_.size() * 3);
  for (const ErrorMessage& m : messages_) {
    // `compile_error!` unqualified, resolved as the user's own code there would resolve it.
    // A qualified path cannot reach it in every edition: `::core::compile_error!` names the
    // crate root's `core` in edition 2015, which is absent there (or a local item); `::std`
    // is absent under `#![no_std]`. The name is found in the prelude in every edition; only
    // a macro of the same name that the user defines or imports in scope shadows it, and such
    // a crate gets its own macro's output instead of this message.
    // The name and the bang carry the first span and the argument group the last one, so the
    // compiler's diagnostic covers the whole range from first to last.
    out.push_back(TokenTree::ident("compile_error", m.first));
    out.push_back(TokenTree::punct('!', Spacing::Alone, m.first));
    TokenStream arg;
    arg.push_back(string_literal(m.message, m.last));
    out.push_back(TokenTree::group(Delimiter::Brace, std::move(arg), m.last));
  }
  return out;
}

}  // namespace wexel::syntax
