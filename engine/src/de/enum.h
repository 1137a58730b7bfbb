// Deserialize bodies of enums, by representation:
// - externally tagged (the default): the input names the variant and its content follows,
//   read through the format's enum accessor (enum.cpp);
// - internally tagged: the tag is an entry of the content itself; the input is buffered while
//   the tag is searched, and the variant is read from the buffered rest (enum_internal.cpp);
// - adjacently tagged: tag and content are two entries of a struct-like map, in either order,
//   or the two elements of a sequence (enum_adjacent.cpp);
// - untagged: the input is buffered once and every variant is tried on it in declaration
//   order (enum_untagged.cpp).
// A tagged enum whose last variants are marked `untagged` tries its representation first and
// those variants after it, on input buffered once (enum_untagged.cpp); without such variants
// nothing is buffered beyond what the representation itself needs.
//
// Every generator here returns one fragment that evaluates to the `Result` of the enum type;
// `deserializer` arguments are expressions of the deserializer a variant is read from, pasted
// where the variant's code drives it. Nothing here records errors.
#pragma once

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

#include "de.h"
#include "internals/ast.h"
#include "support/fragment.h"
#include "syntax/token.h"

namespace wexel::de {

// The body of an enum that is not an identifier enum, by its representation.
fragment::Fragment deserialize_enum(const Parameters& params,
                                    const std::vector<ast::Variant>& variants,
                                    const attr::Container& cattrs);

// Each variant's index among the variants read (skipped variants take none: theirs is the
// next one's), and that index as the `u32` literal a match on `Variant` indices names.
std::vector<uint32_t> variant_ordinals(const std::vector<ast::Variant>& variants);
syntax::TokenTree variant_case(const std::vector<uint32_t>& ordinals, size_t i);

// The `VARIANTS` constant and the variant identifier (to be emitted as statements): the table
// `__Variants` and `__Field`, the runtime's `Variant` over it.
std::pair<syntax::TokenStream, fragment::Fragment> prepare_enum_variant_enum(
    const std::vector<ast::Variant>& variants);

fragment::Fragment deserialize_externally_tagged_enum(const Parameters& params,
                                                      const std::vector<ast::Variant>& variants,
                                                      const attr::Container& cattrs);
// Reads one variant's content from `__variant`, evaluating to the `Result` of the enum.
fragment::Fragment deserialize_externally_tagged_variant(const Parameters& params,
                                                         const ast::Variant& variant,
                                                         const attr::Container& cattrs);
fragment::Fragment deserialize_externally_tagged_newtype_variant(const syntax::Ident& variant_ident,
                                                                 const Parameters& params,
                                                                 const ast::Field& field,
                                                                 const attr::Container& cattrs);

// The tag is deserialized into `__Field` while the rest of the input is buffered.
fragment::Fragment deserialize_internally_tagged_enum(const Parameters& params,
                                                      const std::vector<ast::Variant>& variants,
                                                      const attr::Container& cattrs,
                                                      const std::string& tag);
// Builds one variant from the buffered rest that `deserializer` reads.
fragment::Fragment deserialize_internally_tagged_variant(const Parameters& params,
                                                         const ast::Variant& variant,
                                                         const attr::Container& cattrs,
                                                         const syntax::TokenStream& deserializer);

// A seed `__Seed` reading the content of the variant it was given, and a visitor accepting a
// map with tag and content keys in either order, or a sequence of tag and content.
fragment::Fragment deserialize_adjacently_tagged_enum(const Parameters& params,
                                                      const std::vector<ast::Variant>& variants,
                                                      const attr::Container& cattrs,
                                                      const std::string& tag,
                                                      const std::string& content);

// The input buffered once, each variant tried on it in turn through a borrowing deserializer.
fragment::Fragment deserialize_untagged_enum(const Parameters& params,
                                             const std::vector<ast::Variant>& variants,
                                             const attr::Container& cattrs);
// Whether some variant is marked `untagged`.
bool has_untagged_variants(const std::vector<ast::Variant>& variants);
// A tagged enum with untagged variants: the input buffered once, the enum's representation
// tried on it over the tagged variants, then each untagged variant in turn.
fragment::Fragment deserialize_enum_with_untagged_variants(
    const Parameters& params, const std::vector<ast::Variant>& variants,
    const attr::Container& cattrs);
// Builds one variant from `deserializer` (taken by value) without looking at any tag.
fragment::Fragment deserialize_untagged_variant(const Parameters& params,
                                                const ast::Variant& variant,
                                                const attr::Container& cattrs,
                                                const syntax::TokenStream& deserializer);
fragment::Fragment deserialize_untagged_newtype_variant(const syntax::Ident& variant_ident,
                                                        const Parameters& params,
                                                        const ast::Field& field,
                                                        const syntax::TokenStream& deserializer);

}  // namespace wexel::de
