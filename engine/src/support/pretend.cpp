/*
 * Generates code that mentions the fields and variants of a type without doing anything at run
 * time, so that rustc's dead-code lint does not report those the derived impl leaves untouched.
 * Fields are named in patterns matched against a `None` of the type's reference, and variants are
 * constructed inside an arm of another match on `None`; neither arm can be reached, but both are
 * type-checked. `pretend_used` joins the two parts, and the container's kind, style and packing
 * choose the form of the first.
 */
#include "support/pretend.h"

#include <string>

#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::pretend {

namespace {

using syntax::quote;
using syntax::TokenStream;

// Makes `__v0`, `__v1` and so on, one per field. The leading underscore keeps the bindings from
// causing unused-variable warnings of their own.
std::vector<TokenStream> placeholders(size_t count) {
  std::vector<TokenStream> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back({syntax::make_ident("__v" + std::to_string(i))});
  return out;
}

std::vector<TokenStream> members(const std::vector<ast::Field>& fields) {
  std::vector<TokenStream> out;
  out.reserve(fields.size());
  for (const ast::Field& field : fields) out.push_back(syntax::tokens_of(field.member));
  return out;
}

}  // namespace

TokenStream pretend_used(const ast::Container& cont, bool is_packed) {
  TokenStream out = pretend_fields_used(cont, is_packed);
  syntax::extend(out, pretend_variants_used(cont));
  return out;
}

TokenStream pretend_fields_used(const ast::Container& cont, bool is_packed) {
  // Packing is not passed on for enums, because Rust allows `repr(packed)` only on structs and
  // unions.
  if (cont.data.is_enum()) return pretend_fields_used_enum(cont, cont.data.variants);
  switch (cont.data.style) {
    case ast::Style::Struct:
      return is_packed ? pretend_fields_used_struct_packed(cont, cont.data.fields)
                       : pretend_fields_used_struct(cont, cont.data.fields);
    case ast::Style::Tuple:
    case ast::Style::Newtype:
      return is_packed ? pretend_fields_used_tuple_struct_packed(cont, cont.data.fields)
                       : pretend_fields_used_tuple_struct(cont, cont.data.fields);
    case ast::Style::Unit:
      break;
  }
  return {};
}

// Matching a reference against a struct pattern binds each field by reference, so nothing is
// moved. A struct with fields `a` and `b` gives the pattern `{ a: __v0, b: __v1 }`.
TokenStream pretend_fields_used_struct(const ast::Container& cont,
                                       const std::vector<ast::Field>& fields) {
  return quote(R"(
    match _wexel::__private::None::<&#ident #ty_generics> {
      _wexel::__private::Some(#ident { #(#member: #placeholder),* }) => {}
      _ => {}
    }
  )",
               {{"ident", cont.ident},
                {"ty_generics", syntax::type_generics(*cont.generics)},
                {"member", members(fields)},
                {"placeholder", placeholders(fields.size())}});
}

// Binding a packed struct's fields by reference could create unaligned references, which Rust
// rejects. The pattern therefore uses `_`, which binds nothing, and the fields are named through
// `addr_of!`, which makes a raw pointer without a reference in between.
TokenStream pretend_fields_used_struct_packed(const ast::Container& cont,
                                              const std::vector<ast::Field>& fields) {
  return quote(R"(
    match _wexel::__private::None::<&#ident #ty_generics> {
      _wexel::__private::Some(__v @ #ident { #(#member: _),* }) => {
        #(let _ = _wexel::__private::ptr::addr_of!(__v.#member);)*
      }
      _ => {}
    }
  )",
               {{"ident", cont.ident},
                {"ty_generics", syntax::type_generics(*cont.generics)},
                {"member", members(fields)}});
}

TokenStream pretend_fields_used_tuple_struct(const ast::Container& cont,
                                             const std::vector<ast::Field>& fields) {
  return quote(R"(
    match _wexel::__private::None::<&#ident #ty_generics> {
      _wexel::__private::Some(#ident(#(#placeholder),*)) => {}
      _ => {}
    }
  )",
               {{"ident", cont.ident},
                {"ty_generics", syntax::type_generics(*cont.generics)},
                {"placeholder", placeholders(fields.size())}});
}

// Works like the packed form for named fields, but the pattern is positional: three fields give
// `(_, _, _)`, and the members used after `__v.` are the tuple indices.
TokenStream pretend_fields_used_tuple_struct_packed(const ast::Container& cont,
                                                    const std::vector<ast::Field>& fields) {
  return quote(R"(
    match _wexel::__private::None::<&#ident #ty_generics> {
      _wexel::__private::Some(__v @ #ident(#(#wild),*)) => {
        #(let _ = _wexel::__private::ptr::addr_of!(__v.#member);)*
      }
      _ => {}
    }
  )",
               {{"ident", cont.ident},
                {"ty_generics", syntax::type_generics(*cont.generics)},
                {"wild", std::vector<TokenStream>(fields.size(), quote("_"))},
                {"member", members(fields)}});
}

TokenStream pretend_fields_used_enum(const ast::Container& cont,
                                     const std::vector<ast::Variant>& variants) {
  std::vector<TokenStream> patterns;
  for (const ast::Variant& variant : variants) {
    switch (variant.style) {
      case ast::Style::Struct:
        patterns.push_back(quote("#ident::#variant_ident { #(#member: #placeholder),* }",
                                 {{"ident", cont.ident},
                                  {"variant_ident", variant.ident},
                                  {"member", members(variant.fields)},
                                  {"placeholder", placeholders(variant.fields.size())}}));
        break;
      case ast::Style::Tuple:
      case ast::Style::Newtype:
        patterns.push_back(quote("#ident::#variant_ident(#(#placeholder),*)",
                                 {{"ident", cont.ident},
                                  {"variant_ident", variant.ident},
                                  {"placeholder", placeholders(variant.fields.size())}}));
        break;
      // A unit variant has no field to mention. If all variants are units, the match is left with
      // its `_` arm alone, which is still valid.
      case ast::Style::Unit:
        break;
    }
  }
  return quote(R"(
    match _wexel::__private::None::<&#ident #ty_generics> {
      #(_wexel::__private::Some(#pattern) => {})*
      _ => {}
    }
  )",
               {{"ident", cont.ident},
                {"ty_generics", syntax::type_generics(*cont.generics)},
                {"pattern", std::move(patterns)}});
}

// Emits one match per variant. For a tuple variant `V` with two fields, the arm unpacks `(__v0,
// __v1,)` and passes both to the constructor, from which the compiler infers the type of the
// `None`. A unit variant unpacks `()`.
TokenStream pretend_variants_used(const ast::Container& cont) {
  if (!cont.data.is_enum()) return {};
  // The type arguments are spelled out because a constructor may not determine them: a unit
  // variant of `E<T>` says nothing about `T`, and inference would fail.
  const TokenStream turbofish = syntax::turbofish(*cont.generics);
  TokenStream out;
  for (const ast::Variant& variant : cont.data.variants) {
    // Used twice, in the arm's pattern and in the constructor's fields, so the names agree. The
    // constructor takes a copy first; the list is moved away only in the final quote.
    std::vector<TokenStream> placeholder = placeholders(variant.fields.size());
    TokenStream fields;
    switch (variant.style) {
      case ast::Style::Struct:
        fields = quote("{ #(#member: #placeholder),* }",
                       {{"member", members(variant.fields)}, {"placeholder", placeholder}});
        break;
      case ast::Style::Tuple:
      case ast::Style::Newtype:
        fields = quote("(#(#placeholder),*)", {{"placeholder", placeholder}});
        break;
      case ast::Style::Unit:
        break;
    }
    syntax::quote_into(out, R"(
      match _wexel::__private::None {
        _wexel::__private::Some((#(#placeholder,)*)) => {
          let _ = #ident::#variant_ident #turbofish #fields;
        }
        _ => {}
      }
    )",
                       {{"placeholder", std::move(placeholder)},
                        {"ident", cont.ident},
                        {"variant_ident", variant.ident},
                        {"turbofish", turbofish},
                        {"fields", std::move(fields)}});
  }
  return out;
}

}  // namespace wexel::pretend
