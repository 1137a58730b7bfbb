// Structs with named fields and struct variants: read from a map (keys in any order) or a
// sequence (values in field order), with defaults, unknown-field policies, duplicate
// detection, custom field functions and flattened fields.
//
// Flattening changes the strategy for the whole container: the field list is no longer
// closed, so the input is read as a map only, entries with unknown keys are buffered as
// content, and each flattened field is then deserialized from the buffer.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "de/identifier.h"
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

// The identifier entries of the fields read by name: every field not skipped, and with
// `skip_flattened` not flattened either.
std::vector<IdentifierEntry> field_entries(const std::vector<ast::Field>& fields,
                                           bool skip_flattened) {
  std::vector<IdentifierEntry> entries;
  entries.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (field.attrs.skip_deserializing() || (skip_flattened && field.attrs.flatten())) continue;
    entries.push_back(
        IdentifierEntry{field.attrs.name().deserialize_name(), field_i(i), field.attrs.aliases()});
  }
  return entries;
}

// Whether the identifier has the `__tag` case for `accepted_tag`: not when a field already
// answers to that name.
bool has_tag_case(const std::vector<IdentifierEntry>& entries, const std::string* accepted_tag) {
  if (accepted_tag == nullptr) return false;
  for (const IdentifierEntry& entry : entries) {
    for (const std::string& name : entry.aliases)
      if (name == *accepted_tag) return false;
  }
  return true;
}

// The identifier's entries with the `__tag` case, known by name only, appended when it has one.
std::vector<IdentifierEntry> with_accepted_tag(std::vector<IdentifierEntry> entries,
                                               const std::string* accepted_tag) {
  if (!has_tag_case(entries, accepted_tag)) return entries;
  entries.push_back(IdentifierEntry{*accepted_tag, syntax::Ident{"__tag", false, {}}, {*accepted_tag},
                                    /*by_name_only=*/true});
  return entries;
}

}  // namespace

std::vector<TokenStream> printed_field_types(const std::vector<ast::Field>& fields) {
  std::vector<TokenStream> types(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (!field.attrs.skip_deserializing() && !field.attrs.flatten())
      types[i] = syntax::tokens_of(*field.ty);
  }
  return types;
}

namespace {

// How each field of a struct without flattened fields is read and how its value is built: the
// `StructFields` impl of its visitor, the runtime's loops doing the rest.
struct StructFields {
  TokenStream impl;
  syntax::TokenTree count;        // fields read, `3u32`
  syntax::TokenTree length_text;  // "struct S with 3 elements"
};

StructFields struct_fields(const TokenStream& value_path, const Parameters& params,
                           const std::vector<ast::Field>& fields,
                           const std::vector<TokenStream>& field_types,
                           const attr::Container& cattrs, std::string_view expecting) {
  std::vector<Option<size_t>> slot_of(fields.size());
  std::vector<TokenStream> slot_types;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].attrs.skip_deserializing()) continue;
    slot_of[i] = slot_types.size();
    slot_types.push_back(field_types[i]);
  }
  std::string length_text;
  if (cattrs.expecting()) {
    length_text = *cattrs.expecting();
  } else if (slot_types.size() == 1) {
    length_text = std::string(expecting) + " with 1 element";
  } else {
    length_text = std::string(expecting) + " with " + std::to_string(slot_types.size()) + " elements";
  }

  TokenStream arms;
  TokenStream defaults;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!slot_of[i]) continue;
    const ast::Field& field = fields[i];
    const size_t index = *slot_of[i];
    const TokenStream slot = slot_access(index);
    const bool field_default = !field.attrs.default_().is_none();
    const bool any_default = field_default || !cattrs.default_().is_none();
    const bool with = field.attrs.deserialize_with() != nullptr;
    // REQUIRED 1: a sequence ending before the field is an error; ABSENT_READ 2: a field left
    // out is read as absent; ABSENT_ERROR 4: a field left out is "missing field".
    const unsigned flags =
        (field_default ? 0 : 1) | (any_default ? 0 : (with ? 4 : 2));
    const TokenStream flag_literal{syntax::integer_literal(flags, "u8")};
    TokenStream read;
    if (const syntax::ExprPath* path = field.attrs.deserialize_with()) {
      Wrapper wrapper = wrap_deserialize_field_with(params, *field.ty, *path);
      read = quote(R"(
        {
          #wrapper_def
          _wexel::__private::de::read_with::<_, #wrapper_type, #field_type>(
              __source, &mut #slot, #name, #flags, |__wrap| __wrap.value)
        }
      )",
                   {{"wrapper_def", std::move(wrapper.def)},
                    {"wrapper_type", std::move(wrapper.type)},
                    {"field_type", field_types[i]},
                    {"slot", slot},
                    {"name", syntax::string_literal(field.attrs.name().deserialize_name())},
                    {"flags", flag_literal}});
    } else {
      TokenStream call = quote(
          "_wexel::__private::de::read::<_, #field_type>(__source, &mut #slot, #name, #flags)",
          {{"field_type", field_types[i]},
           {"slot", slot},
           {"name", syntax::string_literal(field.attrs.name().deserialize_name())},
           {"flags", flag_literal}});
      read = internals::respan_call(std::move(call), field_type_span(field));
    }
    quote_into(arms, "#index => #read,",
               {{"index", syntax::integer_literal(index, "u32")}, {"read", std::move(read)}});
    if (any_default) {
      quote_into(defaults, R"(
        if _wexel::__private::Option::is_none(&#slot) {
          #slot = _wexel::__private::Some(#missing);
        }
      )",
                 {{"slot", slot}, {"missing", fragment::into_expr(expr_is_missing(field, cattrs))}});
    }
  }

  const bool assigns_defaults = !defaults.empty();
  TokenStream finish = default_let(cattrs);
  syntax::extend(finish, std::move(defaults));
  syntax::extend(finish, build_from_slots(value_path, params, fields, slot_of, cattrs,
                                          /*named_fields=*/true));
  TokenStream impl = quote(R"(
    impl #de_impl_generics _wexel::__private::de::StructFields<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      type Slots = (#(_wexel::__private::Option<#slot_type>,)*);
      #[inline]
      fn empty() -> Self::Slots {
        #empty_slots
      }
      #[inline]
      fn read<__S>(__slots: &mut Self::Slots, __index: u32, __source: __S)
          -> _wexel::__private::Result<(), __S::Error>
      where
        __S: _wexel::__private::de::FieldSource<#de_lifetime>,
      {
        match __index {
          #arms
          _ => _wexel::__private::Ok(()),
        }
      }
      fn finish<__E>(#slots_param: Self::Slots) -> _wexel::__private::Result<Self::Value, __E>
      where
        __E: _wexel::de::Error,
      {
        #finish
      }
    }
  )",
                           {{"de_impl_generics", params.de_impl_generics},
                            {"de_lifetime", params.de_lifetime},
                            {"de_ty_generics", params.de_ty_generics},
                            {"where_clause", params.where_clause},
                            {"this_type", params.this_type},
                            {"ty_generics", params.ty_generics},
                            {"slot_type", slot_types},
                            // No slots: the empty block is the unit value.
                            {"empty_slots",
                             slot_types.empty()
                                 ? TokenStream{}
                                 : quote("(#(#none,)*)",
                                         {{"none", std::vector<TokenStream>(
                                                       slot_types.size(),
                                                       quote("_wexel::__private::None"))}})},
                            {"arms", std::move(arms)},
                            {"slots_param", assigns_defaults ? quote("mut __slots") : quote("__slots")},
                            {"finish", finish}});
  return StructFields{std::move(impl), syntax::integer_literal(slot_types.size(), "u32"),
                      syntax::string_literal(length_text)};
}

}  // namespace

Fragment deserialize_struct(const syntax::Ident* variant_ident, const Parameters& params,
                            const std::vector<ast::Field>& fields, const attr::Container& cattrs,
                            const TokenStream* deserializer, bool untagged) {
  const bool has_flatten = cattrs.has_flatten();
  std::string expecting;
  if (cattrs.expecting()) {
    expecting = *cattrs.expecting();
  } else if (variant_ident != nullptr) {
    expecting = "struct variant " + params.type_name() + "::" + ident_text(*variant_ident);
  } else {
    expecting = "struct " + params.type_name();
  }
  const TokenStream path = value_path(params, variant_ident);

  // A struct declared `tag = "..."` writes its tag as one more entry; denying unknown fields
  // must still accept that key. Its value is not checked, as without `deny_unknown_fields`,
  // where the key is ignored like any other unknown one.
  const std::string* accepted_tag = nullptr;
  if (variant_ident == nullptr && cattrs.deny_unknown_fields() &&
      cattrs.tag().kind == attr::TagType::Kind::Internal)
    accepted_tag = &cattrs.tag().tag;
  const std::vector<TokenStream> field_types = printed_field_types(fields);
  StructVisitorParts parts = has_flatten
                                 ? deserialize_struct_as_map_visitor(
                                       path, params, fields, field_types, cattrs, accepted_tag)
                                 : deserialize_struct_as_struct_visitor(
                                       path, params, fields, field_types, cattrs, accepted_tag);

  TokenStream visitor = visitor_value(params);
  TokenStream drive_call;
  if (deserializer != nullptr) {
    drive_call = quote("_wexel::Deserializer::deserialize_any(#deserializer, #visitor_value)",
                       {{"deserializer", *deserializer}, {"visitor_value", std::move(visitor)}});
  } else if (variant_ident != nullptr && has_flatten) {
    drive_call = quote("_wexel::de::VariantAccess::newtype_variant_seed(__variant, #visitor_value)",
                       {{"visitor_value", std::move(visitor)}});
  } else if (variant_ident != nullptr) {
    drive_call =
        quote("_wexel::de::VariantAccess::struct_variant(__variant, FIELDS, #visitor_value)",
              {{"visitor_value", std::move(visitor)}});
  } else if (has_flatten) {
    drive_call = quote("_wexel::Deserializer::deserialize_map(__deserializer, #visitor_value)",
                       {{"visitor_value", std::move(visitor)}});
  } else {
    drive_call = quote(
        "_wexel::Deserializer::deserialize_struct(__deserializer, #container_name, FIELDS, "
        "#visitor_value)",
        {{"container_name", container_name(cattrs)}, {"visitor_value", std::move(visitor)}});
  }

  // A flattened container is read from maps only: its buffered entries have no order that a
  // sequence could follow. An untagged variant is tried on content whose shape decides.
  TokenStream seq_method;
  TokenStream map_method;
  TokenStream fields_impl;
  if (!has_flatten) {
    StructFields generated = struct_fields(path, params, fields, field_types, cattrs, expecting);
    fields_impl = std::move(generated.impl);
    if (!untagged) {
      seq_method = quote(R"(
        #[inline]
        fn visit_seq<__A>(self, __seq: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
        where
          __A: _wexel::de::SeqAccess<#de_lifetime>,
        {
          _wexel::__private::de::visit_struct_seq::<Self, __A>(__seq, #count, #length_text)
        }
      )",
                         {{"de_lifetime", params.de_lifetime},
                          {"count", generated.count},
                          {"length_text", generated.length_text}});
    }
    map_method = quote(R"(
      #[inline]
      fn visit_map<__A>(self, __map: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::MapAccess<#de_lifetime>,
      {
        _wexel::__private::de::visit_struct_map::<Self, __A>(__map, __KEYS, #count, #denied)
      }
    )",
                       {{"de_lifetime", params.de_lifetime},
                        {"count", generated.count},
                        {"denied", cattrs.deny_unknown_fields()
                                       ? quote("_wexel::__private::Some(FIELDS)")
                                       : quote("_wexel::__private::None")}});
  } else {
    map_method = quote(R"(
      #[inline]
      fn visit_map<__A>(self, mut __map: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::MapAccess<#de_lifetime>,
      {
        #map_body
      }
    )",
                       {{"de_lifetime", params.de_lifetime},
                        {"map_body", fragment::into_stmts(std::move(parts.map_body))}});
  }

  TokenStream seed_impl;
  if (variant_ident != nullptr && has_flatten) {
    seed_impl = quote(R"(
      impl #de_impl_generics _wexel::de::DeserializeSeed<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
        type Value = #this_type #ty_generics;
        fn deserialize<__D>(self, __deserializer: __D) -> _wexel::__private::Result<Self::Value, __D::Error>
        where
          __D: _wexel::Deserializer<#de_lifetime>,
        {
          _wexel::Deserializer::deserialize_map(__deserializer, self)
        }
      }
    )",
                      {{"de_impl_generics", params.de_impl_generics},
                       {"de_lifetime", params.de_lifetime},
                       {"de_ty_generics", params.de_ty_generics},
                       {"where_clause", params.where_clause},
                       {"this_type", params.this_type},
                       {"ty_generics", params.ty_generics}});
  }

  TokenStream fields_const;
  if (parts.fields_const) fields_const = std::move(parts.fields_const->tokens);
  return Fragment::block(quote(R"(
    #identifier_code
    #visitor_decl
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #expecting_method
      #seq_method
      #map_method
    }
    #fields_impl
    #seed_impl
    #fields_const
    #drive_call
  )",
                               {{"identifier_code", fragment::into_stmts(std::move(parts.identifier_code))},
                                {"visitor_decl", visitor_decl(params)},
                                {"de_impl_generics", params.de_impl_generics},
                                {"de_lifetime", params.de_lifetime},
                                {"de_ty_generics", params.de_ty_generics},
                                {"where_clause", params.where_clause},
                                {"this_type", params.this_type},
                                {"ty_generics", params.ty_generics},
                                {"expecting_method", expecting_method(expecting)},
                                {"seq_method", std::move(seq_method)},
                                {"map_method", std::move(map_method)},
                                {"fields_impl", std::move(fields_impl)},
                                {"seed_impl", std::move(seed_impl)},
                                {"fields_const", std::move(fields_const)},
                                {"drive_call", std::move(drive_call)}}));
}

StructVisitorParts deserialize_struct_as_struct_visitor(const TokenStream& value_path,
                                                        const Parameters& params,
                                                        const std::vector<ast::Field>& fields,
                                                        const std::vector<TokenStream>& field_types,
                                                        const attr::Container& cattrs,
                                                        const std::string* accepted_tag) {
  std::vector<IdentifierEntry> entries =
      with_accepted_tag(field_entries(fields, /*skip_flattened=*/false), accepted_tag);
  std::vector<TokenStream> names;
  names.reserve(entries.size());
  // Every accepted name with the index of its field, each name once: where two fields answer
  // to the same name, the first takes it, as the first of two match arms would.
  std::vector<std::pair<std::string_view, size_t>> spellings;
  for (const IdentifierEntry& entry : entries)
    for (const std::string& name : entry.aliases) spellings.emplace_back(name, spellings.size());
  std::vector<bool> repeated(spellings.size());
  std::sort(spellings.begin(), spellings.end());
  for (size_t i = 1; i < spellings.size(); ++i)
    if (spellings[i].first == spellings[i - 1].first) repeated[spellings[i].second] = true;
  std::vector<TokenStream> keys;
  keys.reserve(spellings.size());
  uint32_t index = 0;
  size_t spelling = 0;
  for (const IdentifierEntry& entry : entries) {
    if (!entry.by_name_only) names.push_back({syntax::string_literal(entry.name)});
    const TokenStream field_index =
        entry.by_name_only ? quote("_wexel::__private::de::IGNORED_KEY")
                           : TokenStream{syntax::integer_literal(index, "u32")};
    for (const std::string& name : entry.aliases) {
      if (repeated[spelling++]) continue;
      keys.push_back(quote("(#name, #index)",
                           {{"name", syntax::string_literal(name)}, {"index", field_index}}));
    }
    if (!entry.by_name_only) ++index;
  }
  Fragment fields_const = Fragment::block(quote(R"(
    const FIELDS: &'static [&'static str] = &[#(#name),*];
    const __KEYS: &'static [(&'static str, u32)] = &[#(#key),*];
  )",
                                                {{"name", std::move(names)}, {"key", std::move(keys)}}));
  return StructVisitorParts{
      Fragment::block({}), std::move(fields_const),
      deserialize_map(value_path, params, fields, field_types, cattrs, accepted_tag)};
}

StructVisitorParts deserialize_struct_as_map_visitor(const TokenStream& value_path,
                                                     const Parameters& params,
                                                     const std::vector<ast::Field>& fields,
                                                     const std::vector<TokenStream>& field_types,
                                                     const attr::Container& cattrs,
                                                     const std::string* accepted_tag) {
  return StructVisitorParts{
      deserialize_generated_identifier(
          with_accepted_tag(field_entries(fields, /*skip_flattened=*/true), accepted_tag), cattrs,
          /*variant_names=*/false, std::nullopt),
      std::nullopt, deserialize_map(value_path, params, fields, field_types, cattrs, accepted_tag)};
}

Fragment deserialize_map(const TokenStream& value_path, const Parameters& params,
                         const std::vector<ast::Field>& fields,
                         const std::vector<TokenStream>& field_types, const attr::Container& cattrs,
                         const std::string* accepted_tag) {
  const bool has_flatten = cattrs.has_flatten();
  const bool tag_case = accepted_tag != nullptr &&
                        has_tag_case(field_entries(fields, /*skip_flattened=*/true), accepted_tag);
  auto is_plain = [](const ast::Field& field) {
    return !field.attrs.skip_deserializing() && !field.attrs.flatten();
  };

  // The values read go to one tuple of `Option` slots, `__slots`, from which the value is built
  // at the end.
  std::vector<Option<size_t>> slot_of(fields.size());
  size_t slot_count = 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (is_plain(fields[i])) slot_of[i] = slot_count++;
  // The slots' types: the printed field types themselves when every field has a slot.
  std::vector<TokenStream> some_types;
  if (slot_count != fields.size()) {
    some_types.reserve(slot_count);
    for (size_t i = 0; i < fields.size(); ++i)
      if (slot_of[i]) some_types.push_back(field_types[i]);
  }
  const std::vector<TokenStream>& slot_types =
      slot_count == fields.size() ? field_types : some_types;
  auto slot_access = [&](std::string_view tuple, size_t i) {
    return quote("#tuple.#index", {{"tuple", syntax::make_ident(tuple)},
                                   {"index", syntax::unsuffixed_integer_literal(*slot_of[i])}});
  };

  TokenStream out;
  declare_slots(out, slot_types);
  if (has_flatten) {
    quote_into(out, R"(
      let mut __collect = _wexel::__private::Vec::<_wexel::__private::Option<(
          _wexel::__private::de::Content, _wexel::__private::de::Content)>>::new();
    )");
  }

  // Keys, values into their slots. Without flattening the key is the index the field seed
  // found in `__KEYS`; with it, a case of the struct's own `__Field`, which also carries the
  // unknown keys buffered for the flattened fields.
  const bool keyed_by_index = !has_flatten;
  TokenStream key_arms;
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (!is_plain(field)) continue;
    const TokenStream entry =
        keyed_by_index
            ? quote("_wexel::__private::Some(#index)",
                    {{"index", syntax::integer_literal(*slot_of[i], "u32")}})
            : quote("__Field::#entry", {{"entry", field_i(i)}});
    const syntax::TokenTree key_name =
        syntax::string_literal(field.attrs.name().deserialize_name());
    if (const syntax::ExprPath* path = field.attrs.deserialize_with()) {
      Wrapper wrapper = wrap_deserialize_field_with(params, *field.ty, *path);
      quote_into(key_arms, R"(
        #entry => {
          if _wexel::__private::Option::is_some(&#slot) {
            return _wexel::__private::Err(<__A::Error as _wexel::de::Error>::duplicate_field(#key_name));
          }
          #wrapper_def
          #slot = _wexel::__private::Some(
            match _wexel::de::MapAccess::next_value::<#wrapper_type>(&mut __map) {
              _wexel::__private::Ok(__wrapper) => __wrapper.value,
              _wexel::__private::Err(__err) => {
                return _wexel::__private::Err(__err);
              }
            });
        }
      )",
                 {{"entry", entry},
                  {"slot", slot_access("__slots", i)},
                  {"key_name", key_name},
                  {"wrapper_def", std::move(wrapper.def)},
                  {"wrapper_type", std::move(wrapper.type)}});
      continue;
    }
    quote_into(key_arms, "#entry => try!(#read),",
               {{"entry", entry},
                {"read", read_call(field, field_types[i],
                                   quote("_wexel::__private::de::MapValue(&mut __map)"),
                                   slot_access("__slots", i), /*flags=*/3)}});
  }
  if (keyed_by_index) {
    // Unknown keys, and the accepted tag, are `None`; with `deny_unknown_fields` the seed
    // refuses unknown keys itself.
    quote_into(key_arms, R"(
      _ => {
        let _ = try!(_wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(&mut __map));
      }
    )");
    quote_into(out, R"(
      let mut __hint = 0usize;
      while let _wexel::__private::Some(__key) = try!(_wexel::de::MapAccess::next_key_seed(
          &mut __map, #seed)) {
        match __key {
          #key_arms
        }
      }
    )",
               {{"seed", cattrs.deny_unknown_fields()
                             ? quote("_wexel::__private::de::FieldSeed::denying(__KEYS, #count, &mut __hint, FIELDS)",
                                     {{"count", syntax::integer_literal(slot_count, "u32")}})
                             : quote("_wexel::__private::de::FieldSeed::new(__KEYS, #count, &mut __hint)",
                                     {{"count", syntax::integer_literal(slot_count, "u32")}})},
                {"key_arms", std::move(key_arms)}});
  } else {
    if (tag_case) {
      quote_into(key_arms, R"(
        __Field::__tag => {
          let _ = try!(_wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(&mut __map));
        }
      )");
    }
    quote_into(key_arms, R"(
      __Field::__other(__name) => {
        __collect.push(_wexel::__private::Some((
            __name,
            try!(_wexel::de::MapAccess::next_value(&mut __map)))));
      }
    )");
    quote_into(out, R"(
      while let _wexel::__private::Some(__key) =
          try!(_wexel::de::MapAccess::next_key::<__Field>(&mut __map)) {
        match __key {
          #key_arms
        }
      }
    )",
               {{"key_arms", std::move(key_arms)}});
  }

  // Absent fields resolved slot by slot, each by a statement of its own: see `build_from_slots`.
  syntax::extend(out, default_let(cattrs));
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!slot_of[i]) continue;
    const ast::Field& field = fields[i];
    const TokenStream slot = slot_access("__slots", i);
    if (field.attrs.default_().is_none() && cattrs.default_().is_none() &&
        field.attrs.deserialize_with() != nullptr) {
      quote_into(out, R"(
        if _wexel::__private::Option::is_none(&#slot) {
          return _wexel::__private::Err(<__A::Error as _wexel::de::Error>::missing_field(#name));
        }
      )",
                 {{"slot", slot},
                  {"name", syntax::string_literal(field.attrs.name().deserialize_name())}});
    } else if (field.attrs.default_().is_none() && cattrs.default_().is_none()) {
      // Read as absent through the same call as the map's values: a field type that cannot be
      // deserialized is one error at the field, not one per call.
      quote_into(out, "try!(#read);",
                 {{"read", read_call(field, field_types[i],
                                     quote("_wexel::__private::de::Missing::<__A::Error>("
                                           "_wexel::__private::PhantomData)"),
                                     slot, /*flags=*/3)}});
    } else {
      quote_into(out, R"(
        if _wexel::__private::Option::is_none(&#slot) {
          #slot = _wexel::__private::Some(#missing);
        }
      )",
                 {{"slot", slot},
                  {"missing", fragment::into_expr(expr_is_missing(field, cattrs))}});
    }
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (field.attrs.skip_deserializing() || !field.attrs.flatten()) continue;
    TokenStream func = field.attrs.deserialize_with() != nullptr
                           ? syntax::tokens_of(*field.attrs.deserialize_with())
                           : spanned("_wexel::de::Deserialize::deserialize", field_span(field));
    quote_into(out, R"(
      let #slot: #field_type = try!(#func(
          _wexel::__private::de::FlatMapDeserializer(&mut __collect, _wexel::__private::PhantomData)));
    )",
               {{"slot", field_i(i)}, {"field_type", *field.ty}, {"func", std::move(func)}});
  }
  if (has_flatten && cattrs.deny_unknown_fields()) {
    quote_into(out, R"(
      if let _wexel::__private::Some(_wexel::__private::Some((__key, _))) =
          __collect.into_iter().filter(_wexel::__private::Option::is_some).next()
      {
        if let _wexel::__private::Some(__key) = __key.as_str() {
          return _wexel::__private::Err(
              _wexel::de::Error::custom(format_args!(#unknown_key_text, &__key)));
        } else {
          return _wexel::__private::Err(
              _wexel::de::Error::custom(format_args!(#non_text_key_text)));
        }
      }
    )",
               {{"unknown_key_text", syntax::string_literal("unknown field `{}`")},
                {"non_text_key_text", syntax::string_literal("unexpected map key")}});
  }
  syntax::extend(out, build_from_slots(value_path, params, fields, slot_of, cattrs,
                                       /*named_fields=*/true));
  return Fragment::block(std::move(out));
}

}  // namespace wexel::de
