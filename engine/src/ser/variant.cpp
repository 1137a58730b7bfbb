/*
 * Generates the bodies of tuple and struct enum variants, driven by a context value that says how
 * the variant is tagged. Each body opens a serializer state named `__wexel_state`, runs the field
 * statements on it and closes it with `end`; the opening call, the statements and `end` must all
 * belong to the same framework trait. serialize_struct_variant passes a variant with a flattened
 * field on to serialize_struct_variant_with_flatten, which writes a map in place of a struct. The
 * generated code expects `__serializer` in scope and each field already bound as a reference by
 * the arm's pattern.
 */
#include "ser/variant.h"

#include <utility>

#include "fault.h"
#include "ser/body.h"
#include "support/bound.h"
#include "syntax/print.h"
#include "syntax/quote.h"

namespace wexel::ser {

namespace {

using fragment::Fragment;
using syntax::quote;
using syntax::TokenStream;

// The suffix fixes the literal's type, so index 3 becomes `3u32`.
TokenStream index_lit(uint32_t index) { return {syntax::integer_literal(index, "u32")}; }

}  // namespace

// Kept outside the anonymous namespace because the enum bodies in enum.cpp use it too.
syntax::TokenStream string_lit(const std::string& text) { return {syntax::string_literal(text)}; }

// `name` is the enum's serialize name and `variant` the variant's. Both are strings, so swapping
// them would compile and exchange the two names in the output.
TupleVariant TupleVariant::externally_tagged(std::string name, uint32_t index,
                                             std::string variant) {
  return {Kind::ExternallyTagged, std::move(name), index, std::move(variant)};
}

// Relies on a default-constructed context having the untagged kind; the names and the index are
// not read for it.
TupleVariant TupleVariant::untagged() { return {}; }

// Takes no enum name, unlike the tuple context: serialize_struct_variant receives the struct's
// name as a separate argument, which all of its kinds use. The tag stays empty since this kind
// does not write one.
StructVariant StructVariant::externally_tagged(uint32_t index, std::string variant) {
  return {Kind::ExternallyTagged, index, std::move(variant), {}};
}

// The index 0 is only a filler, as the branches for this kind never read it. The tag comes first
// in the parameters but last in the initializer.
StructVariant StructVariant::internally_tagged(std::string tag, std::string variant) {
  return {Kind::InternallyTagged, 0, std::move(variant), std::move(tag)};
}

StructVariant StructVariant::untagged() { return {}; }

Fragment serialize_tuple_variant(const TupleVariant& context, const Parameters& params,
                                 const std::vector<ast::Field>& fields) {
  // Decides both the trait of the element statements and the opening call further down. The two
  // have to agree, or the statements would call a trait the state does not implement.
  const bool external = context.kind == TupleVariant::Kind::ExternallyTagged;
  std::vector<TokenStream> elements = serialize_tuple_struct_visitor(
      fields, params, /*is_enum=*/true,
      external ? TupleTrait::SerializeTupleVariant : TupleTrait::SerializeTuple);
  // Fields behind a `skip_serializing_if` are counted when the generated code runs. With one plain
  // field, one skipped field and a third tested by `p`, the length is `1usize + if p(__field2) { 0
  // } else { 1 }`.
  TokenStream len =
      length_fold(0, fields, [](size_t i, const ast::Field& field) { return field_binding(i, field); });
  // The state needs `mut` only if some statement borrows it mutably; with all fields skipped,
  // `mut` would draw an unused-mut warning in the user's crate.
  TokenStream mut = mut_if(any_serialized(fields));

  if (external) {
    return Fragment::block(quote(R"(
      let #mut __wexel_state = try!(_wexel::Serializer::serialize_tuple_variant(
          __serializer, #name, #index, #variant, #len));
      #(#element)*
      _wexel::ser::SerializeTupleVariant::end(__wexel_state)
    )",
                                 {{"mut", std::move(mut)},
                                  {"name", string_lit(context.name)},
                                  {"index", index_lit(context.index)},
                                  {"variant", string_lit(context.variant)},
                                  {"len", std::move(len)},
                                  {"element", std::move(elements)}}));
  }
  // The bare tuple, used for untagged variants and for the content of adjacently tagged ones.
  // Nothing of the context is written.
  return Fragment::block(
      quote(R"(
    let #mut __wexel_state = try!(_wexel::Serializer::serialize_tuple(__serializer, #len));
    #(#element)*
    _wexel::ser::SerializeTuple::end(__wexel_state)
  )",
            {{"mut", std::move(mut)}, {"len", std::move(len)}, {"element", std::move(elements)}}));
}

Fragment serialize_struct_variant(const StructVariant& context, const Parameters& params,
                                  const std::vector<ast::Field>& fields, const std::string& name) {
  // One flattened field is enough to change the whole variant to the map form, because the number
  // of entries it adds is not known when the state is opened. The test does not look at skipping,
  // so a flattened field that is skipped has the same effect.
  for (const ast::Field& field : fields) {
    if (field.attrs.flatten())
      return serialize_struct_variant_with_flatten(context, params, fields, name);
  }
  // Internally tagged and untagged variants are both written as plain structs, so they share a
  // trait; only the external kind has a variant state of its own.
  const StructTrait struct_trait = context.kind == StructVariant::Kind::ExternallyTagged
                                       ? StructTrait::SerializeStructVariant
                                       : StructTrait::SerializeStruct;
  std::vector<TokenStream> field_stmts =
      serialize_struct_visitor(fields, params, /*is_enum=*/true, struct_trait);
  // The tag entry of an internally tagged variant counts in the declared length.
  const size_t tag_entries = context.kind == StructVariant::Kind::InternallyTagged ? 1 : 0;
  // The start value covers the tag: two fields that are always serialized give `3usize` when
  // internally tagged and `2usize` otherwise. Predicates test the field by its own name, the one
  // the arm's pattern bound.
  TokenStream len = length_fold(tag_entries, fields, [](size_t, const ast::Field& field) {
    return syntax::tokens_of(field.member);
  });

  switch (context.kind) {
    case StructVariant::Kind::ExternallyTagged:
      return Fragment::block(quote(R"(
        let #mut __wexel_state = try!(_wexel::Serializer::serialize_struct_variant(
            __serializer, #name, #index, #variant, #len,));
        #(#field_stmt)*
        _wexel::ser::SerializeStructVariant::end(__wexel_state)
      )",
                                   {{"mut", mut_if(any_serialized(fields))},
                                    {"name", string_lit(name)},
                                    {"index", index_lit(context.index)},
                                    {"variant", string_lit(context.variant)},
                                    {"len", std::move(len)},
                                    {"field_stmt", std::move(field_stmts)}}));
    case StructVariant::Kind::InternallyTagged:
      // The tag entry is written through the state, which is therefore always mutable.
      return Fragment::block(quote(R"(
        let mut __wexel_state = try!(_wexel::Serializer::serialize_struct(
            __serializer, #name, #len,));
        try!(_wexel::ser::SerializeStruct::serialize_field(
            &mut __wexel_state, #tag, #variant,));
        #(#field_stmt)*
        _wexel::ser::SerializeStruct::end(__wexel_state)
      )",
                                   {{"name", string_lit(name)},
                                    {"len", std::move(len)},
                                    {"tag", string_lit(context.tag)},
                                    {"variant", string_lit(context.variant)},
                                    {"field_stmt", std::move(field_stmts)}}));
    // Also writes the content of an adjacently tagged variant. `name` is then the variant's
    // serialize name, while for an untagged variant it is the enum's.
    case StructVariant::Kind::Untagged:
      return Fragment::block(quote(R"(
        let #mut __wexel_state = try!(_wexel::Serializer::serialize_struct(
            __serializer, #name, #len,));
        #(#field_stmt)*
        _wexel::ser::SerializeStruct::end(__wexel_state)
      )",
                                   {{"mut", mut_if(any_serialized(fields))},
                                    {"name", string_lit(name)},
                                    {"len", std::move(len)},
                                    {"field_stmt", std::move(field_stmts)}}));
  }
  fault("serialize_struct_variant: kind outside StructVariant::Kind");
}

Fragment serialize_struct_variant_with_flatten(const StructVariant& context,
                                               const Parameters& params,
                                               const std::vector<ast::Field>& fields,
                                               const std::string& name) {
  // All kinds use the map trait here, the external one included, since its fields are written by a
  // map inside the wrapper.
  std::vector<TokenStream> field_stmts =
      serialize_struct_visitor(fields, params, /*is_enum=*/true, StructTrait::SerializeMap);
  // Can be empty even here, when the flattened field and all others are skipped. The internally
  // tagged branch does not use it, because writing the tag always needs a mutable state.
  TokenStream mut = mut_if(any_serialized(fields));

  switch (context.kind) {
    // The fields must end up as a map inside a newtype variant, and that call takes one
    // serializable value. A local type holding references to the fields provides it, and the map
    // is written in its `serialize` method.
    case StructVariant::Kind::ExternallyTagged: {
      std::vector<TokenStream> field_types;
      std::vector<TokenStream> members;
      field_types.reserve(fields.size());
      members.reserve(fields.size());
      // Skipped fields are included, so that types and names stay in step: the names serve both as
      // the tuple that fills `data` and as the pattern that unpacks it.
      for (const ast::Field& field : fields) {
        field_types.push_back(syntax::tokens_of(*field.ty));
        members.push_back(syntax::tokens_of(field.member));
      }
      // The lifetime is added without a check for an empty field list, because
      // serialize_struct_variant comes here only after finding a flattened field, so `data` holds
      // at least one reference that uses `'__a`.
      const syntax::Generics local = bound::with_lifetime_bound(params.generics, "'__a");
      // Inside the method `__serializer` is the method's own parameter; the call after the impl
      // uses the enum's serializer. The map is opened with `None` as its length because the
      // flattened entries cannot be counted beforehand. `phantom` keeps generic parameters that no
      // field of this variant mentions from being rejected as unused.
      return Fragment::block(quote(R"(
        struct __EnumFlatten #local_generics #where_clause {
          data: (#(&'__a #field_type,)*),
          phantom: _wexel::__private::PhantomData<#this_type #ty_generics>,
        }
        impl #local_impl_generics _wexel::Serialize for __EnumFlatten #local_ty_generics
        #where_clause {
          fn serialize<__S>(&self, __serializer: __S)
              -> _wexel::__private::Result<__S::Ok, __S::Error>
          where
            __S: _wexel::Serializer,
          {
            #[allow(unused_variables)]
            let (#(#member,)*) = self.data;
            let #mut __wexel_state = try!(_wexel::Serializer::serialize_map(
                __serializer, _wexel::__private::None));
            #(#field_stmt)*
            _wexel::ser::SerializeMap::end(__wexel_state)
          }
        }
        _wexel::Serializer::serialize_newtype_variant(
          __serializer, #name, #index, #variant,
          &__EnumFlatten {
            data: (#(#member,)*),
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
                                    {"member", std::move(members)},
                                    {"mut", std::move(mut)},
                                    {"field_stmt", std::move(field_stmts)},
                                    {"name", string_lit(name)},
                                    {"index", index_lit(context.index)},
                                    {"variant", string_lit(context.variant)}}));
    }
    // The tag is written as an ordinary map entry before any field statement, so it comes ahead of
    // the flattened entries. The enum's name is dropped, as `serialize_map` takes only a length.
    case StructVariant::Kind::InternallyTagged:
      return Fragment::block(quote(R"(
        let mut __wexel_state = try!(_wexel::Serializer::serialize_map(
            __serializer, _wexel::__private::None));
        try!(_wexel::ser::SerializeMap::serialize_entry(&mut __wexel_state, #tag, #variant,));
        #(#field_stmt)*
        _wexel::ser::SerializeMap::end(__wexel_state)
      )",
                                   {{"tag", string_lit(context.tag)},
                                    {"variant", string_lit(context.variant)},
                                    {"field_stmt", std::move(field_stmts)}}));
    // The map is written straight to the given serializer. For an adjacently tagged variant that
    // is the serializer of the content wrapper, so no further wrapper is needed here.
    case StructVariant::Kind::Untagged:
      return Fragment::block(
          quote(R"(
        let #mut __wexel_state = try!(_wexel::Serializer::serialize_map(
            __serializer, _wexel::__private::None));
        #(#field_stmt)*
        _wexel::ser::SerializeMap::end(__wexel_state)
      )",
                {{"mut", std::move(mut)}, {"field_stmt", std::move(field_stmts)}}));
  }
  fault("serialize_struct_variant_with_flatten: kind outside StructVariant::Kind");
}

}  // namespace wexel::ser
