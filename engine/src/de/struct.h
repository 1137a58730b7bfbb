// Deserialize bodies of structs and of the tuple and struct variants of enums, and the pieces
// every sequence- or map-based visitor shares: the visitor type skeleton, the expecting
// method, the naming of per-field locals and the expression for a missing field.
//
// Every generated visitor is a local `__Visitor` type carrying the container's generics plus
// `'de`, so the value it builds can borrow from the input. Nothing here records errors: the
// generated code reports missing, duplicate, unknown and mistyped input at run time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "de.h"
#include "internals/ast.h"
#include "option.h"
#include "support/fragment.h"
#include "syntax/token.h"

namespace wexel::de {

// The local that holds field (or variant) `i` and the matching case of `__Field`:
// `__field0`, `__field1`, ...
syntax::Ident field_i(size_t i);

// The span generated calls about one field carry, so that the compiler reports a missing
// implementation at that field.
syntax::Span field_span(const ast::Field& field);

// A value for a field absent from the input, or an early return with the framework's
// "missing field" error. Its last form names `__A::Error`: only for visiting methods whose
// access type parameter is `__A`.
fragment::Fragment expr_is_missing(const ast::Field& field, const attr::Container& cattrs);
// `Default::default()` for a field declared `default` (or skipped), the whole call at the
// word `default` (at the field for `skip`).
syntax::TokenStream field_default_call(const ast::Field& field);
// The value of a field declared `default` or `default = "..."` (or skipped): the call above,
// or the function's result bound to the field's type, the call at the attribute's literal.
syntax::TokenStream field_default_value(const ast::Field& field);

// The visitor shapes: `struct __Visitor ...` with its two phantom fields, the value
// constructing it, and `fn expecting` writing `expecting`.
syntax::TokenStream visitor_decl(const Parameters& params);
syntax::TokenStream visitor_value(const Parameters& params);
syntax::TokenStream expecting_method(std::string_view expecting);

// The path values are built through: the local type when getters are involved (it converts
// into the remote type with `Into`), else `this_value`; `#path::#variant` for a variant.
syntax::TokenStream value_path(const Parameters& params, const syntax::Ident* variant_ident);

// An identifier as written, `r#` included, for expecting texts.
std::string ident_text(const syntax::Ident& ident);

// The container's deserialize name as a string literal.
syntax::TokenTree container_name(const attr::Container& cattrs);

// The tokens of `tokens` (a template without holes) all carrying `span`.
syntax::TokenStream spanned(std::string_view tokens, syntax::Span span);
// Every field is skipped when deserializing.
bool all_skipped(const std::vector<ast::Field>& fields);
// `let __default: Self::Value = ...;` when the container has a default, else nothing.
syntax::TokenStream default_let(const attr::Container& cattrs);

// `_wexel::__private::de::read::<_, Type>(source, &mut slot, "name", flags)`, the call through which every
// field of a struct visitor is read (a map value, a sequence element, or as absent), spanned at
// the field's type: a field type that cannot be deserialized is reported there, once.
syntax::TokenStream read_call(const ast::Field& field, const syntax::TokenStream& field_type,
                              syntax::TokenStream source, syntax::TokenStream slot,
                              unsigned flags);
// The span of the first token of the field's type.
syntax::Span field_type_span(const ast::Field& field);

// The slots values are read into before the value is built, one `Option` per field read,
// nested in tuples of at most 32 elements: the compiler walks the receiver type of every slot
// access, which over one flat tuple makes its checks grow with the square of the field count.
// `nested_slots` nests one token stream per slot the same way (the slots' type, their empty
// value, the pattern taking their values); `slot_access` is slot `index` of `count`
// (`__slots.0`, or `__slots.1.4` past 32); `option_types` wraps each type in `Option`.
// `declare_slots` writes `let mut __slots: ... = ...;` (nothing without slots).
syntax::TokenStream nested_slots(const std::vector<syntax::TokenStream>& leaves);
syntax::TokenStream slot_access(size_t index, size_t count);
// The innermost tuple holding slot `index` of `count`: `__slots` itself up to 32 slots, else a
// path such as `__slots.1`; `index_in_chunk`, when given, receives the slot's place in it. The
// slots of one innermost tuple are 32 consecutive indices (fewer in the last one).
syntax::TokenStream slot_chunk(size_t index, size_t count, size_t* index_in_chunk = nullptr);
std::vector<syntax::TokenStream> option_types(const std::vector<syntax::TokenStream>& slot_types);
void declare_slots(syntax::TokenStream& out, const std::vector<syntax::TokenStream>& slot_types);
// `Ok(value)` built from the slots once every slot holds a value: `slot_of[i]` is field i's
// slot; a skipped field takes its missing value, a field without a slot the local `__field{i}`.
// Named fields are built by name when `named_fields`, else by position.
syntax::TokenStream build_from_slots(const syntax::TokenStream& value_path,
                                     const Parameters& params,
                                     const std::vector<ast::Field>& fields,
                                     const std::vector<Option<size_t>>& slot_of,
                                     const attr::Container& cattrs, bool named_fields);

fragment::Fragment deserialize_unit_struct(const Parameters& params, const attr::Container& cattrs);

// A tuple or newtype struct (`variant_ident` null), or a tuple variant read from `__variant`.
// `deserializer`, when given, is the expression whose deserializer is driven instead.
fragment::Fragment deserialize_tuple(const syntax::Ident* variant_ident, const Parameters& params,
                                     const std::vector<ast::Field>& fields,
                                     const attr::Container& cattrs,
                                     const syntax::TokenStream* deserializer);

// `fn visit_newtype_struct`, for the one field of a newtype struct.
syntax::TokenStream deserialize_newtype_struct(const syntax::TokenStream& value_path,
                                               const Parameters& params, const ast::Field& field);

// Each field's type printed once, for the visitors that all name it: empty for the fields
// skipped when deserializing or flattened, which no visitor reads by type.
std::vector<syntax::TokenStream> printed_field_types(const std::vector<ast::Field>& fields);

// The statements of a tuple struct's or tuple variant's `visit_seq`: the fields in order,
// built by position.
fragment::Fragment deserialize_seq(const syntax::TokenStream& value_path, const Parameters& params,
                                   const std::vector<ast::Field>& fields,
                                   const attr::Container& cattrs, std::string_view expecting);

// What a sequence too short was expected to be: the container's `expecting` text, else
// "`expecting` with 1 element" / "with `count` elements".
std::string sequence_length_text(const attr::Container& cattrs, std::string_view expecting,
                                 size_t count);

// A struct with named fields (`variant_ident` null) or a struct variant. `deserializer` as for
// `deserialize_tuple`; `untagged` only for variants of untagged enums (no `visit_seq`).
fragment::Fragment deserialize_struct(const syntax::Ident* variant_ident, const Parameters& params,
                                      const std::vector<ast::Field>& fields,
                                      const attr::Container& cattrs,
                                      const syntax::TokenStream* deserializer, bool untagged);

// The names of a struct without flattened fields: the `FIELDS` constant and the body of its
// `StructFields::key` (a `name_lookup`), every accepted name once. `accepted_tag`,
// when given, is a key the map may hold besides the fields and whose value is ignored: the tag
// a struct declared `tag = "..."` writes, which `deny_unknown_fields` must not reject.
struct StructKeys {
  syntax::TokenStream fields_const;
  syntax::TokenStream key_body;
};
StructKeys struct_keys(const std::vector<ast::Field>& fields,
                       const std::string* accepted_tag = nullptr);

// A struct with flattened fields: its field identifier and the statements of its map visitor.
// `field_types` are the fields' types as `printed_field_types` gives them; `accepted_tag` as
// for `struct_keys`.
struct StructVisitorParts {
  fragment::Fragment identifier_code;
  fragment::Fragment map_body;
};
StructVisitorParts deserialize_struct_as_map_visitor(
    const syntax::TokenStream& value_path, const Parameters& params,
    const std::vector<ast::Field>& fields, const std::vector<syntax::TokenStream>& field_types,
    const attr::Container& cattrs, const std::string* accepted_tag = nullptr);

// The statements of the flattened-fields hook `visit_map` calls, over a `FlatAccess` `__map`:
// keys read as `__Field`, values into one `Option` slot per field, unknown keys handed to the
// access (kept for the flattened fields when the struct reads its own input, left in place when
// it reads the entries of a struct it is flattened into), each flattened field read from the
// access, and the access told whether the struct denies unknown fields; the value of
// `accepted_tag` (the `__tag` case) is skipped.
fragment::Fragment deserialize_map(const syntax::TokenStream& value_path, const Parameters& params,
                                   const std::vector<ast::Field>& fields,
                                   const std::vector<syntax::TokenStream>& field_types,
                                   const attr::Container& cattrs,
                                   const std::string* accepted_tag = nullptr);

}  // namespace wexel::de
