// Serialize bodies of named-field, tuple and newtype structs and of enums: the statements that
// feed the value, field by field or variant by variant, into the framework's `Serializer`
// through the state object `__wexel_state`.
//
// Built here so far: every field shape with `skip_serializing` and `skip_serializing_if`,
// flattened fields, remote definitions (getters, packed structs), and externally tagged enums.
// Custom serializing functions and the other enum representations end the derive with an
// internal error until their generators exist, rather than emit code that ignores them.
#pragma once

#include <optional>
#include <vector>

#include "fragment.h"
#include "internals/ast.h"
#include "ser.h"

namespace wexel::ser {

fragment::Fragment serialize_struct(const Parameters& params, const std::vector<ast::Field>& fields,
                                    const attr::Container& cattrs);
fragment::Fragment serialize_tuple_struct(const Parameters& params,
                                          const std::vector<ast::Field>& fields,
                                          const attr::Container& cattrs);
fragment::Fragment serialize_newtype_struct(const Parameters& params, const ast::Field& field,
                                            const attr::Container& cattrs);
fragment::Fragment serialize_enum(const Parameters& params,
                                  const std::vector<ast::Variant>& variants,
                                  const attr::Container& cattrs);

// The framework trait through which one element of a tuple-like body is serialized.
enum class TupleTrait { SerializeTuple, SerializeTupleStruct, SerializeTupleVariant };
// The same for one named field.
enum class StructTrait { SerializeMap, SerializeStruct, SerializeStructVariant };

// The element function of `tuple_trait`, every token spanned at `span`.
syntax::TokenStream serialize_element(TupleTrait tuple_trait, syntax::Span span);
// The field function of `struct_trait`, and its skip function (none for `SerializeMap`).
syntax::TokenStream serialize_field(StructTrait struct_trait, syntax::Span span);
std::optional<syntax::TokenStream> skip_field(StructTrait struct_trait, syntax::Span span);

// One statement per field that is serialized. In a variant (`is_enum`) fields are the
// bindings of the match pattern (`__field0`, ... or the field names), else read through
// `get_member`.
std::vector<syntax::TokenStream> serialize_tuple_struct_visitor(
    const std::vector<ast::Field>& fields, const Parameters& params, bool is_enum,
    TupleTrait tuple_trait);
std::vector<syntax::TokenStream> serialize_struct_visitor(const std::vector<ast::Field>& fields,
                                                          const Parameters& params, bool is_enum,
                                                          StructTrait struct_trait);

// The tag entry of an internally tagged struct, written first; empty otherwise.
syntax::TokenStream serialize_struct_tag_field(const attr::Container& cattrs,
                                               StructTrait struct_trait);

// `mut` when `is_mut`, nothing otherwise.
syntax::TokenStream mut_if(bool is_mut);

// An expression that evaluates to a reference to the field's value.
syntax::TokenStream get_member(const Parameters& params, const ast::Field& field,
                               const ast::Member& member);

}  // namespace wexel::ser
