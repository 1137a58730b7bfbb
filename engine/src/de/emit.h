// Emitting fragments by taking their tokens over: the same output as interpolating the
// `Stmts`, `Expr` and `Match` wrappers of fragment.h, without first copying the fragment's
// tokens into a fresh stream. Bodies nest several levels deep and grow with the number of
// fields, so each avoided copy is a copy of most of the output.
#pragma once

#include <utility>

#include "fragment.h"
#include "syntax/token.h"

namespace wexel::de {

// As `Stmts`: the tokens, never braced.
inline syntax::TokenStream into_stmts(fragment::Fragment&& fragment) {
  return std::move(fragment.tokens);
}

// As `Expr`: an expression as is, a block in braces.
inline syntax::TokenStream into_expr(fragment::Fragment&& fragment) {
  if (fragment.kind == fragment::Fragment::Kind::Expr) return std::move(fragment.tokens);
  syntax::TokenStream out;
  out.push_back(syntax::TokenTree::group(syntax::Delimiter::Brace, std::move(fragment.tokens)));
  return out;
}

// As `Match`: an expression followed by a comma, a block in braces without one.
inline syntax::TokenStream into_match(fragment::Fragment&& fragment) {
  if (fragment.kind == fragment::Fragment::Kind::Block) return into_expr(std::move(fragment));
  syntax::TokenStream out = std::move(fragment.tokens);
  out.push_back(syntax::TokenTree::punct(','));
  return out;
}

}  // namespace wexel::de
