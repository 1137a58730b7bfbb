// `__DeserializeWith`: the local type through which a custom deserializing function is read.
#include <utility>

#include "de/wrap.h"
#include "internals/respan.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::de {

namespace {

using syntax::quote;
using syntax::TokenStream;

// `(A, B)`: the variant's field types as one tuple type, `()` for none, `(A)` for one.
TokenStream variant_field_types(const ast::Variant& variant) {
  std::vector<TokenStream> types;
  types.reserve(variant.fields.size());
  // The order of the types here fixes the indices that unwrap_to_variant_closure uses. For one
  // field the result `(A)` is simply `A` and not a tuple, which is why that function treats single
  // fields apart.
  for (const ast::Field& field : variant.fields) types.push_back(syntax::tokens_of(*field.ty));
  return quote("(#(#field_type),*)", {{"field_type", std::move(types)}});
}

}  // namespace

// Produces the definition of a local wrapper and the type expression that names it. Both belong in
// the same generated scope, since the type refers to the definition by its fixed name.
Wrapper wrap_deserialize_with(const Parameters& params, const TokenStream& value_type,
                              const syntax::ExprPath& path) {
  // The function's result bound to the value's type, the statement at the attribute's
  // literal: a function of another type, or one that does not exist, is reported there.
  // The value's type as given: its own tokens (a variant's generated parentheses) stay at the
  // call site, where the compiler does not lint them.
  const syntax::Span span = internals::literal_span(syntax::tokens_of(path));
  // The type is put together from three pieces, as moving it in one go would also move the tokens
  // of `value_type`. For a value type `T` the pieces read `Result<T, __D::Error>`, where `__D` is
  // the generic of the `deserialize` method below.
  TokenStream result_type = internals::respan_call(quote("_wexel::__private::Result<"), span);
  syntax::extend(result_type, value_type);
  syntax::extend(result_type, internals::respan_call(quote(", __D::Error>"), span));
  TokenStream call = quote(
      "let __value: #result_type = #call;",
      {{"result_type", std::move(result_type)},
       {"call", internals::respan_call(quote("#path(__deserializer)", {{"path", path}}), span)}});
  // The phantom fields use up the container's generics and the `'de` lifetime, which the value
  // type alone may not mention; Rust rejects unused parameters. `#call` leaves a `Result` in
  // `__value`, and `try!` then returns its error or stores its value.
  TokenStream def = quote(R"(
    struct __DeserializeWith #de_impl_generics #where_clause {
      value: #value_type,
      phantom: _wexel::__private::PhantomData<#this_type #ty_generics>,
      lifetime: _wexel::__private::PhantomData<&#de_lifetime ()>,
    }
    impl #de_impl_generics _wexel::Deserialize<#de_lifetime> for __DeserializeWith #de_ty_generics #where_clause {
      fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
      where
        __D: _wexel::Deserializer<#de_lifetime>,
      {
        #call
        _wexel::__private::Ok(__DeserializeWith {
          value: try!(__value),
          phantom: _wexel::__private::PhantomData,
          lifetime: _wexel::__private::PhantomData,
        })
      }
    }
  )",
                          {{"de_impl_generics", params.de_impl_generics},
                           {"where_clause", params.where_clause},
                           {"value_type", value_type},
                           {"this_type", params.this_type},
                           {"ty_generics", params.ty_generics},
                           {"de_lifetime", params.de_lifetime},
                           {"de_ty_generics", params.de_ty_generics},
                           {"call", call}});
  // This form is for type positions such as `next_element::<...>`; the definition itself builds
  // the struct by its bare name.
  TokenStream type =
      quote("__DeserializeWith #de_ty_generics", {{"de_ty_generics", params.de_ty_generics}});
  return Wrapper{std::move(def), std::move(type)};
}

Wrapper wrap_deserialize_field_with(const Parameters& params, const syntax::Type& field_type,
                                    const syntax::ExprPath& path) {
  return wrap_deserialize_with(params, syntax::tokens_of(field_type), path);
}

// Reads all the variant's fields with one call of the function. The closure is made for the
// wrapper form, so it has to be applied to the wrapper itself and not to its `value`.
VariantWrapper wrap_deserialize_variant_with(const Parameters& params, const ast::Variant& variant,
                                             const syntax::ExprPath& path) {
  Wrapper wrapper = wrap_deserialize_with(params, variant_field_types(variant), path);
  return VariantWrapper{std::move(wrapper.def), std::move(wrapper.type),
                        unwrap_to_variant_closure(params, variant, true)};
}

TokenStream unwrap_to_variant_closure(const Parameters& params, const ast::Variant& variant,
                                      bool from_wrapper) {
  // From a wrapper the parameter's type is left to inference. Without one it is spelled out, so
  // the function's result is checked against the variant's field types at the closure.
  const TokenStream closure_param =
      from_wrapper ? quote("__wrap")
                   : quote("__wrap: #field_types", {{"field_types", variant_field_types(variant)}});
  const TokenStream wrapped_value = from_wrapper ? quote("__wrap.value") : quote("__wrap");
  const TokenStream this_value = syntax::tokens_of(params.this_value);

  std::vector<TokenStream> members;
  std::vector<TokenStream> field_access;
  members.reserve(variant.fields.size());
  field_access.reserve(variant.fields.size());
  for (size_t i = 0; i < variant.fields.size(); ++i) {
    members.push_back(syntax::tokens_of(variant.fields[i].member));
    // The index is the field's position in the tuple, also for named fields: the second field is
    // `__wrap.value.1` from a wrapper and `__wrap.1` without.
    field_access.push_back(quote("#wrapped_value.#field_index",
                                 {{"wrapped_value", wrapped_value},
                                  {"field_index", syntax::unsuffixed_integer_literal(i)}}));
  }

  switch (variant.style) {
    case ast::Style::Struct:
      // A single field was read as `A`, not as a tuple, so the value is used whole. An added `.0`
      // would reach into `A` itself or fail to compile.
      if (variant.fields.size() == 1) {
        return quote("|#closure_param| #this_value::#variant_ident { #member: #wrapped_value }",
                     {{"closure_param", closure_param},
                      {"this_value", this_value},
                      {"variant_ident", variant.ident},
                      {"member", std::move(members.front())},
                      {"wrapped_value", wrapped_value}});
      }
      return quote("|#closure_param| #this_value::#variant_ident { #(#member: #field_access),* }",
                   {{"closure_param", closure_param},
                    {"this_value", this_value},
                    {"variant_ident", variant.ident},
                    {"member", std::move(members)},
                    {"field_access", std::move(field_access)}});
    // Here the value is a real tuple, taken apart by index. With no fields the list is empty and
    // the variant is written `V()`.
    case ast::Style::Tuple:
      return quote("|#closure_param| #this_value::#variant_ident(#(#field_access),*)",
                   {{"closure_param", closure_param},
                    {"this_value", this_value},
                    {"variant_ident", variant.ident},
                    {"field_access", std::move(field_access)}});
    case ast::Style::Newtype:
      return quote("|#closure_param| #this_value::#variant_ident(#wrapped_value)",
                   {{"closure_param", closure_param},
                    {"this_value", this_value},
                    {"variant_ident", variant.ident},
                    {"wrapped_value", wrapped_value}});
    case ast::Style::Unit:
      break;
  }
  // The parameter stays although its `()` is not used, so callers can apply the closure the same
  // way for each style.
  return quote("|#closure_param| #this_value::#variant_ident", {{"closure_param", closure_param},
                                                                {"this_value", this_value},
                                                                {"variant_ident", variant.ident}});
}

// Only the newtype style changes. A tuple or struct variant whose fields are all skipped keeps its
// style, so `V(#[skip] A)` reads as a unit while `V(#[skip] A, #[skip] B)` still reads as a tuple.
// Taking `front()` relies on a newtype variant having its one field.
ast::Style effective_style(const ast::Variant& variant) {
  if (variant.style == ast::Style::Newtype && variant.fields.front().attrs.skip_deserializing())
    return ast::Style::Unit;
  return variant.style;
}

}  // namespace wexel::de
