/*
 * Appends a fragment's tokens to a stream that may already hold code; the fragment is only read,
 * so one wrapper can be emitted repeatedly.
 */
#include "support/fragment.h"

namespace wexel::fragment {

using syntax::Delimiter;
using syntax::TokenTree;

void to_tokens(const Expr& e, syntax::TokenStream& out) {
  if (e.fragment.kind == Fragment::Kind::Expr) {
    syntax::extend(out, e.fragment.tokens);
  } else {
    out.push_back(TokenTree::group(Delimiter::Brace, e.fragment.tokens));
  }
}

void to_tokens(const Stmts& s, syntax::TokenStream& out) { syntax::extend(out, s.fragment.tokens); }

void to_tokens(const Match& m, syntax::TokenStream& out) {
  if (m.fragment.kind == Fragment::Kind::Expr) {
    syntax::extend(out, m.fragment.tokens);
    // Without the comma an unbraced arm body would run into the next arm's pattern.
    out.push_back(TokenTree::punct(','));
  } else {
    out.push_back(TokenTree::group(Delimiter::Brace, m.fragment.tokens));
  }
}

}  // namespace wexel::fragment
