// Untagged enums: the input names no variant, so it is buffered once as content and the
// variants are tried on it in declaration order, each through a deserializer that borrows the
// content, so that a failed trial leaves it intact for the next one. The first variant that
// accepts the content wins; the errors of the others are dropped.
//
// The per-variant functions build one variant from any given deserializer without looking at
// a tag; the internally and adjacently tagged representations reuse them.
//
// A tagged enum with untagged variants buffers its input the same way, but only then: the
// enum's own representation is tried first on the buffer, over the tagged variants alone, and
// when it fails the untagged variants are tried in order as above.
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

// `(#missing)` for a newtype variant whose one field is skipped, nothing for a unit variant.
TokenStream missing_arg(const ast::Variant& variant, const attr::Container& cattrs) {
  if (variant.style != ast::Style::Newtype) return {};
  return quote("(#missing)",
               {{"missing", fragment::into_expr(expr_is_missing(variant.fields.front(), cattrs))}});
}

// One trial per variant of `[first, last)` that is deserialized, each returning the variant
// it built from the buffered `__content`; a failed trial falls through to the next.
TokenStream untagged_trials(const Parameters& params,
                            std::vector<ast::Variant>::const_iterator first,
                            std::vector<ast::Variant>::const_iterator last,
                            const attr::Container& cattrs) {
  // One deserializer over the buffer serves every trial: it is a copyable reference.
  const TokenStream deserializer = quote("__content_de");
  TokenStream trials = quote(
      "let __content_de = "
      "_wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);");
  for (; first != last; ++first) {
    const ast::Variant& variant = *first;
    if (variant.attrs.skip_deserializing()) continue;
    quote_into(trials, R"(
      match #trial {
        _wexel::__private::Ok(__ok) => return _wexel::__private::Ok(__ok),
        _wexel::__private::Err(__err) => __reasons.push(#name, __err),
      }
    )",
               {{"trial", fragment::into_expr(
                              deserialize_untagged_variant(params, variant, cattrs, deserializer))},
                {"name", syntax::string_literal(ident_text(variant.ident))}});
  }
  return trials;
}

// The error once every trial failed: the container's `expecting` text, else one naming the
// enum (`kind` says which sort of enum it is, with its trailing space), followed by each
// failed trial's reason.
TokenStream no_match_error(const Parameters& params, const attr::Container& cattrs,
                           const std::string& kind) {
  const std::string no_match_text =
      cattrs.expecting() ? *cattrs.expecting()
                         : "data did not match any variant of " + kind + params.type_name();
  return quote("_wexel::__private::Err(__reasons.error(#no_match_text))",
               {{"no_match_text", syntax::string_literal(no_match_text)}});
}

// What the attempt at the tagged variants is called among the reasons.
std::string tagged_attempt_name(const attr::Container& cattrs) {
  switch (cattrs.tag().kind) {
    case attr::TagType::Kind::Internal:
      return "internally tagged variants";
    case attr::TagType::Kind::Adjacent:
      return "adjacently tagged variants";
    case attr::TagType::Kind::External:
    case attr::TagType::Kind::None:
      break;
  }
  return "externally tagged variants";
}

// The body of the enum's own representation over the variants before the first untagged one.
Fragment deserialize_tagged_part(const Parameters& params,
                                 const std::vector<ast::Variant>& tagged,
                                 const attr::Container& cattrs) {
  const attr::TagType& tag = cattrs.tag();
  switch (tag.kind) {
    case attr::TagType::Kind::Internal:
      return deserialize_internally_tagged_enum(params, tagged, cattrs, tag.tag);
    case attr::TagType::Kind::Adjacent:
      return deserialize_adjacently_tagged_enum(params, tagged, cattrs, tag.tag, tag.content);
    case attr::TagType::Kind::External:
    case attr::TagType::Kind::None:
      break;
  }
  return deserialize_externally_tagged_enum(params, tagged, cattrs);
}

}  // namespace

Fragment deserialize_untagged_enum(const Parameters& params,
                                   const std::vector<ast::Variant>& variants,
                                   const attr::Container& cattrs) {
  return Fragment::block(quote(
      R"(
    let __content = try!(<_wexel::__private::de::Content as _wexel::Deserialize>::deserialize(__deserializer));
    let mut __reasons = _wexel::__private::de::UntaggedReasons::<__D::Error>::new();
    #trials
    #no_match
  )",
      {{"trials", untagged_trials(params, variants.begin(), variants.end(), cattrs)},
       {"no_match", no_match_error(params, cattrs, "untagged enum ")}}));
}

bool has_untagged_variants(const std::vector<ast::Variant>& variants) {
  for (const ast::Variant& variant : variants)
    if (variant.attrs.untagged()) return true;
  return false;
}

Fragment deserialize_enum_with_untagged_variants(const Parameters& params,
                                                 const std::vector<ast::Variant>& variants,
                                                 const attr::Container& cattrs) {
  // The checks put every untagged variant after the tagged ones.
  size_t untagged = 0;
  while (untagged < variants.size() && !variants[untagged].attrs.untagged()) ++untagged;
  const std::vector<ast::Variant> tagged(variants.begin(), variants.begin() + untagged);

  // The tagged form reads the buffer through its own `__deserializer`. It runs in a closure so
  // that its early error returns end only the tagged attempt.
  TokenStream tagged_trial;
  bool any_read = false;
  for (const ast::Variant& variant : tagged) any_read = any_read || !variant.attrs.skip_deserializing();
  if (any_read) {
    tagged_trial = quote(R"(
      let __tagged = || -> _wexel::__private::Result<#this_type #ty_generics, __D::Error> {
        let __deserializer = _wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content);
        #tagged_body
      };
      match __tagged() {
        _wexel::__private::Ok(__ok) => return _wexel::__private::Ok(__ok),
        _wexel::__private::Err(__err) => __reasons.push(#tagged_name, __err),
      }
    )",
                         {{"this_type", params.this_type},
                          {"ty_generics", params.ty_generics},
                          {"tagged_name", syntax::string_literal(tagged_attempt_name(cattrs))},
                          {"tagged_body", fragment::into_stmts(
                                              deserialize_tagged_part(params, tagged, cattrs))}});
  }

  return Fragment::block(quote(
      R"(
    let __content = try!(<_wexel::__private::de::Content as _wexel::Deserialize>::deserialize(__deserializer));
    let mut __reasons = _wexel::__private::de::UntaggedReasons::<__D::Error>::new();
    #tagged_trial
    #trials
    #no_match
  )",
      {{"tagged_trial", std::move(tagged_trial)},
       {"trials", untagged_trials(params, variants.begin() + untagged, variants.end(), cattrs)},
       {"no_match", no_match_error(params, cattrs, "enum ")}}));
}

Fragment deserialize_untagged_variant(const Parameters& params, const ast::Variant& variant,
                                      const attr::Container& cattrs,
                                      const TokenStream& deserializer) {
  if (const syntax::ExprPath* path = variant.attrs.deserialize_with()) {
    return Fragment::block(
        quote("_wexel::__private::Result::map(#path(#deserializer), #wrapper_to_variant)",
              {{"path", *path},
               {"deserializer", deserializer},
               {"wrapper_to_variant", unwrap_to_variant_closure(params, variant, false)}}));
  }
  switch (effective_style(variant)) {
    case ast::Style::Unit:
      // A unit variant proper is built by the runtime's one call; a newtype variant whose
      // field is skipped builds its default only once the content matched.
      if (variant.style == ast::Style::Unit) {
        return Fragment::expr(quote(
            "_wexel::__private::de::read_unit_variant(#deserializer, #type_text, #variant_text, "
            "#this_value::#variant_ident)",
            {{"deserializer", deserializer},
             {"type_text", syntax::string_literal(params.type_name())},
             {"variant_text", syntax::string_literal(ident_text(variant.ident))},
             {"this_value", params.this_value},
             {"variant_ident", variant.ident}}));
      }
      return Fragment::expr(
          quote(R"(
        match _wexel::Deserializer::deserialize_any(
            #deserializer,
            _wexel::__private::de::UntaggedUnitVisitor::new(#type_text, #variant_text)) {
          _wexel::__private::Ok(()) => _wexel::__private::Ok(#this_value::#variant_ident #missing_arg),
          _wexel::__private::Err(__err) => _wexel::__private::Err(__err),
        }
      )",
                {{"deserializer", deserializer},
                 {"type_text", syntax::string_literal(params.type_name())},
                 {"variant_text", syntax::string_literal(ident_text(variant.ident))},
                 {"this_value", params.this_value},
                 {"variant_ident", variant.ident},
                 {"missing_arg", missing_arg(variant, cattrs)}}));
    case ast::Style::Newtype:
      return deserialize_untagged_newtype_variant(variant.ident, params, variant.fields.front(),
                                                  deserializer);
    case ast::Style::Tuple:
      return deserialize_tuple(&variant.ident, params, variant.fields, cattrs, &deserializer);
    case ast::Style::Struct:
      break;
  }
  return deserialize_struct(&variant.ident, params, variant.fields, cattrs, &deserializer,
                            /*untagged=*/true);
}

Fragment deserialize_untagged_newtype_variant(const syntax::Ident& variant_ident,
                                              const Parameters& params, const ast::Field& field,
                                              const TokenStream& deserializer) {
  if (const syntax::ExprPath* path = field.attrs.deserialize_with()) {
    return Fragment::block(quote(R"(
      let __value: _wexel::__private::Result<#field_type, _> = #path(#deserializer);
      _wexel::__private::Result::map(__value, #this_value::#variant_ident)
    )",
                                 {{"field_type", *field.ty},
                                  {"path", *path},
                                  {"deserializer", deserializer},
                                  {"this_value", params.this_value},
                                  {"variant_ident", variant_ident}}));
  }
  const syntax::Span span = field_span(field);
  return Fragment::expr(quote(
      "_wexel::__private::Result::map(#lt #field_type #as_deserialize(#deserializer), "
      "#this_value::#variant_ident)",
      {{"lt", internals::respan(quote("<"), span)},
       {"field_type", *field.ty},
       {"as_deserialize", internals::respan(quote("as _wexel::Deserialize>::deserialize"), span)},
       {"deserializer", deserializer},
       {"this_value", params.this_value},
       {"variant_ident", variant_ident}}));
}

}  // namespace wexel::de
