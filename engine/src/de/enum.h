// Deserialize bodies of enums. The externally tagged representation (the default: the input
// names the variant and its content follows) is generated here; the other representations
// are not generated yet, and `precondition_enum` reports them as errors on the item rather
// than producing code that cannot work.
#pragma once

#include <utility>
#include <vector>

#include "de.h"
#include "fragment.h"
#include "internals/ast.h"
#include "internals/ctxt.h"
#include "syntax/token.h"

namespace wexel::de {

// Records an error on the whole item for an enum representation not generated yet.
void precondition_enum(const internals::Ctxt& cx, const ast::Container& cont);

// The body of an enum that is not an identifier enum, by its representation.
fragment::Fragment deserialize_enum(const Parameters& params,
                                    const std::vector<ast::Variant>& variants,
                                    const attr::Container& cattrs);

// The `VARIANTS` constant and the variant identifier `__Field` (to be emitted as statements).
std::pair<syntax::TokenStream, fragment::Fragment> prepare_enum_variant_enum(
    const std::vector<ast::Variant>& variants, const attr::Container& cattrs);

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

}  // namespace wexel::de
