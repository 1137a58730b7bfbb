// `Fragment`: the unit in which generators hand generated code to each other. An `Expr`
// fragment is one expression; a `Block` fragment is statements (usually ending in an
// expression) that need braces to be used as a value. The wrappers decide how a fragment is
// emitted when interpolated:
//   Expr:  expr -> `e`,    block -> `{ b }`
//   Stmts: expr -> `e`,    block -> `b`
//   Match: expr -> `e ,`,  block -> `{ b }`
#pragma once

#include <utility>

#include "syntax/token.h"

namespace wexel::fragment {

struct Fragment {
  enum class Kind { Expr, Block };
  Kind kind = Kind::Expr;
  syntax::TokenStream tokens;

  static Fragment expr(syntax::TokenStream tokens) { return {Kind::Expr, std::move(tokens)}; }
  static Fragment block(syntax::TokenStream tokens) { return {Kind::Block, std::move(tokens)}; }
};

struct Expr { Fragment fragment; };
struct Stmts { Fragment fragment; };
struct Match { Fragment fragment; };

void to_tokens(const Expr& e, syntax::TokenStream& out);
void to_tokens(const Stmts& s, syntax::TokenStream& out);
void to_tokens(const Match& m, syntax::TokenStream& out);


// Emitting fragments by taking their tokens over: the same output as interpolating the
// `Stmts`, `Expr` and `Match` wrappers, without first copying the fragment's tokens into
// a fresh stream. Bodies nest several levels deep and grow with the number of fields, so
// each avoided copy is a copy of most of the output.
// As `Stmts`: the tokens, never braced.
inline syntax::TokenStream into_stmts(Fragment&& fragment) {
  return std::move(fragment.tokens);
}

// As `Expr`: an expression as is, a block in braces.
inline syntax::TokenStream into_expr(Fragment&& fragment) {
  if (fragment.kind == Fragment::Kind::Expr) return std::move(fragment.tokens);
  syntax::TokenStream out;
  out.push_back(syntax::TokenTree::group(syntax::Delimiter::Brace, std::move(fragment.tokens)));
  return out;
}

// As `Match`: an expression followed by a comma, a block in braces without one.
inline syntax::TokenStream into_match(Fragment&& fragment) {
  if (fragment.kind == Fragment::Kind::Block) return into_expr(std::move(fragment));
  syntax::TokenStream out = std::move(fragment.tokens);
  out.push_back(syntax::TokenTree::punct(','));
  return out;
}

}  // namespace wexel::fragment
