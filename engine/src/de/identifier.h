// Identifier deserialization: field names of structs and variant names of enums arrive as a
// string, a byte string or an unsigned index, and become a value of a small enum — the hidden
// `__Field` generated here, or a user enum declared `field_identifier` or
// `variant_identifier`.
//
// The generated matching code names a constant `FIELDS` (field names) or `VARIANTS` (variant
// names) when it reports unknown names; the custom identifier defines it itself, callers of
// the generated identifier define it next to it.
#pragma once

#include <string>
#include <vector>

#include "de.h"
#include "internals/ast.h"
#include "option.h"
#include "support/fragment.h"
#include "syntax/token.h"

namespace wexel::de {

// One name the identifier knows: the deserialize name, the enum case it produces, and every
// name accepted for it (aliases, then the deserialize name).
// An entry `by_name_only` has no index: it is not one of the fields a sequence or an index
// can name (a struct's tag key).
struct IdentifierEntry {
  std::string name;
  syntax::Ident ident;
  std::vector<std::string> aliases;
  bool by_name_only = false;
};

// The field identifier of a struct with flattened fields: `enum __Field` with
// `__FieldVisitor` and its `Deserialize` impl, unknown names and every other scalar collected
// as content (`__other`) for the flattened fields. (Other structs and every enum identify
// their keys through the runtime: `StructFields::key`, `VariantTable::key`.)
fragment::Fragment deserialize_generated_identifier(const std::vector<IdentifierEntry>& fields);

// One arm of a name lookup: an accepted name and what the lookup gives for it.
struct NameArm {
  std::string name;
  syntax::TokenStream index;
};

// The body of a `key` function: `__name` matched against every accepted name, `Some(index)`
// for a name of `arms`, else `None`. A name given twice keeps its first arm (where two fields
// or variants answer to one name, the first declared takes it). Up to 64 names are one match;
// more are matched 64 at a time in successive matches, each returning on a hit, since the
// compiler's cost of checking one match grows faster than its number of arms.
syntax::TokenStream name_lookup(std::vector<NameArm> arms);

// The whole body of a `field_identifier` or `variant_identifier` enum.
fragment::Fragment deserialize_custom_identifier(const Parameters& params,
                                                 const std::vector<ast::Variant>& variants,
                                                 const attr::Container& cattrs);

// The visiting methods of an identifier visitor. `unknown_result` (and for borrowed input
// `unknown_result_borrowed`) is the value for a name or index matching no entry, else an
// error; `collect_unknown` buffers unknown names and scalars as `__Field::__other` content.
fragment::Fragment deserialize_identifier(const syntax::TokenStream& this_value,
                                          const std::vector<IdentifierEntry>& fields,
                                          bool variant_names,
                                          const syntax::TokenStream* unknown_result,
                                          const syntax::TokenStream* unknown_result_borrowed,
                                          bool collect_unknown,
                                          const Option<std::string>& expecting);

}  // namespace wexel::de
