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

// The next key that is the tag or the content, as `Option<TagOrContentField>`. Without
// `deny_unknown_fields` every other key is skipped with its value; with it, the key seed
// alone deals with other keys.
TokenStream read_relevant_key(bool deny_unknown_fields, const syntax::TokenTree& tag,
                              const syntax::TokenTree& content) {
  // The seed type decides what the key read returns. The first seed's cases are already
  // `TagOrContentField`; the second has an extra `Other` case for keys that are neither, so the
  // loop below has to map it back. Both take the same `tag` and `content` values.
  const TokenStream key_seed_type =
      deny_unknown_fields ? quote("_wexel::__private::de::TagOrContentFieldVisitor")
                          : quote("_wexel::__private::de::TagContentOtherFieldVisitor");
  // This is one key read: an expression of type `Option`, with `None` at the end of the map. The
  // `try!` returns from the generated method on error, so this text only fits where `__map` is in
  // scope.
  TokenStream read_key = quote(
      "try!(_wexel::de::MapAccess::next_key_seed(&mut __map, #key_seed_type { tag: #tag, "
      "content: #content, }))",
      {{"key_seed_type", key_seed_type}, {"tag", tag}, {"content", content}});
  // Here the read already yields `Option<TagOrContentField>`, so it is used bare, without the loop
  // or the mapping.
  if (deny_unknown_fields) return read_key;
  // The outer braces make the loop a single expression that can stand as a `match` scrutinee, and
  // keep `__rk` local each time the text is pasted. For keys `x`, content, tag, the first use
  // reads and drops the value of `x`, then stops with `Content`. A relevant key's own value is
  // left unread, so the code around it must take that value before asking for another key. If the
  // map runs out, `__rk` is still `None`.
  return quote(R"({
    let mut __rk: _wexel::__private::Option<_wexel::__private::de::TagOrContentField> = _wexel::__private::None;
    while let _wexel::__private::Some(__k) = #read_key {
      match __k {
        _wexel::__private::de::TagContentOtherField::Other => {
          let _ = try!(_wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(&mut __map));
          continue;
        },
        _wexel::__private::de::TagContentOtherField::Tag => {
          __rk = _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Tag);
          break;
        }
        _wexel::__private::de::TagContentOtherField::Content => {
          __rk = _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Content);
          break;
        }
      }
    }
    __rk
  })",
               {{"read_key", std::move(read_key)}});
}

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
  // The text names `__A::Error`, so the result is only valid inside `visit_map`, where `__A` is
  // the map's type parameter.
  TokenStream missing_content =
      quote("_wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(#content))",
            {{"content", content}});
  TokenStream arms;
  TokenStream catch_all;
  // `i` counts skipped variants too, since it has to give the same `field_i` name that
  // `prepare_enum_variant_enum` gives the variant from the same list. With variants A, skipped B,
  // C, the arms use `field_i(0)` and `field_i(2)`.
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    if (variant.attrs.skip_deserializing()) continue;
    // The style the serializer writes: a newtype variant whose field is skipped is written
    // as a unit variant, the tag alone, and is built with the field's default.
    if (variant.style == ast::Style::Unit ||
        (variant.attrs.deserialize_with() == nullptr && effective_style(variant) == ast::Style::Unit)) {
      // Stays empty for a unit variant, so the arm builds the bare path. For a newtype with a
      // skipped field it becomes a parenthesised argument, because that variant's constructor
      // still needs one value.
      TokenStream missing_arg;
      if (variant.style == ast::Style::Newtype) {
        missing_arg = quote(
            "(#missing)",
            {{"missing", fragment::into_expr(expr_is_missing(variant.fields.front(), cattrs))}});
      }
      quote_into(arms,
                 "__Field::#entry_ident => _wexel::__private::Ok(#this_value::#variant_ident #missing_arg),",
                 {{"entry_ident", field_i(i)},
                  {"this_value", params.this_value},
                  {"variant_ident", variant.ident},
                  {"missing_arg", std::move(missing_arg)}});
    } else if (variant.style == ast::Style::Newtype &&
               variant.attrs.deserialize_with() == nullptr) {
      // `missing_field` gives a `Result` whose value type is inferred from the variant constructor
      // passed to `map`, that is, the newtype's field type. That type therefore decides whether
      // absence is a value or an error. The call carries the variant's span so that compiler
      // messages about it point at the variant.
      quote_into(arms,
                 "__Field::#entry_ident => #missing_call.map(#this_value::#variant_ident),",
                 {{"entry_ident", field_i(i)},
                  {"missing_call",
                   internals::respan_call(quote("_wexel::__private::de::missing_field(#content)",
                                                {{"content", content}}),
                                          variant_span(variant))},
                  {"this_value", params.this_value},
                  {"variant_ident", variant.ident}});
    } else {
      // Assigned rather than appended: however many variants land here, the match gets a single
      // `_` arm. If none does, `catch_all` stays empty and the arms already cover every case of
      // `__Field`.
      catch_all = quote("_ => #missing_content", {{"missing_content", missing_content}});
    }
  }
  // With no arm to choose, as when only struct and tuple variants are read or all variants are
  // skipped, the error stands alone and no match on `__field` is needed.
  if (arms.empty()) return missing_content;
  // The catch-all goes last, since Rust tries arms in order and `_` would hide those after it.
  return quote("match __field { #arms #catch_all }",
               {{"arms", std::move(arms)}, {"catch_all", std::move(catch_all)}});
}

}  // namespace

// The returned block expects a `__deserializer` in the scope it is pasted into. That may also be
// the borrowing one that `deserialize_enum_with_untagged_variants` sets up, in which case
// `variants` is only the leading tagged part of the enum; being a prefix, it keeps each variant's
// index unchanged.
Fragment deserialize_adjacently_tagged_enum(const Parameters& params,
                                            const std::vector<ast::Variant>& variants,
                                            const attr::Container& cattrs,
                                            const std::string& tag_name,
                                            const std::string& content_name) {
  const syntax::TokenTree tag = syntax::string_literal(tag_name);
  const syntax::TokenTree content = syntax::string_literal(content_name);
  // A container's own `expecting` text replaces the default. It reaches users through the visitor,
  // which `visit_seq` passes as `&self` to its length errors.
  const std::string expecting =
      cattrs.expecting() ? *cattrs.expecting() : "adjacently tagged enum " + params.type_name();
  auto [variants_const, identifier_code] = prepare_enum_variant_enum(variants, cattrs);

  // The same arms serve the seed, reading from the map's value, and the content-first path,
  // reading from the buffered content; both name their deserializer `__deserializer`.
  const TokenStream deserializer = quote("__deserializer");
  TokenStream seed_arms;
  for (size_t i = 0; i < variants.size(); ++i) {
    const ast::Variant& variant = variants[i];
    // A skipped variant has no case in `__Field`, so an arm for it would name something
    // undeclared.
    if (variant.attrs.skip_deserializing()) continue;
    // The template puts no comma after the body; `into_match` must return a form that ends the arm
    // by itself.
    quote_into(seed_arms, "__Field::#entry_ident => #variant_body",
               {{"entry_ident", field_i(i)},
                {"variant_body",
                 fragment::into_match(deserialize_untagged_variant(params, variant, cattrs, deserializer))}});
  }

  // Built once and pasted at each place a key is read, so the first key, the second key and the
  // trailing ones all follow the same rule on unknown keys.
  const TokenStream relevant_key = read_relevant_key(cattrs.deny_unknown_fields(), tag, content);
  // Runs once tag and content are both consumed, so either key appearing again is an error: tag,
  // content, tag reports a duplicate tag. It also drains the map to its end, and its success arm
  // returns `__ret`, which the text before it must have bound.
  const TokenStream check_remaining_keys =
      quote(R"(
    match #read_relevant_key {
      _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Tag) => {
        _wexel::__private::Err(<__A::Error as _wexel::de::Error>::duplicate_field(#tag))
      }
      _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Content) => {
        _wexel::__private::Err(<__A::Error as _wexel::de::Error>::duplicate_field(#content))
      }
      _wexel::__private::None => _wexel::__private::Ok(__ret),
    }
  )",
            {{"read_relevant_key", relevant_key}, {"tag", tag}, {"content", content}});

  TokenStream content_then_tag;
  // With every variant skipped, `__Field` has no cases and no value of it can exist. The tag is
  // still read, which can only fail, and the empty match then fits any result type. `__Field` must
  // be spelled out because there are no arms to infer it from, and the check for remaining keys is
  // left out because `__ret` would never be bound.
  if (seed_arms.empty()) {
    content_then_tag =
        quote("match try!(_wexel::de::MapAccess::next_value::<__Field>(&mut __map)) {}");
  } else {
    // The inner `try!` reads the tag, whose type is inferred from the arms' patterns; the outer
    // one unwraps the `Result` of the chosen arm. The arms are copied here, not moved, because the
    // seed below needs them too.
    content_then_tag =
        quote(R"(
      let __ret = try!(match try!(_wexel::de::MapAccess::next_value(&mut __map)) { #seed_arms });
      #check_remaining_keys
    )",
              {{"seed_arms", seed_arms}, {"check_remaining_keys", check_remaining_keys}});
  }

  // The first relevant key picks the path. After a tag, `__field` is held until the content key
  // arrives and the seed reads that value in place, without buffering. After a content key, the
  // value has to be stored as `Content`, since a map cannot be read backwards. A map with only the
  // tag goes to `no_content_result`; one with only the content, or with neither, reports the tag
  // as missing. A repeated key is rejected before its value is read.
  TokenStream visit_map_body =
      quote(R"(
    match #read_relevant_key {
      _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Tag) => {
        let __field = try!(_wexel::de::MapAccess::next_value(&mut __map));
        match #read_relevant_key {
          _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Tag) => {
            _wexel::__private::Err(<__A::Error as _wexel::de::Error>::duplicate_field(#tag))
          }
          _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Content) => {
            let __ret = try!(_wexel::de::MapAccess::next_value_seed(&mut __map, __Seed {
              field: __field,
              marker: _wexel::__private::PhantomData,
              lifetime: _wexel::__private::PhantomData,
            }));
            #check_remaining_keys
          }
          _wexel::__private::None => #no_content_result
        }
      }
      _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Content) => {
        let __content = try!(_wexel::de::MapAccess::next_value::<_wexel::__private::de::Content>(&mut __map));
        match #read_relevant_key {
          _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Tag) => {
            let __deserializer = _wexel::__private::de::ContentDeserializer::<__A::Error>::new(__content);
            #content_then_tag
          }
          _wexel::__private::Some(_wexel::__private::de::TagOrContentField::Content) => {
            _wexel::__private::Err(<__A::Error as _wexel::de::Error>::duplicate_field(#content))
          }
          _wexel::__private::None => {
            _wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(#tag))
          }
        }
      }
      _wexel::__private::None => {
        _wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(#tag))
      }
    }
  )",
            {{"read_relevant_key", relevant_key},
             {"tag", tag},
             {"content", content},
             {"check_remaining_keys", check_remaining_keys},
             {"no_content_result", no_content_result(params, variants, cattrs, content)},
             {"content_then_tag", std::move(content_then_tag)}});

  // Tag then content, at positions 0 and 1.
  TokenStream visit_seq_body = quote(R"(
    match try!(_wexel::de::SeqAccess::next_element(&mut __seq)) {
      _wexel::__private::Some(__field) => {
        match try!(_wexel::de::SeqAccess::next_element_seed(&mut __seq, __Seed {
          field: __field,
          marker: _wexel::__private::PhantomData,
          lifetime: _wexel::__private::PhantomData,
        },)) {
          _wexel::__private::Some(__ret) => _wexel::__private::Ok(__ret),
          _wexel::__private::None => {
            _wexel::__private::Err(_wexel::de::Error::invalid_length(1, &self))
          }
        }
      }
      _wexel::__private::None => {
        _wexel::__private::Err(_wexel::de::Error::invalid_length(0, &self))
      }
    }
  )");

  // `identifier_items` declares `__Field`, which the seed and both visitor methods rely on. The
  // two `PhantomData` members exist because Rust rejects a struct with unused type or lifetime
  // parameters. The order in `FIELDS`, tag then content, is the order `visit_seq` reads.
  // `deserialize_struct` comes last without a semicolon, so its result is the value of the block;
  // the deserializer then calls `visit_map` or `visit_seq` according to the input's form.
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
        match self.field {
          #seed_arms
        }
      }
    }
    #visitor_decl
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #expecting_method
      fn visit_map<__A>(self, mut __map: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::MapAccess<#de_lifetime>,
      {
        #visit_map_body
      }
      fn visit_seq<__A>(self, mut __seq: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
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
