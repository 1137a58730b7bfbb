/*
 * Turns a checked container model into the tokens of its serializing impl. `expand_impl` builds
 * one `Parameters`, which settles the receiver's name, the type paths and the bounded generics,
 * and hands it to the body generators, so that header and body agree on them. `serialize_body`
 * then picks the body from the container's attributes and shape. `precondition` has to run
 * earlier: the frame calls it while errors can still be recorded, and does not reach `expand_impl`
 * if there are any.
 */
#include "ser.h"

#include <utility>

#include "fault.h"
#include "internals/respan.h"
#include "option.h"
#include "ser/body.h"
#include "ser/enum.h"
#include "support/bound.h"
#include "support/pretend.h"
#include "support/this.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::ser {

namespace {

using fragment::Fragment;
using internals::Ctxt;
using syntax::quote;
using syntax::TokenStream;

// `_wexel::Serialize`, the bound of inferred predicates whatever `crate = "..."` says: the
// where clause sits inside the constant block, where `_wexel` is always bound.
syntax::Path serialize_trait_path() {
  syntax::Path path;
  path.segments.push(syntax::PathSegment{syntax::Ident{"_wexel", false, {}}, {}});
  path.segments.push(syntax::PathSegment{syntax::Ident{"Serialize", false, {}}, {}});
  return path;
}

}  // namespace

TokenStream expand_impl(const ast::Container& cont) {
  const Parameters params(cont);
  const TokenStream impl_generics = syntax::impl_generics(params.generics);
  const TokenStream ty_generics = syntax::type_generics(params.generics);
  const TokenStream where_clause = syntax::where_clause(params.generics);
  // Emitted as statements (`Stmts`): the fragment's tokens as they are. Bound as an rvalue,
  // the body is moved into the function's braces, not copied.
  TokenStream body = serialize_body(cont, params).tokens;
  const syntax::Path wexel = cont.attrs.wexel_path();

  TokenStream impl_block;
  // The remote function takes the real value as an ordinary parameter and has the item's own
  // visibility. With a local `PointDef` for `geo::Point`, the header is `impl PointDef` and the
  // parameter `__self: &geo::Point`. The item's generic arguments are put after both paths, so the
  // remote type has to accept the same ones.
  if (const syntax::Path* remote = cont.attrs.remote()) {
    impl_block = quote(R"(
      #[allow(deprecated)]
      impl #impl_generics #ident #ty_generics #where_clause {
        #vis fn serialize<__S>(__self: &#remote #ty_generics, __serializer: __S)
            -> #wexel::__private::Result<__S::Ok, __S::Error>
        where
          __S: #wexel::Serializer,
        {
          #used
          #body
        }
      }
    )",
                       {{"impl_generics", impl_generics},
                        {"ident", cont.ident},
                        {"ty_generics", ty_generics},
                        {"where_clause", where_clause},
                        {"vis", cont.original->vis},
                        {"remote", *remote},
                        {"wexel", wexel},
                        {"used", pretend::pretend_used(cont, params.is_packed)},
                        {"body", std::move(body)}});
  } else {
    // The receiver is `&self`, matching the `self` that `Parameters` chooses outside the remote
    // case; the two must change together.
    impl_block = quote(R"(
      #[automatically_derived]
      #[allow(deprecated)]
      impl #impl_generics #wexel::Serialize for #ident #ty_generics #where_clause {
        fn serialize<__S>(&self, __serializer: __S)
            -> #wexel::__private::Result<__S::Ok, __S::Error>
        where
          __S: #wexel::Serializer,
        {
          #body
        }
      }
    )",
                       {{"impl_generics", impl_generics},
                        {"wexel", wexel},
                        {"ident", cont.ident},
                        {"ty_generics", ty_generics},
                        {"where_clause", where_clause},
                        {"body", std::move(body)}});
  }
  return impl_block;
}

// Errors are only recorded here and control returns normally. `expand` closes the context right
// after this call, so an identifier enum never gets to `expand_impl`.
void precondition(const Ctxt& cx, const ast::Container& cont) {
  switch (cont.attrs.identifier()) {
    case attr::Identifier::No:
      break;
    case attr::Identifier::Field:
      cx.error_spanned_by(*cont.original, "field identifiers cannot be serialized");
      break;
    case attr::Identifier::Variant:
      cx.error_spanned_by(*cont.original, "variant identifiers cannot be serialized");
      break;
  }
}

// Rust accepts `self` only as a method's receiver, so the remote function's parameter needs
// another name. The `__` prefix matters: it makes the re-spanning helpers leave the name at the
// call site, as they do `self`, so that its uses keep the hygiene of their binding.
Parameters::Parameters(const ast::Container& cont)
    : self_var{cont.attrs.remote() != nullptr ? "__self" : "self", false, syntax::Span{}},
      this_type(this_::this_type(cont)),
      this_value(this_::this_value(cont)),
      generics(build_generics(cont)),
      is_remote(cont.attrs.remote() != nullptr),
      is_packed(cont.attrs.is_packed()) {}

// The identifier's text lacks the raw prefix, so it is put back: a type written `r#type` gives
// `r#type`, not `type`.
std::string Parameters::type_name() const {
  const syntax::Ident& ident = this_type.segments.items.back().ident;
  return ident.raw ? "r#" + ident.text : ident.text;
}

// Each step extends the previous result: predicates written on fields, then on variants, then
// either the container's own or the inferred ones. Defaults go first because Rust allows `struct
// A<T = u8>` but not `impl<T = u8>`.
syntax::Generics build_generics(const ast::Container& cont) {
  const syntax::Generics generics = bound::without_defaults(*cont.generics);
  const syntax::Generics generics_fields = bound::with_where_predicates_from_fields(
      cont, generics, [](const attr::Field& field) { return field.ser_bound(); });
  syntax::Generics generics_variants = bound::with_where_predicates_from_variants(
      cont, generics_fields, [](const attr::Variant& variant) { return variant.ser_bound(); });
  // Predicates on the container replace inference, hence the early return; those gathered above
  // from fields and variants stay.
  if (const attr::WherePredicates* predicates = cont.attrs.ser_bound())
    return bound::with_where_predicates(generics_variants, *predicates);
  return bound::with_bound(cont, generics_variants, needs_serialize_bound, serialize_trait_path());
}

// `variant` is null for a field outside an enum. `skip_serializing_if` is not consulted: such a
// field may still be written, so it keeps its inferred bound.
bool needs_serialize_bound(const attr::Field& field, const attr::Variant* variant) {
  return !field.skip_serializing() && field.serialize_with() == nullptr &&
         field.ser_bound() == nullptr &&
         (variant == nullptr ||
          (!variant->skip_serializing() && variant->serialize_with() == nullptr &&
           variant->ser_bound() == nullptr));
}

// The order of the tests decides. Transparent wins over a conversion, and a conversion comes
// before the enum test, so an enum with a conversion type serializes as that type and its variants
// are not visited. `front()` relies on a newtype having a field; the unit style leaves the switch
// for the last return.
Fragment serialize_body(const ast::Container& cont, const Parameters& params) {
  if (cont.attrs.transparent()) return serialize_transparent(cont, params);
  if (const syntax::Type* type_into = cont.attrs.type_into())
    return serialize_into(params, *type_into);
  if (cont.data.is_enum()) return serialize_enum(params, cont.data.variants, cont.attrs);
  switch (cont.data.style) {
    case ast::Style::Struct:
      return serialize_struct(params, cont.data.fields, cont.attrs);
    case ast::Style::Tuple:
      return serialize_tuple_struct(params, cont.data.fields, cont.attrs);
    case ast::Style::Newtype:
      return serialize_newtype_struct(params, cont.data.fields.front(), cont.attrs);
    case ast::Style::Unit:
      break;
  }
  return serialize_unit_struct(cont.attrs);
}

Fragment serialize_transparent(const ast::Container& cont, const Parameters& params) {
  if (cont.data.is_enum()) fault("transparent body for an enum: the checks reject transparent enums");
  const ast::Field* transparent = nullptr;
  for (const ast::Field& field : cont.data.fields) {
    if (field.attrs.transparent()) {
      transparent = &field;
      break;
    }
  }
  WEXEL_CHECK(transparent != nullptr,
              "transparent container without a marked field: the model marks the one it "
              "forwards to, and the checks reject the container without one");

  const syntax::Span span = field_span(*transparent);
  // Either path is called as `path(value, __serializer)`, so a custom function simply takes the
  // place of `Serialize::serialize` and needs no wrapper. It keeps its own spans, while the
  // generated default path moves to the field.
  TokenStream path = transparent->attrs.serialize_with() != nullptr
                         ? syntax::tokens_of(*transparent->attrs.serialize_with())
                         : internals::respan(quote("_wexel::Serialize::serialize"), span);
  // The value is spanned at the field too, so that an error about it points there.
  TokenStream value = at_field(
      get_member(params, *transparent, transparent->member),
      span);
  return Fragment::block(quote("#path(#value, __serializer)",
                               {{"path", std::move(path)}, {"value", std::move(value)}}));
}

// The body has only a reference to the value, while `Into::into` consumes its argument, hence the
// clone. For the type `Wire`, with paths shortened, the result is
// `serialize(&Into::<Wire>::into(Clone::clone(self)), __serializer)`.
Fragment serialize_into(const Parameters& params, const syntax::Type& type_into) {
  // The conversion at the attribute's literal: a container without it is reported there.
  return Fragment::block(quote(R"(
    _wexel::Serialize::serialize(&#into, __serializer)
  )",
                               {{"into", internals::respan_call(
                                             quote("_wexel::__private::Into::<#type_into>::into("
                                                   "_wexel::__private::Clone::clone(#self_var))",
                                                   {{"type_into", type_into},
                                                    {"self_var", params.self_var}}),
                                             internals::literal_span(
                                                 syntax::tokens_of(type_into)))}}));
}

Fragment serialize_unit_struct(const attr::Container& cattrs) {
  return Fragment::expr(quote("_wexel::Serializer::serialize_unit_struct(__serializer, #name)",
                              {{"name", syntax::string_literal(cattrs.name().serialize_name())}}));
}

// A tuple field has no name to point at, but it has a type. For `items: Vec<u8>` the span is that
// of `Vec`.
syntax::Span field_span(const ast::Field& field) {
  return syntax::first_span(syntax::tokens_of(field.original->ty));
}

}  // namespace wexel::ser
