// Wrappers for custom serializing functions (`serialize_with`, `with`). The framework's state
// traits and serializer methods take values implementing `Serialize`; the local
// `__SerializeWith` is such a value: it holds references to the wrapped values and its impl
// calls the user's function with them, followed by the serializer.
//
// The wrapper is one block expression that evaluates to a reference to the wrapper value, so
// it stands wherever the field or variant value would, and several wrappers of one body never
// collide.
#pragma once

#include <vector>

#include "internals/ast.h"
#include "ser.h"
#include "syntax/ast.h"
#include "syntax/token.h"

namespace wexel::ser {

// One field: `field_expr` evaluates to a reference to the field's value.
syntax::TokenStream wrap_serialize_field_with(const Parameters& params,
                                              const syntax::Type& field_type,
                                              const syntax::ExprPath& path,
                                              const syntax::TokenStream& field_expr);

// Every field of a variant (skipped ones too), read through the bindings of the variant's
// match pattern: field names, or `__field0`, `__field1`, ... for unnamed fields. A unit
// variant wraps nothing and the function receives the serializer alone.
syntax::TokenStream wrap_serialize_variant_with(const Parameters& params,
                                                const syntax::ExprPath& path,
                                                const ast::Variant& variant);

// `types` and `values` have the same length. With at least one value the wrapper gets the
// lifetime `'__a` in front of the impl's generics, which every parameter outlives.
syntax::TokenStream wrap_serialize_with(const Parameters& params, const syntax::ExprPath& path,
                                        const std::vector<syntax::TokenStream>& types,
                                        const std::vector<syntax::TokenStream>& values);

}  // namespace wexel::ser
