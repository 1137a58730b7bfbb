// Self-type replacement: before the model is built, every `Self` that field types and generic
// bounds mention is rewritten in place to the item's concrete type, because generated code
// moves field types into items of its own (wrapper structs, where clauses of impls) where
// `Self` would not name the derived type.
//
// What is walked: the bounds of type parameters and the type predicates of the where clause,
// and the type of every field of a struct or of an enum's variants. Attributes, parameter
// defaults, const arguments, discriminants and the tokens of macro invocations keep `Self` as
// written. Nothing is reported; positions left alone are for the compiler to judge.
#pragma once

#include <utility>

#include "option.h"
#include "syntax/ast.h"

namespace wexel::internals {

// Rewrites `input` in place.
void replace_receiver(syntax::DeriveInput& input);

// A mutating walk over types, expressions and paths. It holds the tokens of the self type
// (`S<'a, T, N>`: the identifier with every parameter's name) and no other state.
class ReplaceReceiver {
 public:
  explicit ReplaceReceiver(syntax::TokenStream self_ty_tokens)
      : self_ty_tokens_(std::move(self_ty_tokens)) {}

  // A fresh copy of the self type whose tokens all carry `span`.
  syntax::TypePath self_ty(syntax::Span span) const;

  // `Self::Item` -> `<S<T>>::Item`; a lone `Self` -> `S::<T>` (through self_to_expr_path).
  // Nothing happens when `qself` is set or the first segment is not `Self`.
  void self_to_qself(Option<syntax::QSelf>& qself, syntax::Path& path) const;
  // `Self` (the path's one segment) -> the self type's path in turbofish form, `S::<T>`.
  void self_to_expr_path(syntax::Path& path) const;

  void visit_generics_mut(syntax::Generics& generics);
  void visit_data_mut(syntax::Data& data);
  void visit_type_mut(syntax::Type& ty);
  void visit_type_path_mut(syntax::TypePath& ty);
  void visit_expr_path_mut(syntax::ExprPath& expr);
  void visit_path_mut(syntax::Path& path);
  void visit_path_arguments_mut(syntax::PathArguments& arguments);
  void visit_return_type_mut(syntax::ReturnType& output);
  void visit_type_param_bound_mut(syntax::TypeParamBound& bound);
  void visit_expr_mut(syntax::Expr& expr);
  // Macro invocations are opaque: `Self` in their tokens stays.
  void visit_macro_mut(syntax::Macro& mac);

  // The parts of a node, without rewriting the node itself.
  void visit_type_mut_impl(syntax::Type& ty);
  void visit_type_path_mut_impl(syntax::TypePath& ty);
  void visit_expr_path_mut_impl(syntax::ExprPath& expr);

 private:
  syntax::TokenStream self_ty_tokens_;
  // Nesting of the walk; parsed trees are shallow, so exceeding the limit is a fault.
  int depth_ = 0;
  friend class ReceiverDepth;
};

}  // namespace wexel::internals
