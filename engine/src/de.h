// The `Deserialize` derive's own steps in the shared derive frame (lib.cpp): its
// preconditions, and the impl from a checked model: the per-call `Parameters` (the value's
// type, the impl's generics with inferred bounds, the `'de` lifetime and the lifetimes it
// outlives), the body, the impl (a trait impl, or for a `remote` definition an inherent
// `deserialize` function on the local copy).
//
// Bodies always reach the framework through `_wexel`, which the constant block binds; only the
// impl header and the function signature use the `crate = "..."` path. The body generators
// live in de/ and receive the model and the `Parameters`, both read-only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "internals/ast.h"
#include "internals/ctxt.h"
#include "support/fragment.h"
#include "syntax/ast.h"
#include "syntax/error.h"

namespace wexel::de {

namespace ast = internals::ast;
namespace attr = internals::attr;

// The impl for a model without errors, not yet in its constant block (the frame adds that).
syntax::TokenStream expand_impl(const ast::Container& cont);

// For a container whose `deserialize` buffers its input (internally or adjacently tagged,
// untagged, with untagged variants or a flattened field), why it does, as the word the
// runtime's `buffered!` takes: `internally_tagged`, `adjacently_tagged`, `untagged`,
// `untagged_variants` or `flattened`. Without its `alloc` feature the runtime reports, at the
// derive and in place of the body, "deserializing `Name` needs the `alloc` feature of `wexel`: "
// and the reason. Nothing for the others.
Option<std::string> buffered_representation(const ast::Container& cont);

// The lifetimes the input must outlive for the fields that borrow from it.
struct BorrowedLifetimes {
  // Borrowed: the impl introduces `'de` outliving every lifetime of `lifetimes` (sorted by
  // text, possibly empty). Static: some field borrows `'static`; there is no `'de` at all.
  enum class Kind { Borrowed, Static };
  Kind kind = Kind::Borrowed;
  std::set<syntax::Lifetime> lifetimes;

  // `'de`, or `'static`; call-site span.
  syntax::Lifetime de_lifetime() const;
  // `'de: 'a + 'b` (just `'de` for an empty set); nothing for Static.
  Option<syntax::LifetimeParam> de_lifetime_def() const;
};

BorrowedLifetimes borrowed_lifetimes(const ast::Container& cont);

// What every body generator needs to know besides the model; built once per derive call and
// read-only afterwards.
struct Parameters {
  // The container's identifier as written.
  syntax::Ident local;
  // The type whose values are built (the remote type or the local one), in type and in
  // expression position.
  syntax::Path this_type;
  syntax::Path this_value;
  BorrowedLifetimes borrowed;
  // The container's generics after `build_generics`; `'de` is not among them.
  syntax::Generics generics;
  bool has_getter = false;
  bool is_packed = false;

  explicit Parameters(const ast::Container& cont);

  // The identifier of the last segment of `this_type`, for expecting texts.
  std::string type_name() const;

  // The four generics forms every visitor needs, printed once here rather than by each of the
  // many visitors and wrappers of one call.
  syntax::TokenStream de_impl_generics;  // `<'de: 'a, 'a, T: Bound>`
  syntax::TokenStream de_ty_generics;    // `<'de, 'a, T>`
  syntax::TokenStream ty_generics;       // `<'a, T>`
  syntax::TokenStream where_clause;      // `where ...`, or nothing
  syntax::TokenStream de_lifetime;       // `'de` or `'static`
};

// Impl generics with the `'de` parameter (if any) first: `<'de: 'a, 'a, T>`.
struct DeImplGenerics {
  const Parameters& params;
};
// Type generics with a bare `'de` first (not for Static): `<'de, 'a, T>`.
struct DeTypeGenerics {
  const Parameters& params;
};
void to_tokens(const DeImplGenerics& generics, syntax::TokenStream& out);
void to_tokens(const DeTypeGenerics& generics, syntax::TokenStream& out);

// The generics with `'de` for the generated visitor types, and the plain type generics and
// where clause for the container type. Views into `params`.
struct SplitGenerics {
  const syntax::TokenStream& de_impl_generics;
  const syntax::TokenStream& de_ty_generics;
  const syntax::TokenStream& ty_generics;
  const syntax::TokenStream& where_clause;
};
SplitGenerics split_with_de_lifetime(const Parameters& params);

// The user errors this derive adds to the model's own: a struct ending in a slice, and a
// lifetime parameter named `'de` while the impl introduces its own `'de`.
void precondition(const internals::Ctxt& cx, const ast::Container& cont);
void precondition_sized(const internals::Ctxt& cx, const ast::Container& cont);
void precondition_no_de_lifetime(const internals::Ctxt& cx, const ast::Container& cont);
// A type parameter (or associated type) the item bounds by `Deserialize<'a>` with a lifetime
// of its own, which the impl would bound by `Deserialize<'de>` too: an error at the bound
// naming what to write instead.
void precondition_no_lifetime_deserialize_bound(const internals::Ctxt& cx,
                                                const ast::Container& cont);

syntax::Generics build_generics(const ast::Container& cont, const BorrowedLifetimes& borrowed);

// Field filters for inferred bounds: the field is read through its own `Deserialize` impl;
// the field falls back to its type's `Default`.
bool needs_deserialize_bound(const attr::Field& field, const attr::Variant* variant);
bool requires_default(const attr::Field& field, const attr::Variant* variant);

fragment::Fragment deserialize_body(const ast::Container& cont, const Parameters& params);
fragment::Fragment deserialize_transparent(const ast::Container& cont, const Parameters& params);
fragment::Fragment deserialize_from(const syntax::Type& type_from);
fragment::Fragment deserialize_try_from(const syntax::Type& type_try_from);

}  // namespace wexel::de
