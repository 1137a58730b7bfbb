// Bound inference: the generics of a generated impl. Each operation takes generics (and the
// container model) and returns a new generics value; its inputs are never changed. The
// predicates added here always read `#bounded : #bound` with one trait path as the bound.
//
// The frames compose them: drop the parameters' defaults, add the `bound = "..."` predicates
// of fields and variants, then either the container's own `bound` or the inferred predicates
// for the type parameters that (de)serialized fields use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "function_ref.h"
#include "internals/ast.h"
#include "syntax/ast.h"

namespace wexel::bound {

namespace ast = internals::ast;
namespace attr = internals::attr;

// The `bound` predicates of one field or variant record, or none.
using FieldBounds = FunctionRef<const attr::WherePredicates*(const attr::Field&)>;
using VariantBounds = FunctionRef<const attr::WherePredicates*(const attr::Variant&)>;
// Whether a field (of the given variant, null for a struct) needs the inferred bound.
using FieldFilter = FunctionRef<bool(const attr::Field&, const attr::Variant*)>;

// Type parameters lose `= Default`; lifetime and const parameters stay as written.
syntax::Generics without_defaults(const syntax::Generics& generics);

// Copies of `predicates` appended to the where clause, in order.
syntax::Generics with_where_predicates(const syntax::Generics& generics,
                                       const attr::WherePredicates& predicates);

// The predicates `from_field` gives for every field, skipped ones too, in model order.
syntax::Generics with_where_predicates_from_fields(const ast::Container& cont,
                                                   const syntax::Generics& generics,
                                                   const FieldBounds& from_field);

// The predicates `from_variant` gives for every variant of an enum; a struct adds none.
syntax::Generics with_where_predicates_from_variants(const ast::Container& cont,
                                                     const syntax::Generics& generics,
                                                     const VariantBounds& from_variant);

// `T : #bound` for every type parameter of `generics` that a field passing `filter` names,
// in declaration order, then `T::Assoc... : #bound` for every field whose whole type is an
// associated path of a type parameter, in field order. `PhantomData<...>` names nothing, and
// macro invocations are not looked into.
syntax::Generics with_bound(const ast::Container& cont, const syntax::Generics& generics,
                            const FieldFilter& filter, const syntax::Path& bound);

// A bound of the item's own generics of the trait `bound` names (by its last segment) with a
// lifetime argument and no `for<...>`: `T: Deserialize<'a>`.
struct LifetimeBound {
  std::string bounded;  // the bounded type as text
  const syntax::TraitBound* trait;
};
std::vector<LifetimeBound> lifetime_bounds_of(const syntax::Generics& generics,
                                              const syntax::Path& bound);

// The types (as text) that `with_bound` bounds for `filter`, leaving aside every predicate
// `generics` has of its own.
std::vector<std::string> inferred_bounded_types(const ast::Container& cont,
                                                const syntax::Generics& generics,
                                                const FieldFilter& filter,
                                                const syntax::Path& bound);

// `#item_type : #bound` with the item's type from `type_of_item`.
syntax::Generics with_self_bound(const ast::Container& cont, const syntax::Generics& generics,
                                 const syntax::Path& bound);

// A new lifetime parameter (`lifetime` is its text with the apostrophe, "'__a") in front,
// which every lifetime and type parameter must outlive.
syntax::Generics with_lifetime_bound(const syntax::Generics& generics, std::string_view lifetime);

// `Ident<'a, T, N>` from the item's own parameters, the angle brackets always written; a
// const parameter is passed by its name.
syntax::Type type_of_item(const ast::Container& cont);

}  // namespace wexel::bound
