// Internally tagged enums: the variant's name is an entry of the content itself, next to the
// variant's own fields. The input is read once into buffered content while the tag entry is
// looked for (in any position of the map); the tag picks the variant, which is then read from
// the buffered rest.
#include <string>
#include <utility>

#include "de/enum.h"
#include "de/struct.h"
#include "de/wrap.h"
#include "fault.h"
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

Fragment deserialize_internally_tagged_enum(const Parameters& params,
                                            const std::vector<ast::Variant>& variants,
                                            const attr::Container& cattrs, const std::string& tag) {
  auto [variants_const, identifier_code] = prepare_enum_variant_enum(variants);
  const std::string expecting =
      cattrs.expecting() ? *cattrs.expecting() : "internally tagged enum " + params.type_name();
  const TokenStream deserializer =
      quote("_wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content)");

  const std::vector<uint32_t> ordinals = variant_ordinals(variants);
  TokenStream tag_arms;
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    quote_into(tag_arms, "#case => #variant_body",
               {{"case", variant_case(ordinals, i)},
                {"variant_body", fragment::into_match(deserialize_internally_tagged_variant(
                                     params, variant, cattrs, deserializer))}});
  }

  return Fragment::block(quote(R"(
    #identifier_items
    #variants_const
    let __tagged = try!(_wexel::Deserializer::deserialize_any(
        __deserializer,
        _wexel::__private::de::TaggedContentVisitor::<__Field>::new(#tag, #expecting)));
    match __tagged.tag.0 {
      #tag_arms
      _ => _wexel::__private::de::unknown_variant_index(),
    }
  )",
                               {{"identifier_items", fragment::into_stmts(std::move(identifier_code))},
                                {"variants_const", std::move(variants_const)},
                                {"tag", syntax::string_literal(tag)},
                                {"expecting", syntax::string_literal(expecting)},
                                {"tag_arms", std::move(tag_arms)}}));
}

Fragment deserialize_internally_tagged_variant(const Parameters& params,
                                               const ast::Variant& variant,
                                               const attr::Container& cattrs,
                                               const TokenStream& deserializer) {
  if (variant.attrs.deserialize_with() != nullptr)
    return deserialize_untagged_variant(params, variant, cattrs, deserializer);
  switch (effective_style(variant)) {
    case ast::Style::Unit: {
      // A newtype variant whose field is skipped is read as a unit variant and built with the
      // field's default.
      TokenStream missing_arg;
      if (variant.style == ast::Style::Newtype) {
        missing_arg =
            quote("(#missing)",
                  {{"missing", fragment::into_expr(expr_is_missing(variant.fields.front(), cattrs))}});
      }
      return Fragment::block(
          quote(R"(
        try!(_wexel::Deserializer::deserialize_any(
            #deserializer,
            _wexel::__private::de::InternallyTaggedUnitVisitor::new(#type_text, #variant_text)));
        _wexel::__private::Ok(#this_value::#variant_ident #missing_arg)
      )",
                {{"deserializer", deserializer},
                 {"type_text", syntax::string_literal(params.type_name())},
                 {"variant_text", syntax::string_literal(ident_text(variant.ident))},
                 {"this_value", params.this_value},
                 {"variant_ident", variant.ident},
                 {"missing_arg", std::move(missing_arg)}}));
    }
    case ast::Style::Newtype:
      return deserialize_untagged_newtype_variant(variant.ident, params, variant.fields.front(),
                                                  deserializer);
    case ast::Style::Struct:
      return deserialize_struct(&variant.ident, params, variant.fields, cattrs, &deserializer,
                                /*untagged=*/false);
    case ast::Style::Tuple:
      break;
  }
  // Reading the container attributes rejects `tag` on an enum with tuple variants.
  fault("internally tagged tuple variant: reading `tag` rejects enums with tuple variants");
}

}  // namespace wexel::de
