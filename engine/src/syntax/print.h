// Printer: every syntax node back to tokens with its original spans. Output equals the parsed
// input token for token (spans included) for anything the parser accepted unchanged.
//
// Generics split into the three forms an impl needs:
//   impl generics: `<'a, T: Bound, const N: usize>` (no defaults), nothing when no params;
//   type generics: `<'a, T, N>`, nothing when no params; turbofish form `::<'a, T, N>`;
//   where clause: `where P, ...`, nothing at all when it holds no predicate.
#pragma once

#include "syntax/ast.h"

namespace wexel::syntax {

// An identifier's one token.
TokenTree ident_token(const Ident&);
void to_tokens(const Ident&, TokenStream& out);
void to_tokens(const Lifetime&, TokenStream& out);
void to_tokens(const Lit&, TokenStream& out);
void to_tokens(const Path&, TokenStream& out);
void to_tokens(const PathSegment&, TokenStream& out);
void to_tokens(const PathArguments&, TokenStream& out);
void to_tokens(const AngleBracketedGenericArguments&, TokenStream& out);
void to_tokens(const GenericArgument&, TokenStream& out);
void to_tokens(const ReturnType&, TokenStream& out);
void to_tokens(const ExprPath&, TokenStream& out);
void to_tokens(const Expr&, TokenStream& out);
void to_tokens(const Type&, TokenStream& out);
void to_tokens(const TypePath&, TokenStream& out);
void to_tokens(const TraitBound&, TokenStream& out);
void to_tokens(const TypeParamBound&, TokenStream& out);
void to_tokens(const BoundLifetimes&, TokenStream& out);
void to_tokens(const Macro&, TokenStream& out);
void to_tokens(const Attribute&, TokenStream& out);
void to_tokens(const Meta&, TokenStream& out);
void to_tokens(const NestedMeta&, TokenStream& out);
void to_tokens(const GenericParam&, TokenStream& out);
void to_tokens(const LifetimeParam&, TokenStream& out);
void to_tokens(const TypeParam&, TokenStream& out);
void to_tokens(const ConstParam&, TokenStream& out);
void to_tokens(const WherePredicate&, TokenStream& out);
void to_tokens(const WhereClause&, TokenStream& out);  // nothing when no predicates
void to_tokens(const Generics&, TokenStream& out);     // params only, not the where clause
void to_tokens(const Visibility&, TokenStream& out);
void to_tokens(const Field&, TokenStream& out);
void to_tokens(const Fields&, TokenStream& out);
void to_tokens(const Variant&, TokenStream& out);
void to_tokens(const DeriveInput&, TokenStream& out);
void to_tokens(const TokenStream&, TokenStream& out);
void to_tokens(const TokenTree&, TokenStream& out);
// Items with their separators; `sep` is "," (lists), "+" (bounds) or "::" (path segments).
template <class T>
void to_tokens(const Punctuated<T>& list, TokenStream& out, std::string_view sep = ",") {
  for (size_t i = 0; i < list.items.size(); ++i) {
    to_tokens(list.items[i], out);
    if (i < list.seps.size()) {
      for (size_t k = 0; k < sep.size(); ++k) {
        out.push_back(TokenTree::punct(sep[k], k + 1 < sep.size() ? Spacing::Joint : Spacing::Alone,
                                       list.seps[i]));
      }
    }
  }
}

// Any node as a fresh stream.
template <class T>
TokenStream tokens_of(const T& node) {
  TokenStream out;
  to_tokens(node, out);
  return out;
}

TokenStream impl_generics(const Generics&);
TokenStream type_generics(const Generics&);
TokenStream turbofish(const Generics&);  // `::<...>`, nothing when no params
TokenStream where_clause(const Generics&);

}  // namespace wexel::syntax
