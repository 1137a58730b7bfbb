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

}  // namespace wexel::fragment
