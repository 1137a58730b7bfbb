// Adjacently tagged enums: the input is a struct-like map with one entry holding the
// variant's name (the tag) and one holding its content, or a sequence of the two.
//
// The seed `__Seed` carries the variant identifier once it is read and deserializes that
// variant's content from whatever deserializer it is handed: the map's value directly when
// the tag came first, or the buffered content when the content came first and had to wait for
// the tag. Other keys are skipped unless the container denies unknown fields; a second tag or
// content key is a duplicate.
#include <string>
#include <utility>

#include "de/enum.h"
#include "de/struct.h"
#include "de/wrap.h"
#include "internals/respan.h"
#include "support/fragment.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::de {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::quote_into;
using syntax::TokenStream;

// The span generated calls about one variant carry: its first token.
syntax::Span variant_span(const ast::Variant& variant) {
  // `original` is dereferenced unchecked, so each variant must still point at its parsed syntax
  // node.
  const syntax::Variant& node = *variant.original;
  // With attributes present the first token is the `#` of the first one; otherwise the variant
  // starts at its name.
  if (!node.attrs.empty()) return node.attrs.front().pound;
  return node.ident.span;
}

// The result when the map held the tag and no content: the variants whose content may be
// absent (unit variants, and newtype variants whose field type accepts a missing value) are
// built; every other variant reports the missing content.
TokenStream no_content_result(const Parameters& params, const std::vector<ast::Variant>& variants,
                              const attr::Container& cattrs, const syntax::TokenTree& content) {
  TokenStream missing_content =
      quote("_wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(#content))",
            {{"content", content}});
  const std::vector<uint32_t> ordinals = variant_ordinals(variants);
  TokenStream arms;
  TokenStream catch_all;
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    // The style the serializer writes: a newtype variant whose field is skipped is written
    // as a unit variant, the tag alone, and is built with the field's default.
    if (variant.style == ast::Style::Unit ||
        (variant.attrs.deserialize_with() == nullptr && effective_style(variant) == ast::Style::Unit)) {
      TokenStream missing_arg;
      if (variant.style == ast::Style::Newtype) {
        missing_arg = quote(
            "(#missing)",
            {{"missing", fragment::into_expr(expr_is_missing(variant.fields.front(), cattrs))}});
      }
      quote_into(arms,
                 "#case => _wexel::__private::Ok(#this_value::#variant_ident #missing_arg),",
                 {{"case", variant_case(ordinals, i)},
                  {"this_value", params.this_value},
                  {"variant_ident", variant.ident},
                  {"missing_arg", std::move(missing_arg)}});
    } else if (variant.style == ast::Style::Newtype &&
               variant.attrs.deserialize_with() == nullptr) {
      quote_into(arms,
                 "#case => #missing_call.map(#this_value::#variant_ident),",
                 {{"case", variant_case(ordinals, i)},
                  {"missing_call",
                   internals::respan_call(quote("_wexel::__private::de::missing_field(#content)",
                                                {{"content", content}}),
                                          variant_span(variant))},
                  {"this_value", params.this_value},
                  {"variant_ident", variant.ident}});
    } else {
      catch_all = quote("_ => #missing_content", {{"missing_content", missing_content}});
    }
  }
  if (arms.empty()) return missing_content;
  if (catch_all.empty()) catch_all = quote("_ => _wexel::__private::de::unknown_variant_index(),");
  return quote("match __field.0 { #arms #catch_all }",
               {{"arms", std::move(arms)}, {"catch_all", std::move(catch_all)}});
}

}  // namespace

Fragment deserialize_adjacently_tagged_enum(const Parameters& params,
                                            const std::vector<ast::Variant>& variants,
                                            const attr::Container& cattrs,
                                            const std::string& tag_name,
                                            const std::string& content_name) {
  const syntax::TokenTree tag = syntax::string_literal(tag_name);
  const syntax::TokenTree content = syntax::string_literal(content_name);
  const std::string expecting =
      cattrs.expecting() ? *cattrs.expecting() : "adjacently tagged enum " + params.type_name();
  auto [variants_const, identifier_code] = prepare_enum_variant_enum(variants);

  // The same arms serve the seed, reading from the map's value, and the content-first path,
  // reading from the buffered content; both name their deserializer `__deserializer`.
  const TokenStream deserializer = quote("__deserializer");
  const std::vector<uint32_t> ordinals = variant_ordinals(variants);
  TokenStream seed_arms;
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    quote_into(seed_arms, "#case => #variant_body",
               {{"case", variant_case(ordinals, i)},
                {"variant_body",
                 fragment::into_match(deserialize_untagged_variant(params, variant, cattrs, deserializer))}});
  }

  // The map and sequence forms are the runtime's; the seed reads the variant's content, and
  // the variants whose content may be absent are answered here.
  TokenStream make_seed = quote(R"(
    |__field| __Seed {
      field: __field,
      marker: _wexel::__private::PhantomData,
      lifetime: _wexel::__private::PhantomData,
    }
  )");
  TokenStream visit_map_body = quote(
      "_wexel::__private::de::visit_adjacent_map(__map, #tag, #content, #deny, #make_seed, "
      "|__field| #no_content_result)",
      {{"tag", tag},
       {"content", content},
       {"deny", syntax::make_ident(cattrs.deny_unknown_fields() ? "true" : "false")},
       {"make_seed", make_seed},
       {"no_content_result", no_content_result(params, variants, cattrs, content)}});
  TokenStream visit_seq_body =
      quote("_wexel::__private::de::visit_adjacent_seq(__seq, &self, #make_seed)",
            {{"make_seed", make_seed}});
  return Fragment::block(quote(R"(
    #identifier_items
    #variants_const
    struct __Seed #de_impl_generics #where_clause {
      field: __Field,
      marker: _wexel::__private::PhantomData<#this_type #ty_generics>,
      lifetime: _wexel::__private::PhantomData<&#de_lifetime ()>,
    }
    impl #de_impl_generics _wexel::de::DeserializeSeed<#de_lifetime> for __Seed #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      fn deserialize<__D>(self, __deserializer: __D) -> _wexel::__private::Result<Self::Value, __D::Error>
      where
        __D: _wexel::Deserializer<#de_lifetime>,
      {
        match self.field.0 {
          #seed_arms
          _ => _wexel::__private::de::unknown_variant_index(),
        }
      }
    }
    #visitor_decl
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #expecting_method
      fn visit_map<__A>(self, __map: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::MapAccess<#de_lifetime>,
      {
        #visit_map_body
      }
      fn visit_seq<__A>(self, __seq: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::SeqAccess<#de_lifetime>,
      {
        #visit_seq_body
      }
    }
    const FIELDS: &'static [&'static str] = &[#tag, #content];
    _wexel::Deserializer::deserialize_struct(__deserializer, #container_name, FIELDS, #visitor_value,)
  )",
                               {{"identifier_items", fragment::into_stmts(std::move(identifier_code))},
                                {"variants_const", std::move(variants_const)},
                                {"de_impl_generics", params.de_impl_generics},
                                {"where_clause", params.where_clause},
                                {"this_type", params.this_type},
                                {"ty_generics", params.ty_generics},
                                {"de_lifetime", params.de_lifetime},
                                {"de_ty_generics", params.de_ty_generics},
                                {"seed_arms", std::move(seed_arms)},
                                {"visitor_decl", visitor_decl(params)},
                                {"expecting_method", expecting_method(expecting)},
                                {"visit_map_body", std::move(visit_map_body)},
                                {"visit_seq_body", std::move(visit_seq_body)},
                                {"tag", tag},
                                {"content", content},
                                {"container_name", container_name(cattrs)},
                                {"visitor_value", visitor_value(params)}}));
}

}  // namespace wexel::de
