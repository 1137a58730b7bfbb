// Wrappers for custom deserializing functions (`deserialize_with`, `with`). Visitors read
// values through typed calls (`next_element::<T>`, `next_value::<T>`) that need a type
// implementing `Deserialize`; the local `__DeserializeWith` is that type: its impl calls the
// user's function and keeps the result in its field `value`.
//
// The wrapper is defined inside a block at its place of use, so several wrappers of one
// visitor never collide.
#pragma once

#include "de.h"
#include "internals/ast.h"
#include "syntax/ast.h"

namespace wexel::de {

struct Wrapper {
  syntax::TokenStream def;   // `struct __DeserializeWith ...` and its impl
  syntax::TokenStream type;  // `__DeserializeWith<'de, ...>`
};
struct VariantWrapper {
  syntax::TokenStream def;
  syntax::TokenStream type;
  // The closure turning a deserialized wrapper into the variant.
  syntax::TokenStream to_variant;
};

Wrapper wrap_deserialize_with(const Parameters& params, const syntax::TokenStream& value_type,
                              const syntax::ExprPath& path);
Wrapper wrap_deserialize_field_with(const Parameters& params, const syntax::Type& field_type,
                                    const syntax::ExprPath& path);
// The variant's fields are read as one tuple `(A, B)` of their types.
VariantWrapper wrap_deserialize_variant_with(const Parameters& params, const ast::Variant& variant,
                                             const syntax::ExprPath& path);

// `|__wrap| V(...)`: from a wrapper (`__wrap.value`) or, without, from the function's result.
syntax::TokenStream unwrap_to_variant_closure(const Parameters& params, const ast::Variant& variant,
                                              bool from_wrapper);

// The shape a representation reads: a newtype variant whose one field is skipped is a unit
// variant.
ast::Style effective_style(const ast::Variant& variant);

}  // namespace wexel::de
