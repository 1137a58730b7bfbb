// Rendering of syntax-layer errors as compiler error invocations.
#include "syntax/error.h"

namespace wexel::syntax {

TokenStream Error::to_compile_error() const {
  TokenStream out;
  out.reserve(messages_.size() * 8);
  for (const ErrorMessage& m : messages_) {
    // The path and the bang carry the first span and the argument group the last one, so the
    // compiler's diagnostic covers the whole range from first to last.
    out.push_back(TokenTree::punct(':', Spacing::Joint, m.first));
    out.push_back(TokenTree::punct(':', Spacing::Alone, m.first));
    out.push_back(TokenTree::ident("core", m.first));
    out.push_back(TokenTree::punct(':', Spacing::Joint, m.first));
    out.push_back(TokenTree::punct(':', Spacing::Alone, m.first));
    out.push_back(TokenTree::ident("compile_error", m.first));
    out.push_back(TokenTree::punct('!', Spacing::Alone, m.first));
    TokenStream arg;
    arg.push_back(string_literal(m.message, m.last));
    out.push_back(TokenTree::group(Delimiter::Brace, std::move(arg), m.last));
  }
  return out;
}

}  // namespace wexel::syntax
