// Structs with named fields and struct variants: read from a map (keys in any order) or a
// sequence (values in field order), with defaults, unknown-field policies, duplicate
// detection, custom field functions and flattened fields.
//
// Flattening changes the strategy for the whole container: the field list is no longer
// closed, so the input is read as a map only, entries with unknown keys are buffered as
// content, and each flattened field is then deserialized from the buffer. A struct that
// flattens and is itself flattened reads the buffer of the struct it is flattened into (the
// runtime's `FlatAccess`), so that one buffer serves every level and the entries nothing took
// are checked once, by the outermost struct.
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
    // The case is named after the field's position in the whole list, not among the entries,
    // because `deserialize_map` walks all fields and names its arms the same way. With `a`, a
    // skipped `b` and `c`, the entries are `field_i(0)` and `field_i(2)`, while the identifier
    // still numbers them 0 and 1 for input by index.
    entries.push_back(
        IdentifierEntry{field.attrs.name().deserialize_name(), field_i(i), field.attrs.aliases()});
  }
  return entries;
}

// Whether the identifier has the `__tag` case for `accepted_tag`: not when a field already
// answers to that name.
bool has_tag_case(const std::vector<IdentifierEntry>& entries, const std::string* accepted_tag) {
  // A null tag means there is nothing extra to accept. Otherwise all accepted names are compared,
  // so a field that has the tag's name as a mere alias also keeps the key, and no second arm for
  // the same text is written.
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
  // The tag is repeated as the only alias since the identifier matches on `aliases`. Being known
  // by name only, it leaves the index numbering of the real fields unchanged. The ident must stay
  // `__tag`, which `deserialize_map` writes out in its arm.
  entries.push_back(IdentifierEntry{*accepted_tag, syntax::Ident{"__tag", false, {}}, {*accepted_tag},
                                    /*by_name_only=*/true});
  return entries;
}

}  // namespace

// The result is indexed by field position and has one item per field. Skipped and flattened fields
// keep an empty stream, so a caller must not splice those items as a type.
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
TokenStream struct_fields(const TokenStream& value_path, const Parameters& params,
                           const std::vector<ast::Field>& fields,
                           const std::vector<TokenStream>& field_types,
                           const attr::Container& cattrs, std::string_view expecting,
                           TokenStream keys, bool from_seq) {
  std::vector<Option<size_t>> slot_of(fields.size());
  std::vector<TokenStream> slot_types;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].attrs.skip_deserializing()) continue;
    slot_of[i] = slot_types.size();
    slot_types.push_back(field_types[i]);
  }
  const std::string length_text = sequence_length_text(cattrs, expecting, slot_types.size());

  std::vector<TokenStream> arm_of_slot;
  TokenStream defaults;
  std::vector<TokenStream> bindings;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!slot_of[i]) continue;
    const ast::Field& field = fields[i];
    const size_t index = *slot_of[i];
    const TokenStream slot = slot_access(index, slot_types.size());
    // In `read`, each slot is one binding of the destructured slots: the arms then name
    // nothing whose type is the whole slot tuple.
    const syntax::Ident binding{"__s" + std::to_string(index), false, syntax::Span{}};
    bindings.push_back(quote("#binding", {{"binding", binding}}));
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
              __source, #binding, #name, #flags, |__wrap| __wrap.value)
        }
      )",
                   {{"wrapper_def", std::move(wrapper.def)},
                    {"wrapper_type", std::move(wrapper.type)},
                    {"field_type", field_types[i]},
                    {"binding", binding},
                    {"name", syntax::string_literal(field.attrs.name().deserialize_name())},
                    {"flags", flag_literal}});
    } else {
      TokenStream call = quote(
          "_wexel::__private::de::read::<_, #field_type>(__source, #binding, #name, #flags)",
          {{"field_type", field_types[i]},
           {"binding", binding},
           {"name", syntax::string_literal(field.attrs.name().deserialize_name())},
           {"flags", flag_literal}});
      read = internals::respan_call(std::move(call), field_type_span(field));
    }
    arm_of_slot.push_back(quote("#index => #read,", {{"index", syntax::integer_literal(index, "u32")},
                                                     {"read", std::move(read)}}));
    if (any_default) {
      quote_into(defaults, R"(
        if _wexel::__private::Option::is_none(&#slot) {
          #slot = _wexel::__private::Some(#missing);
        }
      )",
                 {{"slot", slot}, {"missing", fragment::into_expr(expr_is_missing(field, cattrs))}});
    }
  }

  // `read` destructures the innermost tuple holding the slot and calls the field's read on its
  // binding: no arm names anything whose type is the whole slot tuple, and no arm binds more
  // than 32 slots.
  TokenStream read_body;
  {
    const size_t count = slot_types.size();
    TokenStream chunks;
    for (size_t first = 0; first < count; first += 32) {
      const size_t last = first + 32 < count ? first + 32 : count;
      TokenStream arms;
      for (size_t k = first; k < last; ++k) syntax::extend(arms, std::move(arm_of_slot[k]));
      const std::vector<TokenStream> chunk_bindings(bindings.begin() + first,
                                                    bindings.begin() + last);
      TokenStream body = quote(R"(
        let #pattern = #chunk;
        match __index {
          #arms
          _ => _wexel::__private::Ok(()),
        }
      )",
                               {{"pattern", nested_slots(chunk_bindings)},
                                {"chunk", count <= 32 ? quote("__slots")
                                                      : quote("&mut #path", {{"path", slot_chunk(first, count)}})},
                                {"arms", std::move(arms)}});
      if (count <= 32) {
        read_body = std::move(body);
      } else {
        quote_into(chunks, "#first ..= #last => { #body }",
                   {{"first", syntax::integer_literal(first, "u32")},
                    {"last", syntax::integer_literal(last - 1, "u32")},
                    {"body", std::move(body)}});
      }
    }
    if (count > 32) {
      read_body = quote("match __index { #chunks _ => _wexel::__private::Ok(()), }",
                        {{"chunks", std::move(chunks)}});
    } else if (count == 0) {
      read_body = quote("_wexel::__private::Ok(())");
    }
  }
  const bool assigns_defaults = !defaults.empty();
  TokenStream finish = default_let(cattrs);
  syntax::extend(finish, std::move(defaults));
  syntax::extend(finish, build_from_slots(value_path, params, fields, slot_of, cattrs,
                                          /*named_fields=*/true));
  return quote(R"(
    impl #de_impl_generics _wexel::__private::de::StructFields<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      type Slots = #slots_type;
      const EXPECTING: &'static str = #expecting;
      const LENGTH: &'static str = #length_text;
      const COUNT: u32 = #count;
      const DENIED: _wexel::__private::Option<&'static [&'static str]> = #denied;
      const FORMS: u8 = #forms;
      #[inline]
      fn key(__name: &str) -> _wexel::__private::Option<u32> {
        #keys
      }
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
        #read_body
      }
      #[inline]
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
                            {"slots_type", nested_slots(option_types(slot_types))},
                            // No slots: the empty block is the unit value.
                            {"empty_slots",
                             slot_types.empty()
                                 ? TokenStream{}
                                 : nested_slots(std::vector<TokenStream>(
                                       slot_types.size(), quote("_wexel::__private::None")))},
                            {"read_body", std::move(read_body)},
                            {"expecting", syntax::string_literal(expecting)},
                            {"length_text", syntax::string_literal(length_text)},
                            {"keys", std::move(keys)},
                            {"count", syntax::integer_literal(slot_types.size(), "u32")},
                            {"denied", cattrs.deny_unknown_fields()
                                           ? quote("_wexel::__private::Some(FIELDS)")
                                           : quote("_wexel::__private::None")},
                            // FROM_SEQ 1, FROM_MAP 2.
                            {"forms", syntax::integer_literal(from_seq ? 3 : 2, "u8")},
                            {"slots_param", assigns_defaults ? quote("mut __slots") : quote("__slots")},
                            {"finish", finish}});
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

  if (!has_flatten) {
    // The visitor is the runtime's `StructVisitor`, over the `StructFields` impl generated
    // here for the local `__Visitor` type.
    StructKeys names = struct_keys(fields, accepted_tag);
    TokenStream fields_impl = struct_fields(path, params, fields, field_types, cattrs, expecting,
                                            std::move(names.key_body), /*from_seq=*/!untagged);
    TokenStream visitor = quote("_wexel::__private::de::StructVisitor(#visitor_value)",
                                {{"visitor_value", visitor_value(params)}});
    TokenStream drive_call;
    if (deserializer != nullptr) {
      drive_call = quote("_wexel::Deserializer::deserialize_any(#deserializer, #visitor)",
                         {{"deserializer", *deserializer}, {"visitor", std::move(visitor)}});
    } else if (variant_ident != nullptr) {
      drive_call = quote("_wexel::de::VariantAccess::struct_variant(__variant, FIELDS, #visitor)",
                         {{"visitor", std::move(visitor)}});
    } else {
      drive_call = quote(
          "_wexel::Deserializer::deserialize_struct(__deserializer, #container_name, FIELDS, "
          "#visitor)",
          {{"container_name", container_name(cattrs)}, {"visitor", std::move(visitor)}});
    }
    return Fragment::block(quote(R"(
      #visitor_decl
      #fields_impl
      #fields_const
      #drive_call
    )",
                                 {{"visitor_decl", visitor_decl(params)},
                                  {"fields_impl", std::move(fields_impl)},
                                  {"fields_const", std::move(names.fields_const)},
                                  {"drive_call", std::move(drive_call)}}));
  }

  // With flattened fields the field list is not closed: the struct reads maps only (its
  // buffered entries have no order that a sequence could follow), through its own `__Field`.
  StructVisitorParts parts =
      deserialize_struct_as_map_visitor(path, params, fields, field_types, cattrs, accepted_tag);

  TokenStream visitor = visitor_value(params);
  TokenStream drive_call;
  if (deserializer != nullptr) {
    drive_call = quote("_wexel::Deserializer::deserialize_any(#deserializer, #visitor_value)",
                       {{"deserializer", *deserializer}, {"visitor_value", std::move(visitor)}});
  } else if (variant_ident != nullptr) {
    drive_call = quote("_wexel::de::VariantAccess::newtype_variant_seed(__variant, #visitor_value)",
                       {{"visitor_value", std::move(visitor)}});
  } else {
    drive_call = quote("_wexel::Deserializer::deserialize_map(__deserializer, #visitor_value)",
                       {{"visitor_value", std::move(visitor)}});
  }

  // The map is read by the flattened-fields hook, the one body both for the struct's own input
  // (its unknown entries kept for its flattened fields) and for the entries of a struct it is
  // flattened into (its own fields taken from them).
  TokenStream map_method = quote(R"(
      #[inline]
      fn visit_map<__A>(self, __map: __A) -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::de::MapAccess<#de_lifetime>,
      {
        _wexel::de::Visitor::wexel_private_visit_flattened(
            self, _wexel::__private::de::FlatCollect::new(__map))
      }
      fn wexel_private_visit_flattened<__A>(self, mut __map: __A)
          -> _wexel::__private::Result<Self::Value, __A::Error>
      where
        __A: _wexel::__private::de::FlatAccess<#de_lifetime>,
      {
        #map_body
      }
    )",
                       {{"de_lifetime", params.de_lifetime},
                        {"map_body", fragment::into_stmts(std::move(parts.map_body))}});

  TokenStream seed_impl;
  if (variant_ident != nullptr) {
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

  return Fragment::block(quote(R"(
    #identifier_code
    #visitor_decl
    impl #de_impl_generics _wexel::de::Visitor<#de_lifetime> for __Visitor #de_ty_generics #where_clause {
      type Value = #this_type #ty_generics;
      #expecting_method
      #map_method
    }
    #seed_impl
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
                                {"map_method", std::move(map_method)},
                                {"seed_impl", std::move(seed_impl)},
                                {"drive_call", std::move(drive_call)}}));
}

StructKeys struct_keys(const std::vector<ast::Field>& fields, const std::string* accepted_tag) {
  std::vector<IdentifierEntry> entries =
      with_accepted_tag(field_entries(fields, /*skip_flattened=*/false), accepted_tag);
  std::vector<TokenStream> names;
  names.reserve(entries.size());
  // The arms of `key`: every accepted name with the index of its field (the lookup keeps the
  // first declared where two fields answer to one name).
  std::vector<NameArm> keys;
  uint32_t index = 0;
  for (const IdentifierEntry& entry : entries) {
    if (!entry.by_name_only) names.push_back({syntax::string_literal(entry.name)});
    const TokenStream field_index =
        entry.by_name_only ? quote("_wexel::__private::de::IGNORED_KEY")
                           : TokenStream{syntax::integer_literal(index, "u32")};
    for (const std::string& name : entry.aliases) keys.push_back(NameArm{name, field_index});
    if (!entry.by_name_only) ++index;
  }
  return StructKeys{
      quote("const FIELDS: &'static [&'static str] = &[#(#name),*];", {{"name", std::move(names)}}),
      name_lookup(std::move(keys))};
}

StructVisitorParts deserialize_struct_as_map_visitor(const TokenStream& value_path,
                                                     const Parameters& params,
                                                     const std::vector<ast::Field>& fields,
                                                     const std::vector<TokenStream>& field_types,
                                                     const attr::Container& cattrs,
                                                     const std::string* accepted_tag) {
  return StructVisitorParts{
      deserialize_generated_identifier(
          with_accepted_tag(field_entries(fields, /*skip_flattened=*/true), accepted_tag)),
      deserialize_map(value_path, params, fields, field_types, cattrs, accepted_tag)};
}

Fragment deserialize_map(const TokenStream& value_path, const Parameters& params,
                         const std::vector<ast::Field>& fields,
                         const std::vector<TokenStream>& field_types, const attr::Container& cattrs,
                         const std::string* accepted_tag) {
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
  // The slots' types: a flattened field has none.
  std::vector<TokenStream> slot_types;
  slot_types.reserve(slot_count);
  for (size_t i = 0; i < fields.size(); ++i)
    if (slot_of[i]) slot_types.push_back(field_types[i]);
  auto slot_of_field = [&](size_t i) { return slot_access(*slot_of[i], slot_count); };

  // `__map` is a `FlatAccess`: the struct's own input, or the entries of the struct it is
  // flattened into.
  TokenStream out;
  declare_slots(out, slot_types);

  // Keys, values into their slots: the key is a case of the struct's own `__Field`, which
  // also carries the unknown keys buffered for the flattened fields.
  TokenStream key_arms;
  for (size_t i = 0; i < fields.size(); ++i) {
    const ast::Field& field = fields[i];
    if (!is_plain(field)) continue;
    const TokenStream entry = quote("__Field::#entry", {{"entry", field_i(i)}});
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
                  {"slot", slot_of_field(i)},
                  {"key_name", key_name},
                  {"wrapper_def", std::move(wrapper.def)},
                  {"wrapper_type", std::move(wrapper.type)}});
      continue;
    }
    quote_into(key_arms, "#entry => try!(#read),",
               {{"entry", entry},
                {"read", read_call(field, field_types[i],
                                   quote("_wexel::__private::de::MapValue(&mut __map)"),
                                   slot_of_field(i), /*flags=*/3)}});
  }
  if (tag_case) {
    quote_into(key_arms, R"(
      __Field::__tag => {
        let _ = try!(_wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(&mut __map));
      }
    )");
  }
  quote_into(key_arms, R"(
    __Field::__other(__name) => {
      try!(_wexel::__private::de::FlatAccess::other(&mut __map, __name));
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

  // Absent fields resolved slot by slot, each by a statement of its own: see `build_from_slots`.
  syntax::extend(out, default_let(cattrs));
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!slot_of[i]) continue;
    const ast::Field& field = fields[i];
    const TokenStream slot = slot_of_field(i);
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
          _wexel::__private::de::FlatAccess::flattened(&mut __map)));
    )",
               {{"slot", field_i(i)}, {"field_type", *field.ty}, {"func", std::move(func)}});
  }
  // The entries nothing took are refused by the outermost struct when it or any struct
  // flattened into it denies unknown fields; a flattened struct only says that it denies.
  quote_into(out, "try!(_wexel::__private::de::FlatAccess::finish(__map, #deny));",
             {{"deny", syntax::make_ident(cattrs.deny_unknown_fields() ? "true" : "false")}});
  syntax::extend(out, build_from_slots(value_path, params, fields, slot_of, cattrs,
                                       /*named_fields=*/true));
  return Fragment::block(std::move(out));
}

}  // namespace wexel::de
