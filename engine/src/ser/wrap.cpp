/*
 * Builds the tokens that make a custom function usable where a `Serialize` value is expected. The
 * field and variant entry points reduce their input to two parallel lists, the types and the
 * expressions that borrow the values, and hand them to `wrap_serialize_with`. That function emits
 * a local struct holding the references, an impl whose `serialize` unpacks them and calls the
 * function, and a borrowed instance as the block's result.
 */
#include "ser/wrap.h"

#include <string>
#include <utility>

#include "fault.h"
#include "internals/respan.h"
#include "support/bound.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::ser {

using syntax::quote;
using syntax::TokenStream;

TokenStream wrap_serialize_field_with(const Parameters& params, const syntax::Type& field_type,
                                      const syntax::ExprPath& path, const TokenStream& field_expr) {
  return wrap_serialize_with(params, path, {syntax::tokens_of(field_type)}, {field_expr});
}

TokenStream wrap_serialize_variant_with(const Parameters& params, const syntax::ExprPath& path,
                                        const ast::Variant& variant) {
  std::vector<TokenStream> types;
  std::vector<TokenStream> values;
  types.reserve(variant.fields.size());
  values.reserve(variant.fields.size());
  // Each pass pushes one type and one value, so index i means the same field in both lists. No
  // field is filtered out, because the custom function takes them all by position.
  for (const ast::Field& field : variant.fields) {
    types.push_back(syntax::tokens_of(*field.ty));
    if (field.member.is_named()) {
      values.push_back(syntax::tokens_of(field.member));
    } else {
      // The field at index 2 becomes `__field2`, which must match the name the surrounding match
      // arm binds.
      values.push_back({syntax::make_ident("__field" + std::to_string(field.member.index()))});
    }
  }
  return wrap_serialize_with(params, path, types, values);
}

TokenStream wrap_serialize_with(const Parameters& params, const syntax::ExprPath& path,
                                const std::vector<TokenStream>& types,
                                const std::vector<TokenStream>& values) {
  WEXEL_CHECK(types.size() == values.size(), "wrap_serialize_with: one type per wrapped value");
  // Without values the struct has no `&'__a` reference, and Rust rejects a lifetime parameter that
  // is never used, so the generics then stay as they are.
  const syntax::Generics local =
      values.empty() ? params.generics : bound::with_lifetime_bound(params.generics, "'__a");
  const syntax::Span span = internals::literal_span(syntax::tokens_of(path));
  std::vector<TokenStream> arguments;
  arguments.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    arguments.push_back(internals::respan(quote("__value" + std::to_string(i)), span));
  // A receiver at the literal would need parentheses, which the compiler lints there.
  TokenStream call;
  // Two values give `let (__value0, __value1,) = self.values;`. Moving the tuple out of `&self` is
  // allowed because shared references are `Copy`.
  if (!values.empty())
    call = quote("let (#(#argument,)*) = self.values;", {{"argument", arguments}});
  // No semicolon follows the call, so its result is what `serialize` returns. With no values it is
  // just the path applied to `__s`.
  syntax::extend(call, internals::respan_call(
                           quote("#path(#(#argument,)* __s)", {{"path", path}, {"argument", arguments}}),
                           span));
  // The `phantom` field uses the generics of the original type, since Rust rejects a struct with
  // type parameters that its fields don't mention. In the instance it also fixes those parameters
  // for inference.
  return quote(R"({
    struct __SerializeWith #local_impl_generics #where_clause {
      values: (#(&'__a #type,)*),
      phantom: _wexel::__private::PhantomData<#this_type #ty_generics>,
    }
    impl #local_impl_generics _wexel::Serialize for __SerializeWith #local_ty_generics
    #where_clause {
      fn serialize<__S>(&self, __s: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
      where
        __S: _wexel::Serializer,
      {
        #call
      }
    }
    &__SerializeWith {
      values: (#(#value,)*),
      phantom: _wexel::__private::PhantomData::<#this_type #ty_generics>,
    }
  })",
               {{"local_impl_generics", syntax::impl_generics(local)},
                {"where_clause", syntax::where_clause(params.generics)},
                {"type", types},
                {"this_type", params.this_type},
                {"ty_generics", syntax::type_generics(params.generics)},
                {"local_ty_generics", syntax::type_generics(local)},
                // The call at the attribute's literal, its arguments too (locals bound and
                // used there): a function of another signature, or one that does not exist, is
                // reported there.
                {"call", call},
                {"value", values}});
}

}  // namespace wexel::ser
