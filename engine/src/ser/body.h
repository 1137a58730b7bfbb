// Serialize bodies of named-field, tuple and newtype structs, and the per-field statement
// generators that the variant bodies reuse: the statements feed the value, field by field,
// into the framework's `Serializer` through the state object `__wexel_state`.
//
// A call that can fail to type-check for one field (its element or field function, the
// flattening `serialize` call, the newtype call) carries the span of that field, so that the
// compiler reports a missing implementation there. Fields with a custom serializing function
// are passed through the `__SerializeWith` wrapper (ser/wrap.h).
#pragma once

#include <string_view>
#include <vector>

#include "function_ref.h"
#include "internals/ast.h"
#include "option.h"
#include "ser.h"
#include "support/fragment.h"

namespace wexel::ser {

fragment::Fragment serialize_struct(const Parameters& params, const std::vector<ast::Field>& fields,
                                    const attr::Container& cattrs);
fragment::Fragment serialize_tuple_struct(const Parameters& params,
                                          const std::vector<ast::Field>& fields,
                                          const attr::Container& cattrs);
fragment::Fragment serialize_newtype_struct(const Parameters& params, const ast::Field& field,
                                            const attr::Container& cattrs);

// The framework trait through which one element of a tuple-like body is serialized.
enum class TupleTrait { SerializeTuple, SerializeTupleStruct, SerializeTupleVariant };
// The same for one named field.
enum class StructTrait { SerializeMap, SerializeStruct, SerializeStructVariant };

// The element function of `tuple_trait`, every token spanned at `span`.
syntax::TokenStream serialize_element(TupleTrait tuple_trait, syntax::Span span);
// The field function of `struct_trait`, and its skip function (none for `SerializeMap`).
syntax::TokenStream serialize_field(StructTrait struct_trait, syntax::Span span);
Option<syntax::TokenStream> skip_field(StructTrait struct_trait, syntax::Span span);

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

// ---- Pieces shared with the enum and variant bodies ------------------------------------------

// The tokens of `path` (a template without holes), every one spanned at `span`.
syntax::TokenStream spanned(std::string_view path, syntax::Span span);
// `value` with the tokens the templates wrote (those with the call-site span) spanned at
// `span`, except `self` and generated locals (internals::span_at_field_except_locals), user
// tokens unchanged. The value argument of a field-level call is spanned at its
// field, so that the compiler's error for a field that cannot be serialized points there and
// errors of different fields stay apart.
syntax::TokenStream at_field(const syntax::TokenStream& value, syntax::Span span);
// The container's serialize name as a string literal.
syntax::TokenStream name_literal(const attr::Container& cattrs);
// `__field#i`, the binding of the unnamed field at position `i` in a variant's pattern, spanned
// at the field like every use of it: a field written inside a declarative macro has another
// hygiene context than the derive's call site, and a binding and its uses must share one.
syntax::TokenStream field_binding(size_t i, const ast::Field& field);
// At least one field is not skipped when serializing.
bool any_serialized(const std::vector<ast::Field>& fields);

// The expression a `skip_serializing_if` predicate tests for the field at position `i`.
// `skip_serializing_if`'s predicate applied to the field, at the attribute's literal.
syntax::TokenStream skip_call(const syntax::ExprPath& path, const syntax::TokenStream& field_expr);
using FieldExpr = FunctionRef<syntax::TokenStream(size_t i, const ast::Field& field)>;
// The number of fields serialized: `Nusize + #term + ...`, where `N` is `start` plus the number
// of fields always serialized and a field with `skip_serializing_if` adds the term
// `if #path(#field_expr) { 0 } else { 1 }`.
syntax::TokenStream length_fold(size_t start, const std::vector<ast::Field>& fields,
                                const FieldExpr& field_expr);

}  // namespace wexel::ser
