// Serialize bodies of enums: one match over the value with one arm per variant, each arm
// serializing its variant in the representation the container's `tag` attributes choose:
// externally tagged (the default), internally tagged (`tag`), adjacently tagged (`tag` and
// `content`) or untagged.
//
// A variant skipped when serializing is no error at derive time: its arm fails at run time
// through the serializer's custom error. A variant with its own serializing function is
// serialized, in every representation, through the `__SerializeWith` wrapper of all its
// fields (ser/wrap.h). A variant marked `untagged` is serialized as in an untagged enum, in
// every representation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "internals/ast.h"
#include "ser.h"
#include "support/fragment.h"
#include "syntax/token.h"

namespace wexel::ser {

fragment::Fragment serialize_enum(const Parameters& params,
                                  const std::vector<ast::Variant>& variants,
                                  const attr::Container& cattrs);

// One match arm; `index` is the variant's position among all variants.
syntax::TokenStream serialize_variant(const Parameters& params, const ast::Variant& variant,
                                      uint32_t index, const attr::Container& cattrs);

fragment::Fragment serialize_externally_tagged_variant(const Parameters& params,
                                                       const ast::Variant& variant, uint32_t index,
                                                       const attr::Container& cattrs);
fragment::Fragment serialize_internally_tagged_variant(const Parameters& params,
                                                       const ast::Variant& variant,
                                                       const attr::Container& cattrs,
                                                       const std::string& tag);
fragment::Fragment serialize_adjacently_tagged_variant(const Parameters& params,
                                                       const ast::Variant& variant,
                                                       const attr::Container& cattrs,
                                                       const std::string& tag,
                                                       const std::string& content);
fragment::Fragment serialize_untagged_variant(const Parameters& params, const ast::Variant& variant,
                                              const attr::Container& cattrs);

// The shape a representation serializes: a newtype variant whose one field is skipped counts
// as a unit variant. The arm's pattern always follows the declared style.
ast::Style effective_style(const ast::Variant& variant);

}  // namespace wexel::ser
