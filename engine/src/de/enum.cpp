// Enums: the representation dispatch, the variant identifier shared by the tagged
// representations, and the externally tagged representation, in which the
// data format hands the visitor an enum accessor, the visitor reads the variant identifier
// through it and then the variant's content in the shape its style asks for.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "de/enum.h"
#include "de/identifier.h"
#include "de/struct.h"
#include "de/wrap.h"
#include "internals/respan.h"
#include "option.h"
#include "support/fragment.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::de {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::quote_into;
using syntax::TokenStream;

}  // namespace

Fragment deserialize_enum(const Parameters& params, const std::vector<ast::Variant>& variants,
                          const attr::Container& cattrs) {
  const attr::TagType& tag = cattrs.tag();
  // This has to come before the switch, because a tagged enum with some untagged variants needs a
  // wrapper whatever its tag kind is. An enum that is untagged as a whole is excluded and goes to
  // its own generator below.
  if (tag.kind != attr::TagType::Kind::None && has_untagged_variants(variants))
    return deserialize_enum_with_untagged_variants(params, variants, cattrs);
  switch (tag.kind) {
    case attr::TagType::Kind::External:
      break;
    case attr::TagType::Kind::Internal:
      return deserialize_internally_tagged_enum(params, variants, cattrs, tag.tag);
    case attr::TagType::Kind::Adjacent:
      return deserialize_adjacently_tagged_enum(params, variants, cattrs, tag.tag, tag.content);
    case attr::TagType::Kind::None:
      return deserialize_untagged_enum(params, variants, cattrs);
  }
  return deserialize_externally_tagged_enum(params, variants, cattrs);
}

// Numbers the variants as `prepare_enum_variant_enum` does, counting only those that are read. The
// two counts must agree, or the generated match would pair a name with another variant's body.
std::vector<uint32_t> variant_ordinals(const std::vector<ast::Variant>& variants) {
  std::vector<uint32_t> ordinals(variants.size());
  uint32_t next = 0;
  for (size_t i = 0; i < variants.size(); ++i) {
    // For A, skipped B and C the result is 0, 1, 1: a skipped variant gets the number of the next
    // one that is read. Its entry is a placeholder, so callers have to pass over skipped variants
    // before using the number.
    ordinals[i] = next;
    if (!variants[i].attrs.skip_deserializing()) ++next;
  }
  return ordinals;
}

syntax::TokenTree variant_case(const std::vector<uint32_t>& ordinals, size_t i) {
  // The `u32` suffix matches the key type that the generated `key` function returns.
  return syntax::integer_literal(ordinals[i], "u32");
}

// Builds the pieces that turn a variant name into a number: the `VARIANTS` list of names and the
// `__Field` type with its lookup table. They are returned separately so that the caller can choose
// where each goes, but both must end up in one scope, as the table refers to the list.
std::pair<TokenStream, Fragment> prepare_enum_variant_enum(
    const std::vector<ast::Variant>& variants) {
  // Every accepted name with its variant's index (the lookup keeps the first declared where
  // two variants answer to one name).
  std::vector<NameArm> arms;
  std::vector<TokenStream> names;
  names.reserve(variants.size());
  bool has_other = false;
  uint32_t other = 0;
  uint32_t count = 0;
  for (const ast::Variant& variant : variants) {
    if (variant.attrs.skip_deserializing()) continue;
    // Only the first variant marked `other` is recorded, under its number among the variants that
    // are read. With A, skipped B and C marked `other`, `COUNT` is 2 and `OTHER` is 1.
    if (variant.attrs.other() && !has_other) {
      has_other = true;
      other = count;
    }
    names.push_back({syntax::string_literal(variant.attrs.name().deserialize_name())});
    for (const std::string& name : variant.attrs.aliases())
      arms.push_back(NameArm{name, TokenStream{syntax::integer_literal(count, "u32")}});
    // Raised after the arms are pushed, so all names of one variant share its number, and never
    // for a skipped variant.
    ++count;
  }
  TokenStream variants_const = quote("const VARIANTS: &'static [&'static str] = &[#(#name),*];",
                                     {{"name", std::move(names)}});
  // Inside the impl, the `VARIANTS` on the right of the equals sign is the free constant from
  // `variants_const`; the associated one would need `Self::`. Without an `other` variant, `OTHER`
  // is set to `IGNORED_KEY`, which keeps it apart from 0, a real variant's number.
  TokenStream identifier = quote(R"(
    struct __Variants;
    impl _wexel::__private::de::VariantTable for __Variants {
      #[inline]
      fn key(__name: &str) -> _wexel::__private::Option<u32> {
        #arms
      }
      const COUNT: u32 = #count;
      const VARIANTS: &'static [&'static str] = VARIANTS;
      const OTHER: u32 = #other;
    }
    type __Field = _wexel::__private::de::Variant<__Variants>;
  )",
                                 {{"arms", name_lookup(std::move(arms))},
                                  {"count", syntax::integer_literal(count, "u32")},
                                  {"other", has_other ? TokenStream{syntax::integer_literal(other, "u32")}
                                                  : quote("_wexel::__private::de::IGNORED_KEY")}});
  return {std::move(variants_const), Fragment::block(std::move(identifier))};
}

// Generates a visitor whose `visit_enum` reads the variant identifier as `__Field`, matches on its
// number and lets the chosen arm read the content through `__variant`. The call to
// `deserialize_enum` comes last, as the value of the block.
Fragment deserialize_externally_tagged_enum(const Parameters& params,
                                            const std::vector<ast::Variant>& variants,
                                            const attr::Container& cattrs) {
  const std::string expecting =
      cattrs.expecting() ? *cattrs.expecting() : "enum " + params.type_name();
  auto [variants_const, identifier_code] = prepare_enum_variant_enum(variants);
  const std::vector<uint32_t> ordinals = variant_ordinals(variants);

  TokenStream dispatch_arms;
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    // Skipped variants get no arm, in line with their absence from the name table, and their
    // shared ordinal would otherwise produce a duplicate case.
    if (variant.attrs.skip_deserializing()) continue;
    // `into_match` ends the arm correctly for both kinds of body: a block gets braces, an
    // expression a trailing comma.
    quote_into(dispatch_arms,
               "(_wexel::__private::de::Variant(#case, _), __variant) => #variant_body",
               {{"case", variant_case(ordinals, i)},
                {"variant_body",
                 fragment::into_match(deserialize_externally_tagged_variant(params, variant, cattrs))}});
  }
  TokenStream visit_enum_body;
  // This holds for an enum without variants and for one whose variants are all skipped. The
  // identifier is still read, since that read is what produces the error.
  if (dispatch_arms.empty()) {
    // No variant is read: reading one can only fail, with the identifier's error.
    visit_enum_body = quote(R"(
      _wexel::__private::Result::map(
          _wexel::de::EnumAccess::variant::<__Field>(__data),
          |_| _wexel::__private::de::unknown_variant_index())
    )");
  } else {
    // The fallback arm is needed even if all numbers are covered, because Rust requires a match on
    // a `u32` to be exhaustive.
    visit_enum_body = quote(R"(
      match try!(_wexel::de::EnumAccess::variant::<__Field>(__data)) {
        #arms
        _ => _wexel::__private::de::unknown_variant_index(),
      }
    )",
                            {{"arms", std::move(dispatch_arms)}});
  }

  // `VARIANTS` may follow the items that use it, since Rust items are visible throughout their
  // block. Only the final call has to stay at the end, because its result is the value of the
  // body.
  return Fragment::block(quote(R"(
    #identifier_items
    #visitor_decl
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #expecting_method
      fn visit_enum<__A>(self, __data: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::EnumAccess<#de_lifetime>,
      {
        #visit_enum_body
      }
    }
    #variants_const
    _wexel::Deserializer::deserialize_enum(__deserializer, #container_name, VARIANTS, #visitor_value,)
  )",
                               {{"identifier_items", fragment::into_stmts(std::move(identifier_code))},
                                {"visitor_decl", visitor_decl(params)},
                                {"de_impl_generics", params.de_impl_generics},
                                {"de_lifetime", params.de_lifetime},
                                {"de_ty_generics", params.de_ty_generics},
                                {"where_clause", params.where_clause},
                                {"this_type", params.this_type},
                                {"ty_generics", params.ty_generics},
                                {"expecting_method", expecting_method(expecting)},
                                {"visit_enum_body", std::move(visit_enum_body)},
                                {"variants_const", std::move(variants_const)},
                                {"container_name", container_name(cattrs)},
                                {"visitor_value", visitor_value(params)}}));
}

Fragment deserialize_externally_tagged_variant(const Parameters& params,
                                               const ast::Variant& variant,
                                               const attr::Container& cattrs) {
  // A custom function on the variant takes over its whole content, so this is tested before the
  // style. The content is read as one newtype value of the wrapper type, and `to_variant` then
  // turns the wrapper into the enum value.
  if (const syntax::ExprPath* path = variant.attrs.deserialize_with()) {
    VariantWrapper wrapper = wrap_deserialize_variant_with(params, variant, *path);
    return Fragment::block(quote(R"(
      #wrapper_def
      _wexel::__private::Result::map(
          _wexel::de::VariantAccess::newtype_variant::<#wrapper_type>(__variant),
          #wrapper_to_variant)
    )",
                                 {{"wrapper_def", std::move(wrapper.def)},
                                  {"wrapper_type", std::move(wrapper.type)},
                                  {"wrapper_to_variant", std::move(wrapper.to_variant)}}));
  }
  switch (variant.style) {
    case ast::Style::Unit:
      // `unit_variant` is called although it yields no data: it lets the format finish the variant
      // and report content that should not be there.
      return Fragment::block(
          quote(R"(
        try!(_wexel::de::VariantAccess::unit_variant(__variant));
        _wexel::__private::Ok(#this_value::#variant_ident)
      )",
                {{"this_value", params.this_value}, {"variant_ident", variant.ident}}));
    case ast::Style::Newtype:
      return deserialize_externally_tagged_newtype_variant(variant.ident, params,
                                                           variant.fields.front(), cattrs);
    case ast::Style::Tuple:
      // Passing the variant's identifier tells the shared generators for tuples and structs to
      // build this variant instead of a container.
      return deserialize_tuple(&variant.ident, params, variant.fields, cattrs, nullptr);
    case ast::Style::Struct:
      break;
  }
  return deserialize_struct(&variant.ident, params, variant.fields, cattrs, nullptr,
                            /*untagged=*/false);
}

// Picks one of three bodies for the single field: skipped, read by a custom function, or read
// through its own `Deserialize` impl. A skip is tested first, so it wins over a custom function.
Fragment deserialize_externally_tagged_newtype_variant(const syntax::Ident& variant_ident,
                                                       const Parameters& params,
                                                       const ast::Field& field,
                                                       const attr::Container& cattrs) {
  // A skipped field leaves nothing to read, so in the input the variant looks like a unit variant.
  // The field's value comes from `expr_is_missing`, as for a field the input lacks.
  if (field.attrs.skip_deserializing()) {
    return Fragment::block(quote(R"(
      try!(_wexel::de::VariantAccess::unit_variant(__variant));
      _wexel::__private::Ok(#this_value::#variant_ident(#missing))
    )",
                                 {{"this_value", params.this_value},
                                  {"variant_ident", variant_ident},
                                  {"missing", fragment::into_expr(expr_is_missing(field, cattrs))}}));
  }
  if (const syntax::ExprPath* path = field.attrs.deserialize_with()) {
    // The wrapper is a generated type whose reading goes through the user's function. Its
    // definition has to be in the same block as the call, and the closure then takes the field out
    // of `value`.
    Wrapper wrapper = wrap_deserialize_field_with(params, *field.ty, *path);
    return Fragment::block(quote(R"(
      #wrapper_def
      _wexel::__private::Result::map(
          _wexel::de::VariantAccess::newtype_variant::<#wrapper_type>(__variant),
          |__wrapper| #this_value::#variant_ident(__wrapper.value))
    )",
                                 {{"wrapper_def", std::move(wrapper.def)},
                                  {"wrapper_type", std::move(wrapper.type)},
                                  {"this_value", params.this_value},
                                  {"variant_ident", variant_ident}}));
  }
  // The call is cut around the field type so that the function path and the closing `>` carry the
  // field's span while the type keeps its own tokens. A type without a `Deserialize` impl is then
  // reported at the field.
  const syntax::Span span = field_span(field);
  // This is an expression and not a block, as it needs no items or statements of its own; in the
  // match it becomes an arm ended by a comma.
  return Fragment::expr(
      quote("_wexel::__private::Result::map(#access_fn #field_type #gt(__variant), "
            "#this_value::#variant_ident)",
            {{"access_fn",
              internals::respan(quote("_wexel::de::VariantAccess::newtype_variant::<"), span)},
             {"field_type", *field.ty},
             {"gt", internals::respan(quote(">"), span)},
             {"this_value", params.this_value},
             {"variant_ident", variant_ident}}));
}

}  // namespace wexel::de
