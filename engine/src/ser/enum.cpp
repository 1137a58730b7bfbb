/*
 * Builds the tokens of the `match` that serializes an enum value. Each variant yields an arm: the
 * pattern binds its fields by reference, then one of four representation functions writes the body
 * around those bindings. Pattern and body are made apart and agree by name alone, so both must
 * take their names from `field_binding` or the field's member. Patterns follow the declared style,
 * while bodies follow `effective_style` once a variant-level serializing function has been ruled
 * out. The generated bodies expect `__serializer` in scope.
 */
#include "ser/enum.h"

#include <limits>
#include <utility>

#include "fault.h"
#include "ser/body.h"
#include "ser/variant.h"
#include "ser/wrap.h"
#include "support/bound.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::ser {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::TokenStream;

// The identifier as written in the source, `r#` included.
std::string ident_as_written(const syntax::Ident& ident) {
  // A raw identifier `type` gives `r#type`. The result is used in the error message of skipped
  // variants and as the identifier argument of the internally tagged helper; the names that
  // identify a variant in the output come from `serialize_name()`.
  return ident.raw ? "r#" + ident.text : ident.text;
}

TokenStream variant_name_literal(const ast::Variant& variant) {
  return string_lit(variant.attrs.name().serialize_name());
}

// The value of a newtype variant: the pattern's binding, or the wrapper around it when the
// field has its own serializing function.
TokenStream newtype_value(const Parameters& params, const ast::Field& field) {
  // Position 0 is the one field of a newtype variant. The same `field_binding(0, field)` call
  // makes the name in the arm's pattern, so the two must change together.
  TokenStream value = at_field(field_binding(0, field), field_span(field));
  if (const syntax::ExprPath* path = field.attrs.serialize_with())
    return wrap_serialize_field_with(params, *field.ty, *path, value);
  // The pattern binds with `ref`, so the bare binding is already a reference and needs no `&`.
  return value;
}

// A struct of one entry, the tag naming the variant: unit variants of internally and
// adjacently tagged enums.
Fragment serialize_tag_only(const attr::Container& cattrs, const std::string& tag,
                            const ast::Variant& variant) {
  // The name of the content entry is not a parameter, so an adjacently tagged unit variant is
  // written with its tag and without content.
  return Fragment::expr(quote(
      "_wexel::__private::ser::serialize_tag_only(__serializer, #name, #tag, #variant)",
                               {{"name", name_literal(cattrs)},
                                {"tag", string_lit(tag)},
                                {"variant", variant_name_literal(variant)}}));
}

}  // namespace

// Just the newtype style is remapped: `V(T)` with `T` skipped becomes a unit, while a tuple
// variant stays a tuple even if its fields are skipped. The style test must come first, because
// `front()` needs a field and a unit variant has none. Callers let a variant-level serializing
// function win over this result, since that function takes the variant as a whole.
ast::Style effective_style(const ast::Variant& variant) {
  if (variant.style == ast::Style::Newtype && variant.fields.front().attrs.skip_serializing())
    return ast::Style::Unit;
  return variant.style;
}

Fragment serialize_enum(const Parameters& params, const std::vector<ast::Variant>& variants,
                        const attr::Container& cattrs) {
  // Positions are narrowed to `uint32_t` in the loop below, so this bound has to hold before the
  // first arm is built or two variants could end up with the same index.
  WEXEL_CHECK(static_cast<uint64_t>(variants.size()) <= std::numeric_limits<uint32_t>::max(),
              "assertion failed: variants.len() as u64 <= u64::from(u32::max_value())");
  std::vector<TokenStream> arms;
  arms.reserve(variants.size());
  // The index counts skipped variants too: with A, B (skipped) and C, variant C gets 2, so
  // skipping one does not renumber those after it.
  for (size_t i = 0; i < variants.size(); ++i)
    arms.push_back(serialize_variant(params, variants[i], static_cast<uint32_t>(i), cattrs));
  // No wildcard arm is written, so each variant has to supply an arm or the generated match is not
  // exhaustive. The scrutinee is a dereferenced place, which works because the patterns bind with
  // `ref` and move nothing out. An enum without variants gives an empty match, which Rust accepts
  // for such a type.
  return Fragment::expr(quote("match *#self_var { #(#arm)* }",
                              {{"self_var", params.self_var}, {"arm", std::move(arms)}}));
}

TokenStream serialize_variant(const Parameters& params, const ast::Variant& variant, uint32_t index,
                              const attr::Container& cattrs) {
  // Skipping is tested before anything else, so it takes precedence over `untagged` and over a
  // serializing function on the variant.
  if (variant.attrs.skip_serializing()) {
    // The rest pattern has to fit the declared shape: `V { .. }`, `V( .. )`, or plain `V` when
    // this stays empty. No field is bound, as the arm uses none.
    TokenStream rest;
    switch (variant.style) {
      case ast::Style::Struct:
        rest = quote("{ .. }");
        break;
      case ast::Style::Tuple:
      case ast::Style::Newtype:
        rest = quote("( .. )");
        break;
      case ast::Style::Unit:
        break;
    }
    const std::string message = "the enum variant " + params.type_name() +
                                "::" + ident_as_written(variant.ident) + " cannot be serialized";
    // This arm carries its own trailing comma because it is returned directly and does not pass
    // through `fragment::Match`.
    return quote(
        "#this_value::#variant_ident #rest => "
        "_wexel::__private::Err(_wexel::ser::Error::custom(#message)),",
        {{"this_value", params.this_value},
         {"variant_ident", variant.ident},
         {"rest", std::move(rest)},
         {"message", syntax::string_literal(message)}});
  }

  // Skipped fields are bound as well. This keeps binding numbers equal to field positions: with
  // field 1 of three skipped, the last is still `__field2`, and the bodies can look it up by its
  // position in `variant.fields`.
  TokenStream case_;
  switch (variant.style) {
    case ast::Style::Unit:
      case_ = quote("#this_value::#variant_ident",
                    {{"this_value", params.this_value}, {"variant_ident", variant.ident}});
      break;
    case ast::Style::Newtype:
      case_ = quote("#this_value::#variant_ident(ref #binding)",
                    {{"this_value", params.this_value},
                     {"variant_ident", variant.ident},
                     {"binding", field_binding(0, variant.fields.front())}});
      break;
    case ast::Style::Tuple: {
      std::vector<TokenStream> bindings;
      bindings.reserve(variant.fields.size());
      for (size_t i = 0; i < variant.fields.size(); ++i)
        bindings.push_back(field_binding(i, variant.fields[i]));
      case_ = quote("#this_value::#variant_ident(#(ref #binding),*)",
                    {{"this_value", params.this_value},
                     {"variant_ident", variant.ident},
                     {"binding", std::move(bindings)}});
      break;
    }
    // The members serve as shorthand patterns, so fields `x` and `y` give `V { ref x, ref y }` and
    // the bodies refer to them by their own names.
    case ast::Style::Struct: {
      std::vector<TokenStream> members;
      members.reserve(variant.fields.size());
      for (const ast::Field& field : variant.fields)
        members.push_back(syntax::tokens_of(field.member));
      case_ = quote("#this_value::#variant_ident { #(ref #member),* }",
                    {{"this_value", params.this_value},
                     {"variant_ident", variant.ident},
                     {"member", std::move(members)}});
      break;
    }
  }

  Fragment body;
  const attr::TagType& tag = cattrs.tag();
  // An untagged variant is its bare content, whatever the enum's representation.
  switch (variant.attrs.untagged() ? attr::TagType::Kind::None : tag.kind) {
    // Of the four representations, this one alone takes the variant's index.
    case attr::TagType::Kind::External:
      body = serialize_externally_tagged_variant(params, variant, index, cattrs);
      break;
    case attr::TagType::Kind::Internal:
      body = serialize_internally_tagged_variant(params, variant, cattrs, tag.tag);
      break;
    case attr::TagType::Kind::Adjacent:
      body = serialize_adjacently_tagged_variant(params, variant, cattrs, tag.tag, tag.content);
      break;
    case attr::TagType::Kind::None:
      body = serialize_untagged_variant(params, variant, cattrs);
      break;
  }
  // The body is a single expression in some representations and a block of items and statements in
  // the adjacent one, so it goes through `fragment::Match` to be rendered as an arm's right-hand
  // side.
  return quote("#case => #body",
               {{"case", std::move(case_)}, {"body", fragment::Match{std::move(body)}}});
}

Fragment serialize_externally_tagged_variant(const Parameters& params, const ast::Variant& variant,
                                             uint32_t index, const attr::Container& cattrs) {
  const TokenStream name = name_literal(cattrs);
  // Each path below returns, so moving these tokens into one call leaves no later reader with an
  // emptied value.
  TokenStream index_lit{syntax::integer_literal(index, "u32")};
  TokenStream variant_name = variant_name_literal(variant);
  // This test precedes the switch on style, so a variant with its own function is written as a
  // newtype variant around one wrapped value, even if it is declared as a unit, tuple or struct.
  if (const syntax::ExprPath* path = variant.attrs.serialize_with()) {
    return Fragment::expr(quote(
        "_wexel::Serializer::serialize_newtype_variant(__serializer, #name, #index, #variant, "
        "#wrapped,)",
        {{"name", name},
         {"index", std::move(index_lit)},
         {"variant", std::move(variant_name)},
         {"wrapped", wrap_serialize_variant_with(params, *path, variant)}}));
  }
  switch (effective_style(variant)) {
    // Newtype variants whose field is skipped arrive here too, and their binding goes unused.
    case ast::Style::Unit:
      return Fragment::expr(quote(
          "_wexel::Serializer::serialize_unit_variant(__serializer, #name, #index, #variant,)",
          {{"name", name}, {"index", std::move(index_lit)}, {"variant", std::move(variant_name)}}));
    case ast::Style::Newtype: {
      const ast::Field& field = variant.fields.front();
      return Fragment::expr(quote(
          "#func(__serializer, #name, #index, #variant, #value,)",
          {{"func", spanned("_wexel::Serializer::serialize_newtype_variant", field_span(field))},
           {"name", name},
           {"index", std::move(index_lit)},
           {"variant", std::move(variant_name)},
           {"value", newtype_value(params, field)}}));
    }
    case ast::Style::Tuple:
      return serialize_tuple_variant(
          TupleVariant::externally_tagged(cattrs.name().serialize_name(), index,
                                          variant.attrs.name().serialize_name()),
          params, variant.fields);
    case ast::Style::Struct:
      return serialize_struct_variant(
          StructVariant::externally_tagged(index, variant.attrs.name().serialize_name()), params,
          variant.fields, cattrs.name().serialize_name());
  }
  fault("externally tagged variant: style outside ast::Style");
}

Fragment serialize_internally_tagged_variant(const Parameters& params, const ast::Variant& variant,
                                             const attr::Container& cattrs,
                                             const std::string& tag) {
  // Two sets of names go to the helper: the source identifiers here, and the tag with the
  // variant's serialize name. For a variant `Foo` renamed to `bar`, `#variant_ident` is "Foo" and
  // `#variant` is "bar".
  TokenStream enum_ident = string_lit(params.type_name());
  TokenStream variant_ident = string_lit(ident_as_written(variant.ident));
  // Returning here also keeps a variant with its own function, whatever its style, away from the
  // tuple case that ends in the fault below.
  if (const syntax::ExprPath* path = variant.attrs.serialize_with()) {
    return Fragment::expr(
        quote("_wexel::__private::ser::serialize_tagged_newtype(__serializer, #enum_ident, "
              "#variant_ident, #tag, #variant, #wrapped,)",
              {{"enum_ident", std::move(enum_ident)},
               {"variant_ident", std::move(variant_ident)},
               {"tag", string_lit(tag)},
               {"variant", variant_name_literal(variant)},
               {"wrapped", wrap_serialize_variant_with(params, *path, variant)}}));
  }
  switch (effective_style(variant)) {
    case ast::Style::Unit:
      return serialize_tag_only(cattrs, tag, variant);
    case ast::Style::Newtype: {
      const ast::Field& field = variant.fields.front();
      return Fragment::expr(quote(
          "#func(__serializer, #enum_ident, #variant_ident, #tag, #variant, #value,)",
          {{"func", spanned("_wexel::__private::ser::serialize_tagged_newtype", field_span(field))},
           {"enum_ident", std::move(enum_ident)},
           {"variant_ident", std::move(variant_ident)},
           {"tag", string_lit(tag)},
           {"variant", variant_name_literal(variant)},
           {"value", newtype_value(params, field)}}));
    }
    // The tag travels inside the `StructVariant` because it belongs among the struct's own
    // entries, and no outer call writes it.
    case ast::Style::Struct:
      return serialize_struct_variant(
          StructVariant::internally_tagged(tag, variant.attrs.name().serialize_name()), params,
          variant.fields, cattrs.name().serialize_name());
    case ast::Style::Tuple:
      // The container attributes reject `tag` on an enum with tuple variants.
      break;
  }
  fault("internally tagged tuple variant: reading `tag` rejects enums with tuple variants");
}

// Takes one of three routes. Unit variants write the tag alone, newtype variants pass their single
// value straight to the helper, and the remaining shapes, along with variants that have their own
// function, are first gathered into a generated type that implements `Serialize`, since the helper
// takes the content as one value.
Fragment serialize_adjacently_tagged_variant(const Parameters& params, const ast::Variant& variant,
                                             const attr::Container& cattrs, const std::string& tag,
                                             const std::string& content) {
  const syntax::ExprPath* variant_with = variant.attrs.serialize_with();
  const ast::Style style = effective_style(variant);
  // A unit variant with its own function must not return here: that function produces content,
  // which goes through the wrapper with an empty `data` tuple.
  if (variant_with == nullptr && style == ast::Style::Unit)
    return serialize_tag_only(cattrs, tag, variant);
  if (variant_with == nullptr && style == ast::Style::Newtype) {
    const ast::Field& field = variant.fields.front();
    return Fragment::expr(quote(
        "#func(__serializer, #name, #tag, #variant, #content, #value)",
        {{"name", name_literal(cattrs)},
         {"tag", string_lit(tag)},
         {"variant", variant_name_literal(variant)},
         {"func", spanned("_wexel::__private::ser::serialize_adjacent", field_span(field))},
         {"content", string_lit(content)},
         {"value", newtype_value(params, field)}}));
  }

  // The content goes through a local wrapper holding references to the fields.
  Fragment inner;
  // These tokens land inside the wrapper's `serialize` method, where `__serializer` is that
  // method's parameter and not the one of the surrounding arm. A nested Rust function cannot
  // capture outer locals, so the fields reach it through `self.data`.
  if (variant_with != nullptr) {
    inner = Fragment::expr(
        quote("_wexel::Serialize::serialize(#wrapped, __serializer)",
              {{"wrapped", wrap_serialize_variant_with(params, *variant_with, variant)}}));
  } else if (style == ast::Style::Tuple) {
    // The untagged form is right here, as the surrounding `serialize_adjacent` call already
    // receives the tag and the variant's name.
    inner = serialize_tuple_variant(TupleVariant::untagged(), params, variant.fields);
  } else if (style == ast::Style::Struct) {
    // The struct takes the variant's name, unlike in `serialize_untagged_variant`, which passes
    // the container's.
    inner = serialize_struct_variant(StructVariant::untagged(), params, variant.fields,
                                     variant.attrs.name().serialize_name());
  } else {
    fault("adjacently tagged variant: unit and newtype variants without `serialize_with` return before the content wrapper");
  }

  // The names must equal those bound in `serialize_variant`, hence the switch on the declared
  // style. They are used twice in the template: to fill `data` from the arm's bindings, and to
  // unpack it again under the same names in the method that holds `#inner`. A newtype variant gets
  // this far just when it has its own function.
  std::vector<TokenStream> bindings;
  switch (variant.style) {
    case ast::Style::Tuple:
    case ast::Style::Newtype:
      for (size_t i = 0; i < variant.fields.size(); ++i)
        bindings.push_back(field_binding(i, variant.fields[i]));
      break;
    case ast::Style::Struct:
      for (const ast::Field& field : variant.fields)
        bindings.push_back(syntax::tokens_of(field.member));
      break;
    case ast::Style::Unit:
      if (variant_with == nullptr) fault("adjacently tagged unit variant without `serialize_with` reached the content wrapper");
      break;
  }
  // Types and bindings run over the same unfiltered field list, so they pair up by position.
  // Fields of types A and B give `data: (&'__a A, &'__a B,)` and `let (__field0, __field1,) =
  // self.data`. The comma after each entry matters for a single field, where `(&'__a A)` would be
  // a plain reference and not a tuple.
  std::vector<TokenStream> field_types;
  field_types.reserve(variant.fields.size());
  for (const ast::Field& field : variant.fields)
    field_types.push_back(syntax::tokens_of(*field.ty));

  // Without fields `data` is `()` and nothing would use `'__a`; Rust rejects a struct with an
  // unused lifetime parameter, so it is added just when there is a reference to carry it. The
  // emptiness test has to run before `bindings` is moved into the template below.
  const syntax::Generics local =
      bindings.empty() ? params.generics : bound::with_lifetime_bound(params.generics, "'__a");
  // An item nested in a function cannot use the outer generics, so the wrapper declares them
  // again. `phantom` mentions the enum's type with its arguments, which keeps parameters that no
  // field of this variant uses from being rejected as unused. Unpacking `self.data` through
  // `&self` works because a tuple of shared references is `Copy`. The final call has no semicolon,
  // so its result is the value of the block.
  return Fragment::block(quote(R"(
    struct __AdjacentlyTagged #local_generics #where_clause {
      data: (#(&'__a #field_type,)*),
      phantom: _wexel::__private::PhantomData<#this_type #ty_generics>,
    }
    impl #local_impl_generics _wexel::Serialize for __AdjacentlyTagged #local_ty_generics
    #where_clause {
      fn serialize<__S>(&self, __serializer: __S)
          -> _wexel::__private::Result<__S::Ok, __S::Error>
      where
        __S: _wexel::Serializer,
      {
        #[allow(unused_variables)]
        let (#(#binding,)*) = self.data;
        #inner
      }
    }
    _wexel::__private::ser::serialize_adjacent(__serializer, #name, #tag, #variant, #content,
        &__AdjacentlyTagged {
          data: (#(#binding,)*),
          phantom: _wexel::__private::PhantomData::<#this_type #ty_generics>,
        })
  )",
                               {{"local_generics", syntax::tokens_of(local)},
                                {"where_clause", syntax::where_clause(params.generics)},
                                {"field_type", std::move(field_types)},
                                {"this_type", params.this_type},
                                {"ty_generics", syntax::type_generics(params.generics)},
                                {"local_impl_generics", syntax::impl_generics(local)},
                                {"local_ty_generics", syntax::type_generics(local)},
                                {"binding", std::move(bindings)},
                                {"inner", fragment::Stmts{std::move(inner)}},
                                {"name", name_literal(cattrs)},
                                {"tag", string_lit(tag)},
                                {"variant", variant_name_literal(variant)},
                                {"content", string_lit(content)}}));
}

// Serves untagged enums and also single variants marked `untagged` in a tagged one. Neither the
// variant's name nor its index is passed on.
Fragment serialize_untagged_variant(const Parameters& params, const ast::Variant& variant,
                                    const attr::Container& cattrs) {
  if (const syntax::ExprPath* path = variant.attrs.serialize_with()) {
    return Fragment::expr(
        quote("_wexel::Serialize::serialize(#wrapped, __serializer)",
              {{"wrapped", wrap_serialize_variant_with(params, *path, variant)}}));
  }
  switch (effective_style(variant)) {
    case ast::Style::Unit:
      return Fragment::expr(quote("_wexel::Serializer::serialize_unit(__serializer)"));
    case ast::Style::Newtype: {
      const ast::Field& field = variant.fields.front();
      // The value comes first and the serializer second, the reverse of the externally tagged
      // call, because this calls the value's `Serialize` function and not a method of
      // `Serializer`.
      return Fragment::expr(
          quote("#func(#value, __serializer)",
                {{"func", spanned("_wexel::Serialize::serialize", field_span(field))},
                 {"value", newtype_value(params, field)}}));
    }
    case ast::Style::Tuple:
      return serialize_tuple_variant(TupleVariant::untagged(), params, variant.fields);
    case ast::Style::Struct:
      return serialize_struct_variant(StructVariant::untagged(), params, variant.fields,
                                      cattrs.name().serialize_name());
  }
  fault("untagged variant: style outside ast::Style");
}

}  // namespace wexel::ser
